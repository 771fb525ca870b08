// One stage frame with 1,000 health bars over mirrored, scaled renderers:
// every bar cancels its renderer's scale and facing (the frame work of
// enemies and remote players on screen). Goal: with the trees' frame well
// under 80 us, and no allocation once warm (counter "allocations_per_frame").
#include <benchmark/benchmark.h>

#include "AllocationCount.hpp"
#include "Require.hpp"

#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Trace.hpp"

namespace {

void BM_FrameOf1000FlippedHealthBars(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  platform::Lib::reset();
  platform::Lib::useManualTime(0);
  platform::Lib::createStage(256, 144);
  auto info = rt::make<mining::world::ObjectInfo>(rt::String("mole"), 10, nullptr);
  info->hitbox = rt::make<platform::geom::Rectangle>(4, -2, 14, 20);
  std::vector<rt::Ref<mining::enemy::Enemy>> enemies;
  std::vector<rt::Ref<mining::renderer::ObjectHealthBar>> bars;
  for (int i = 0; i < 1000; ++i) {
    auto e = rt::make<mining::enemy::Enemy>(info, (i % 40) * 24, (i / 40) * 24);
    e->_width = 20;
    e->_height = 24;
    e->health = 1 + i % 9;
    auto r = rt::make<lerps::LerpSpriteFL>();
    r->set_scaleX(i % 2 ? -1.0 : 2.0);
    r->set_scaleY(i % 3 ? 1.0 : 0.5);
    e->renderer = r;
    platform::Lib::stage()->addChild(r);
    auto bar = rt::make<mining::renderer::ObjectHealthBar>(e);
    r->addChild(bar);
    enemies.push_back(e);
    bars.push_back(bar);
  }
  auto frame = [] {
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->broadcastEnterFrame();
  };
  for (int i = 0; i < 10; ++i) frame();  // warm: the fills have slid
  bench::require(state, bars.front()->get_scaleX() == 0.5 && bars[1]->get_scaleX() == -1,
                 "the bars did not cancel their renderers' scale");
  const int64_t before = bench::allocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      frames ? static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames) : 0;
  bars.clear();
  enemies.clear();
  platform::Lib::reset();
  rt::Trace::setFunction(previous);
}

BENCHMARK(BM_FrameOf1000FlippedHealthBars)->Unit(benchmark::kMicrosecond);

}  // namespace
