// Running an event script of 10,000 commands: a mix of "set", conditions
// ("if"), "section" and "choose", as data files and dialogue use them. The
// XML is parsed once; each iteration runs a fresh handler over it with a
// fresh variable map.
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "ember/PlayBudget.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Xml.hpp"

namespace {

using orvexfl::events::EventHandler;

// 2,500 groups of four commands each.
const rt::Ref<rt::Xml>& script() {
  static const rt::Ref<rt::Xml> root = [] {
    std::string text = "<script><set id=\"a\" value=\"0\"/>";
    for (int i = 0; i < 2500; ++i) {
      text += "<set id=\"a\" value=\"a + 1\"/>";
      text += "<set id=\"b\" value=\"a * 2\" if=\"a &gt; 0\"/>";
      text += "<section><set id=\"c\" value=\"b - a\"/></section>";
      text += "<choose><set id=\"d\" value=\"1\" if=\"a &lt; 0\"/><set id=\"d\" value=\"2\"/></choose>";
    }
    text += "</script>";
    return rt::Xml::parseElement(rt::String(text));
  }();
  return root;
}

void BM_EventScript10000Commands(benchmark::State& state) {
  // A script of this length is a loading one: it runs with the load figure,
  // which a benchmark run before that stepped frames (and so began play) may
  // have left switched to the in-play one.
  ember::PlayBudget::end();
  const rt::Ref<rt::Xml>& root = script();
  rt::Ref<rt::DynStringMap> vars;
  for (auto _ : state) {
    auto view = rt::make<orvexfl::XmlPath>(root, rt::String(""));
    auto handler = rt::make<EventHandler>(view->elements(), nullptr, EventHandler::createVariables());
    handler->start();
    benchmark::DoNotOptimize(handler->vars->get(rt::String("a")));
    vars = handler->vars;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
  // Every group ran: a counted to 2,500, each condition and branch as written.
  const auto value = [&](const char* name) { return vars ? vars->get(rt::String(name)).toInt() : -1; };
  bench::require(state, value("a") == 2500 && value("b") == 5000 && value("c") == 2500 && value("d") == 2,
                 "the script did not run every command");
}
BENCHMARK(BM_EventScript10000Commands)->Unit(benchmark::kMillisecond);

}  // namespace
