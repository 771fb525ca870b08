// The player's HUD on a running game for 1,000 stage frames: every part
// built (buttons, eight hotkeys, the modifier row of three stats, projectile
// displays, one button per equipment slot), with a stat modifier whose time
// changes every 10 frames and one that starts and ends every 100, and the
// HUD taken down and built again every 250 frames. Goal: at most 20 us a
// frame (counter "us_per_frame") and no heap allocation once warm
// ("allocations", counted by the global allocator that PlayerFrameBench.cpp
// installs, over the frames that neither rebuild, start or end a modifier
// nor change its time text, which makes a new string). A first round of
// 1,000 frames warms the game and is not measured.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "AllocationCount.hpp"
#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {


void BM_PlayerHudFrames(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    auto type = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<player id='hud_bench' health='20' stamina='30'>"
                                         "<slot id='pickaxe'/><slot id='weapon'/><slot id='shield'/>"
                                         "<stat id='health'/><stat id='stamina'/><stat id='weight'/></player>")),
        rt::String("data/core/")));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
    session.app->player = p;
    rt::Ref<mining::ui::PlayerGUI> hud = p->getGUI();
    hud->init();
    rt::Ref<mining::Stat> ticking = p->stats->get(rt::String("health"));
    rt::Ref<mining::Stat> blinking = p->stats->get(rt::String("stamina"));
    ticking->tempBuff(1, 60000);
    bench::require(state, hud->mods && hud->mods->mods && hud->mods->mods->length() == 3 && hud->elements->length() > 10,
                   "the HUD was not built");
    bool onStage = true;
    for (int32_t i = 0; i < hud->elements->length(); ++i)
      if (rt::Ref<platform::display::DisplayObject> d = hud->elements->get(i)) onStage = onStage && d->get_stage();
    bench::require(state, onStage, "the HUD is not on the stage");
    int64_t allocations = 0, counted = 0;
    double seconds = 0;
    auto run = [&](bool measure) {
      for (int32_t f = 0; f < 1000; ++f) {
        const bool rebuild = f % 250 == 0;
        const bool toggle = f % 100 == 0;
        if (rebuild) hud->init();
        if (toggle) {
          if (blinking->temp_buff_time > 0)
            blinking->clearTempBuff();
          else
            blinking->tempBuff(-1, 500);
        }
        const int64_t before = bench::allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        if (f % 10 == 0) ticking->handleSecond();  // the time text changes
        platform::Lib::advanceTime(20);
        platform::Lib::stage()->broadcastEnterFrame();
        if (!measure) continue;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The first frames after a rebuild or a change of visibility settle caches.
        if (f >= 20 && f % 10 != 0 && f % 250 > 5 && f % 100 > 5) {
          allocations += bench::allocationCount() - before;
          ++counted;
        }
      }
    };
    // One unmeasured round first: the first frames of a game start its music
    // (opening the sound device) and fill the caches.
    run(false);
    for (auto _ : state) run(true);
    const double frames = 1000.0 * static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = seconds * 1e6 / frames;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["counted_frames"] = static_cast<double>(counted);
    hud->destroy();
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_PlayerHudFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
