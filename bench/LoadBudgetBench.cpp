// How long a hostile mod can hold up loading: each kind of runaway work an
// "init" block can do (script loops, calls, allocation, built-ins, failures,
// XML commands repeated without end, includes) runs under a run budget until
// the budget stops it, as a mod's load does.
//
// - BM_StepCost/<kind>: 1,000,000 steps; the time per step of each kind (the
//   items-per-second figure is steps per second). Steps are weighted so that
//   every kind costs about the same time per step.
// - BM_DefaultLoadBudget/<kind>: the default budget of one mod's load
//   (LoadBudget::stepsPerMod) spent by that kind; the time is what one
//   hostile mod adds to start-up at most (goal: about 1 s each).
// - BM_WholeLoadBudget: the budget of all mods' loads together
//   (LoadBudget::stepsPerLoad) spent by one of the slowest kinds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Require.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/LoadBudget.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using orvexfl::events::EventHandler;
using orvexfl::events::LoadBudget;

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

// A small data file that the include kind reads on every pass.
const std::string& includedFile() {
  static const std::string path = [] {
    namespace fs = std::filesystem;
    const fs::path p = fs::temp_directory_path() / ("cragmere-load-budget-bench-" + std::to_string(::getpid()) + ".xml");
    std::ofstream out(p);
    out << "<data>";
    for (int i = 0; i < 20; ++i) out << "<x id=\"a" << i << "\" value=\"" << i << "\"/>";
    out << "</data>";
    return p.string();
  }();
  return path;
}

struct Kind {
  const char* name;
  std::string body;  // the children of the "init" block
};

const std::string kForever = "<repeat count=\"2147483647\">";

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"script loop", "<set id=\"a\" value=\"while (true) {}\"/>"},
      {"script calls", "<set id=\"a\" value=\"var f = function(x) return x; while (true) f(1)\"/>"},
      {"script records", "<set id=\"a\" value=\"while (true) { var r = {a: 1, b: [2]}; }\"/>"},
      {"script strings", "<set id=\"a\" value=\"var i = 0; while (true) { var s = 'item ' + i++; }\"/>"},
      {"script array copies", "<set id=\"a\" value=\"var a = []; a.resize(10000); while (true) a.copy()\"/>"},
      {"script joins", "<set id=\"a\" value=\"var a = []; a.resize(10000); while (true) a.join(',')\"/>"},
      {"script throws", "<set id=\"a\" value=\"while (true) try { throw 'x'; } catch (e: Dynamic) {}\"/>"},
      {"script swallowed failures", "<set id=\"a\" value=\"var f = function() return null.x; while (true) f()\"/>"},
      {"repeated element", kForever + "<x/></repeat>"},
      {"repeated set", kForever + "<set id=\"a\" value=\"1\"/></repeat>"},
      {"repeated condition", kForever + "<x if=\"true\"/></repeat>"},
      {"repeated section", kForever + "<section><x/></section></repeat>"},
      {"repeated choose", kForever + "<choose><x if=\"false\"/><x/></choose></repeat>"},
      {"repeated failing set", kForever + "<set id=\"a\" value=\"(\"/></repeat>"},
      {"repeated include", kForever + "<include id=\"" + includedFile() + "\"/></repeat>"},
      {"repeated evalXml", kForever + "<action>evalXml(\"&lt;x/>&lt;x/>\")</action></repeat>"},
  };
  return all;
}

// Runs the kind's block under a budget of `steps` until the budget stops it;
// false when it ended some other way.
bool exhaust(const Kind& kind, int64_t steps) {
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String("<init>" + kind.body + "</init>"));
  auto view = rt::make<orvexfl::XmlPath>(root, rt::String(""));
  auto handler = rt::make<EventHandler>(view->elements(), nullptr, EventHandler::createVariables());
  rt::RunBudget budget(steps, int64_t{256} << 20);
  rt::RunBudget::Use use(&budget);
  try {
    handler->start();
  } catch (const rt::LimitExceeded&) {
    return true;
  }
  return false;
}

void runKind(benchmark::State& state, const Kind& kind, int64_t steps) {
  const rt::TraceFn previous = rt::Trace::setFunction(&quiet);
  bool stopped = true;
  for (auto _ : state) stopped = exhaust(kind, steps) && stopped;
  rt::Trace::setFunction(previous);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * steps);
  bench::require(state, stopped, "the budget did not stop the work");
}

void registerAll() {
  for (const Kind& k : kinds()) {
    benchmark::RegisterBenchmark((std::string("BM_StepCost/") + k.name).c_str(),
                                 [&k](benchmark::State& s) { runKind(s, k, 1'000'000); })
        ->Unit(benchmark::kMillisecond);
  }
  for (const Kind& k : kinds()) {
    benchmark::RegisterBenchmark((std::string("BM_DefaultLoadBudget/") + k.name).c_str(),
                                 [&k](benchmark::State& s) { runKind(s, k, LoadBudget::stepsPerMod); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  benchmark::RegisterBenchmark("BM_WholeLoadBudget", [](benchmark::State& s) {
    for (const Kind& k : kinds())
      if (std::string(k.name) == "repeated choose") runKind(s, k, LoadBudget::stepsPerLoad);
  })->Unit(benchmark::kMillisecond)->Iterations(1);
}

const int registered = (registerAll(), 0);

}  // namespace
