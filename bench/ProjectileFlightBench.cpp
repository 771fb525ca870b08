// Shots in flight: 1,000 shots, 200 of them homing, flying through an open
// area among 500 world objects, stepped frame by frame as the frame hub
// steps their sprites (headless: the sprites sit in a container off the
// stage). Each step runs the object test over the shot's hit rectangle; a
// homing shot also searches half its range (a bow's 10 tiles) around it
// every frame. The objects are none a shot may hurt and the shots fly a
// quarter pixel a frame, so every shot is still flying after 600 frames and
// the work stays the same from frame to frame. Goal: at most 2 ms a frame
// (the counter "ms_per_frame", shown in seconds per thousand frames, which
// is milliseconds per frame) and no allocation in a steady step (the
// counter "allocs", per frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

// A world object no shot may hurt (its attack power is the base's 0).
class Boulder : public mining::world::Object {
 public:
  RT_CLASS(Boulder)
  Boulder() = default;
  int32_t getLayer() override { return 4; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSprite>(); }
};

rt::Ref<rt::Xml> element(const char* text) { return rt::Xml::parseElement(rt::String(text)); }

constexpr int kFrames = 600;
constexpr double kRange = 160;

void BM_ProjectileFlight(benchmark::State& state) {
  using mining::world::Projectile;
  using mining::world::ProjectileRenderer;
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto area = rt::make<mining::world::Area>(rt::String());
  auto info = rt::make<mining::world::ObjectInfo>(
      rt::String("boulder"), 10,
      rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(element(R"(<object id="boulder"/>)"), rt::String(""))));
  // 500 objects over a 2,000 x 800 pixel field.
  for (int32_t i = 0; i < 500; ++i) {
    auto b = rt::make<Boulder>();
    b->info = info;
    b->health = 10;
    b->xPos = (i % 25) * 80;
    b->yTile = (i / 25) * 40;
    area->addObject(b);
  }
  // A bow's reach of 10 tiles (a homing shot searches 5 tiles around it),
  // flown slowly enough to last the 600 frames.
  rt::Ref<rt::Xml> straight = element(R"(<projectile speed="0.25"/>)");
  rt::Ref<rt::Xml> homing = element(R"(<projectile speed="0.25" homing="true"/>)");
  auto layer = rt::make<platform::display::Sprite>();
  std::vector<rt::Ref<ProjectileRenderer>> shots;
  for (int32_t i = 0; i < 1000; ++i) {
    // Headings spread over the circle, starts spread over the field.
    const double angle = i * 0.7;
    auto p = rt::make<Projectile>(nullptr, i < 200 ? homing : straight, 5, 0, 0, kRange, nullptr,
                                  std::cos(angle), std::sin(angle), 1.0, nullptr, rt::Dynamic(), rt::Dynamic(),
                                  rt::Dynamic(), nullptr);
    p->xPos = (i % 40) * 50 + 7;
    p->yPos = (i / 40) * 32 + 3;
    area->addProjectile(p);
    auto r = rt::make<ProjectileRenderer>(p, rt::Ref<rt::Object>(area));
    layer->addChild(r);
    shots.push_back(r);
  }
  for (const auto& r : shots) r->advanceFrame(1);  // warm-up: scratch space and first tints

  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    const int64_t before = bench::allocationCount();
    for (const auto& r : shots) r->advanceFrame(1);
    allocs += bench::allocationCount() - before;
    ++frames;
  }
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(frames) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  bool flying = true;
  for (const auto& r : shots) flying = flying && !r->stopped && r->projectile->getArea();
  bench::require(state, flying && area->projectiles->length() == 1000, "the shots did not all fly on");
  bench::require(state, shots.front()->projectile->range < kRange - 100, "the shots did not move");
  for (const auto& r : shots) area->removeProjectile(r->projectile);
  rt::Trace::setFunction(previous);
}

}  // namespace

RT_REGISTER(Boulder, "bench.projectiles.Boulder", mining::world::Object)
void Boulder::__reflect(rt::ClassBuilder<Boulder>&) {}

BENCHMARK(BM_ProjectileFlight)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
