// The player's HUD on a running game for 1,000 stage frames: every part
// built (buttons, eight hotkeys, the modifier row of three stats, projectile
// displays, one button per equipment slot), with a stat modifier whose time
// changes every 10 frames and one that starts and ends every 100, and the
// HUD taken down and built again every 250 frames. Its item parts are busy:
// four hotkeys hold arrows, an outfit, ember arrows and a token (counted
// buttons), the hunting bow and the spiked shield are worn (equipment
// buttons; the bow's projectile display blinks, no field arrows being
// carried, and the shield's stands back), the load is over the capacity (the
// inventory button's bar flashes), and an ember arrow is picked up and used
// every 50 frames (counts and the load follow). Goal: at most 15 us a frame
// (counter "us_per_frame") and no heap allocation once warm
// ("allocations", counted by the global allocator that PlayerFrameBench.cpp
// installs, over the frames that neither rebuild, start or end a modifier
// (or run its 10-frame fade) nor change its time text or an item count,
// which make new strings). A first round of 1,000 frames warms the game and
// is not measured.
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
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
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
    auto def = [](const char* id) { return mining::item::ItemInfo::_get(rt::String(id)); };
    bench::require(state, def("hunting_bow") && def("spiked_shield") && def("ember_arrow") && def("miners_token"),
                   "the core data's hunting gear is missing");
    for (const char* worn : {"hunting_bow", "spiked_shield"}) {
      p->inventory->addItems(def(worn), 1);
      p->equipment->equip(def(worn)->asItem(), rt::Dynamic(p));
    }
    p->inventory->addItems(def("ember_arrow"), 30);
    p->inventory->addItems(def("miners_token"), 1);
    p->setHotkey(0, def("field_arrow")->asItem());
    p->_setHotkey(1, rt::String("hunting_bow&spiked_shield"));
    p->setHotkey(4, def("ember_arrow")->asItem());
    p->setHotkey(5, def("miners_token")->asItem());
    p->capacity->set(rt::Dynamic(1));  // a load of 5: over, so the load bar flashes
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
        const bool pickUp = f % 50 == 25;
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
        if (pickUp) p->inventory->addItems(def("ember_arrow"), (f / 50) % 2 == 0 ? 1 : -1);
        platform::Lib::advanceTime(20);
        platform::Lib::stage()->broadcastEnterFrame();
        if (!measure) continue;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The first frames after a rebuild or a change of visibility settle caches.
        // A modifier that starts or ends fades over the next 10 frames.
        if (f >= 20 && f % 10 != 0 && f % 250 > 11 && f % 100 > 11 && !pickUp) {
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
