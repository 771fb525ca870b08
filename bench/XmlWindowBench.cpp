// Building a window described in XML on a running game.
//
// BM_XmlWindowBuild: a window with one list whose "init" script adds 200
// items; every row is built from a renderer of 5 elements (two texts, a
// rectangle, a tile icon and a formatted text) evaluated with its item, and
// an "enabled" function decides its look. Goal: at most 40 ms a window
// (counter "ms_per_window").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "GameSession.hpp"
#include "Require.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Main.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

const char* kDescription =
    "<window width='300' height='200' closeButton='true'>"
    "<list x='4' y='4' rows='8' cols='1'>"
    "<renderer width='200' height='20' enabled='function(i) { return i % 3 != 0; }'>"
    "<text text='\"Row \" + item' x='20' width='80' align='left'/>"
    "<text text='\"#\" + (item * 2)' x='120' width='40' align='right' color='333333'/>"
    "<rect x='0' y='18' width='200' height='1' color='999999'/>"
    "<tile id='xml_bench_tile' x='2' y='2'/>"
    "<formattedText text='\"[b]\" + item + \"[/b]\"' x='160' width='40'/>"
    "</renderer>"
    "<init>for (i in 0...200) addItem(i)</init>"
    "</list></window>";

void BM_XmlWindowBuild(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    tiles::Tile::setTile(rt::String("xml_bench_tile"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='xml_bench_tile'/>")));
    auto description = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(kDescription)), rt::String(""));
    auto container = rt::Ref<rt::Object>(mining::Main::getContainer());
    const auto build = [&] {
      return rt::create<mining::ui::XmlWindow>(container, mining::Main::window_factory,
                                               rt::Ref<orvexfl::IXml>(description), rt::Dynamic(),
                                               orvexfl::events::EventHandler::createVariables(), true, true, true);
    };
    {
      auto w = build();
      rt::Ref<controls::ScrollList> list;
      for (int32_t i = 0; i < w->get_numChildren() && !list; ++i) list = rt::as<controls::ScrollList>(w->getChildAt(i));
      bench::require(state, list && list->list->get_numChildren() == 200 &&
                                rt::as<platform::display::DisplayObjectContainer>(list->list->getChildAt(1))
                                        ->get_numChildren() >= 1 + 5,
                     "the window does not hold 200 rows of 5 elements");
    }
    double seconds = 0;
    int64_t windows = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      auto w = build();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++windows;
      benchmark::DoNotOptimize(w.get());
    }
    state.counters["ms_per_window"] = windows ? seconds * 1e3 / static_cast<double>(windows) : 0;
    state.counters["goal_ms"] = 40;
  }
  session.end();
}

BENCHMARK(BM_XmlWindowBuild)->Unit(benchmark::kMillisecond);

}  // namespace
