// One stage frame of world sprites (goal: at most 80 us a frame, and no
// allocation once warm): 1,000 object health bars over mirrored renderers
// (each cancels its renderer's scale and facing on the stage's frame event)
// and 500 grown trees stepped by the frame hub, every tenth one swaying
// through its hit animation (the hit starts again every 100 frames). Counters:
// "us_per_frame" and "allocations_per_frame" over 1,000 frames a run (the
// frame of an empty stage, "stage_allocations_per_frame", allocates its
// event: the sprites must add nothing to it), and "allocations_per_hit" for
// the health events that start the sways, and "hub_calls_per_frame", the
// hub listeners the last frame called. "us_per_readd": taking one barred
// sprite off the stage and putting it back (the bar's and the sprite's stage
// listeners removed and added among the other 1,500), over all 1,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/TreeRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Tree.hpp"
#include "mining/world/TreeInfo.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

rt::Ref<orvexfl::XmlPath> spriteFrameBenchView(const std::string& xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"));
}

// A world object of 16 x 24 pixels for the bars to stand over.
class BarHolder : public mining::world::Object {
 public:
  RT_CLASS(BarHolder)
  explicit BarHolder(const rt::Ref<mining::world::ObjectInfo>& i) : Object(i, 0, 0) {
    _width = 16;
    _height = 24;
  }
  explicit BarHolder(rt::EmptyTag) : Object(rt::EmptyTag{}) {}
  int32_t getLayer() override { return 0; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

void BM_SpriteFrame(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  platform::Lib::reset();
  platform::Lib::useManualTime(1000);
  platform::Lib::createStage(256, 144);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, orvexfl::OrvexFL::enterFrameFunction(), false,
                                           1000);
  tiles::Tile::setTile(rt::String("bench_tree"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
  tiles::TileAnimation::setAnimation(
      rt::String("bench_oak.grow"),
      rt::Xml::parseElement(rt::String("<animation><frame count='4' length='75'/><frame x='4' length='0.1'/></animation>")));
  tiles::TileAnimation::setAnimation(rt::String("bench_oak.idle"),
                                     rt::Xml::parseElement(rt::String("<animation x='4' count='2' length='3'/>")));
  tiles::TileAnimation::setAnimation(rt::String("bench_oak.hit"),
                                     rt::Xml::parseElement(rt::String("<animation x='5' count='3' length='1'/>")));

  // What a frame of an empty stage allocates (the stage's own frame event).
  int64_t base = bench::allocationCount();
  for (int f = 0; f < 100; ++f) {
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->broadcastEnterFrame();
  }
  const double stageAllocations = static_cast<double>(bench::allocationCount() - base) / 100;

  auto holderInfo = rt::make<mining::world::ObjectInfo>(rt::String("bench_crate"), 10,
                                                        spriteFrameBenchView("<object id='bench_crate'/>"));
  std::vector<rt::Ref<BarHolder>> holders;
  for (int32_t i = 0; i < 1000; ++i) {
    auto h = rt::make<BarHolder>(holderInfo);
    h->health = 5;  // hurt: the bar shows
    auto sprite = rt::make<lerps::LerpSpriteFL>();
    sprite->set_scaleX(-1);  // mirrored
    sprite->set_x((i % 32) * 8);
    h->renderer = sprite;
    sprite->addChild(rt::make<mining::renderer::ObjectHealthBar>(rt::Ref<mining::world::Object>(h)));
    platform::Lib::current()->addChild(sprite);
    holders.push_back(h);
  }

  auto oak = rt::make<mining::world::TreeInfo>(spriteFrameBenchView(
      "<tree id='bench_oak' tile='bench_tree' health='30' height='48' grown='300' collect='100' speed='0.1'/>"));
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  std::vector<rt::Ref<mining::world::Tree>> trees;
  std::vector<rt::Ref<mining::renderer::TreeRenderer>> sprites;
  for (int32_t i = 0; i < 500; ++i) {
    auto t = rt::cast<mining::world::Tree>(oak->create(rt::Dynamic((i % 100) * 16), rt::Dynamic((i / 100) * 48)));
    area->addObject(t);
    auto r = rt::cast<mining::renderer::TreeRenderer>(t->getRenderer());
    platform::Lib::current()->addChild(r);
    trees.push_back(t);
    sprites.push_back(r);
  }
  // The hit that makes a tree sway, with an attacker.
  auto hit = rt::make<mining::world::HealthEvent>(mining::world::Object::CHANGE_HEALTH, rt::Dynamic(holders[0]), -1);

  int64_t frames = 0, allocations = 0, hitAllocations = 0, idle = 0;
  double micros = 0;
  // The hits themselves (health events: the bars start their slide) are
  // counted apart from the frames.
  auto frame = [&](int64_t f) {
    if (f % 100 == 0) {
      const int64_t before = bench::allocationCount();
      for (size_t i = 0; i < trees.size(); i += 10) trees[i]->dispatchEvent(hit);
      hitAllocations += bench::allocationCount() - before;
    }
    const int64_t before = bench::allocationCount();
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->broadcastEnterFrame();
    allocations += bench::allocationCount() - before;
  };
  for (int64_t f = 0; f < 200; ++f) frame(f);  // warm: every cache and track made
  allocations = hitAllocations = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < 1000; ++f) frame(f);
    micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    frames += 1000;
  }
  // The hub listeners the last frame called: the trees, and the renderers
  // and frame containers that animate (the still ones rest).
  const double stepped = orvexfl::OrvexFL::stepped;
  for (const auto& r : sprites) idle += r->animation == rt::String("bench_oak.idle") ? 1 : 0;
  bench::require(state, idle >= 400, "the trees do not idle");
  const double perFrame = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  bench::require(state, perFrame <= stageAllocations, "the sprites allocate once warm");
  state.counters["us_per_frame"] = frames ? micros / static_cast<double>(frames) : 0;
  state.counters["allocations_per_frame"] = perFrame;
  state.counters["stage_allocations_per_frame"] = stageAllocations;
  state.counters["hub_calls_per_frame"] = stepped;
  state.counters["allocations_per_hit"] =
      frames ? static_cast<double>(hitAllocations) / static_cast<double>(frames / 100 * (trees.size() / 10)) : 0;

  // Off the stage and back, sprite by sprite, first to last (each one's
  // listeners are then the stage's oldest of their priority).
  {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& h : holders) {
      auto sprite = rt::as<platform::display::DisplayObject>(h->renderer);
      platform::Lib::current()->removeChild(sprite);
      platform::Lib::current()->addChild(sprite);
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["us_per_readd"] = us / static_cast<double>(holders.size());
  }

  for (const auto& r : sprites) platform::Lib::current()->removeChild(r);
  for (const auto& h : holders)
    platform::Lib::current()->removeChild(rt::as<platform::display::DisplayObject>(h->renderer));
  sprites.clear();
  trees.clear();
  holders.clear();
  area = nullptr;
  platform::Lib::reset();
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

RT_REGISTER(BarHolder, "bench.sprites.BarHolder", mining::world::Object)
void BarHolder::__reflect(rt::ClassBuilder<BarHolder>&) {}
