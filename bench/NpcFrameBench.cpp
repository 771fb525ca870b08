// What a shown NPC adds to a frame of the running game: the core data loaded
// as the program loads it, a new game started from it and the miner taken to
// the hamlet (as the warden's path takes him), standing by its furnace with
// the hamlet's villagers at work around him, each with the job, scripts and
// sprite its definition gives (every sprite on the stage, not all of them in
// the view). A frame is the program's frame less input and drawing (which a
// headless run leaves out too): timers, the cycle collector's safe point and
// the stage's "enterFrame" (the frame hub: area clock, jobs, sprites, player,
// HUD) on a 20 ms clock.
//
// The hamlet is first played with its people taken away, then with them at
// 4 times their number (28: each placement of the data repeated three tiles
// apart, three more times), after a warm-up in which they settle into their
// work, in the morning both times. The timed loop is the frame with the 28;
// "us_per_npc" is (processor time of a frame with the 28 - of a frame with
// none) / 28. Goal: at most 3 us per shown NPC a frame.
// bench/hamlet-people.sh measures the same in the program itself.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/Timer.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/CycleCollector.hpp"

namespace {

constexpr int kTimes = 4;
constexpr int kEmptyFrames = 3000;
constexpr int kWarmFrames = 600;
constexpr int kPeopleFrames = 6000;

// One frame as the program steps it, less input and drawing.
void programFrame() {
  platform::Lib::advanceTime(20);
  platform::Timer::fireDue(platform::Lib::getTimer());
  rt::CycleCollector::maybeCollect();
  platform::Lib::stage()->broadcastEnterFrame();
}

std::vector<rt::Ref<mining::npc::NPC>> peopleOf(const rt::Ref<mining::world::Area>& area) {
  std::vector<rt::Ref<mining::npc::NPC>> out;
  for (const auto& o : area->objects->objectList->items())
    if (auto n = rt::as<mining::npc::NPC>(o)) out.push_back(n);
  return out;
}

void BM_ShownPeopleFrame(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no scratch data home")) return;
  {
    // A new game of the core data, then the warden's path to the hamlet and a walk to its furnace.
    rt::Ref<mining::Player> me =
        session.app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
    orvexfl::WindowCount::window_ct = 0;
    if (me) me->teleport(rt::String("hamlet"), -6, rt::Dynamic(0), true);
    rt::Ref<mining::world::Area> hamlet = me ? rt::as<mining::world::Area>(me->get_area()) : nullptr;
    const bool there = hamlet && hamlet->id == rt::String("hamlet") && hamlet->renderer;
    struct Placement {
      rt::Ref<mining::world::ObjectInfo> info;
      double x, y;
    };
    std::vector<Placement> placements;
    if (there) {
      // Morning, when nobody sleeps; the program's first frames settle the game.
      mining::Main::__setGameTime(8);
      for (int i = 0; i < 60; ++i) programFrame();
      for (const auto& n : peopleOf(hamlet)) {
        placements.push_back({n->info, static_cast<double>(n->xPos), static_cast<double>(n->yTile)});
        hamlet->removeObject(n);
      }
    }
    if (bench::require(state, there, "the new game did not reach the hamlet") &&
        bench::require(state, placements.size() == 7, "the hamlet does not hold its 7 people")) {
      for (int i = 0; i < 60; ++i) programFrame();
      const double empty = bench::threadSecondsOf([] {
                             for (int i = 0; i < kEmptyFrames; ++i) programFrame();
                           }) / kEmptyFrames;
      mining::Main::__setGameTime(8);
      for (int k = 0; k < kTimes; ++k)
        for (const Placement& p : placements)
          if (rt::Ref<mining::world::Object> o = p.info->create(rt::Dynamic(p.x + 48.0 * k), rt::Dynamic(p.y)))
            hamlet->addObject(o);
      const std::vector<rt::Ref<mining::npc::NPC>> people = peopleOf(hamlet);
      int shown = 0;
      for (const auto& n : people) shown += n->renderer && n->renderer->get_stage() ? 1 : 0;
      if (bench::require(state, shown == kTimes * 7, "not every NPC is shown with a sprite")) {
        for (int i = 0; i < kWarmFrames; ++i) programFrame();
        int64_t frames = 0;
        const double t0 = bench::threadSeconds();
        for (auto _ : state) {
          programFrame();
          ++frames;
        }
        const double full = (bench::threadSeconds() - t0) / static_cast<double>(frames);
        const double perNpc = (full - empty) / shown * 1e6;
        state.counters["npcs"] = shown;
        state.counters["empty_frame_us"] = empty * 1e6;
        state.counters["people_frame_us"] = full * 1e6;
        state.counters["us_per_npc"] = perNpc;
        bench::require(state, perNpc <= 3, "a shown NPC costs more than 3 us a frame");
      }
    }
  }
  session.end();
}

// A fixed number of frames: from eight in the morning the whole run ends
// before the villagers go to bed (1,500 frames a game hour).
BENCHMARK(BM_ShownPeopleFrame)->Unit(benchmark::kMicrosecond)->Iterations(kPeopleFrames);

}  // namespace
