// CPU time per frame of 1,000 staged sprites that both pulse and bob (the
// idle loops a scene tile asks for with "alphaPulse" and "bob"), stepped
// directly as the frame hub steps them, and the heap allocations each leg of
// a loop costs (a leg is one keyframe lerp whose completion starts the next).
// Goals: at most 0.5 ms a frame; at most 2 allocations per sprite per leg
// (the leg's keyframe and its completion: the track and its start keyframe
// are reused).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "runtime/Xml.hpp"

using rt::Ref;

namespace {

constexpr int kSprites = 1000;
constexpr int kPulseLeg = 40;
constexpr int kBobLeg = 120;

class Stepped : public lerps::LerpSpriteBase {
 public:
  void init(const Ref<rt::Event>&) override {}
  void destroy(const Ref<rt::Event>&) override {}
};

// Whether the sprites are looping: every one of them pulsing and bobbing.
bool looping(const std::vector<Ref<Stepped>>& sprites) {
  int64_t both = 0;
  for (const auto& s : sprites)
    both += s->tracks && s->tracks->tracks && s->tracks->tracks->size() == 2 && s->get_alpha() >= 0.5 &&
            s->get_alpha() <= 0.75;
  return both == kSprites;
}

void BM_PulsingAndBobbingSprites(benchmark::State& state) {
  lerps::PositionKeyframe::ROUND = true;
  Ref<rt::Xml> element = rt::Xml::parseElement(rt::String("<tile alphaPulse='true' bob='true'/>"));
  std::vector<Ref<Stepped>> sprites;
  for (int i = 0; i < kSprites; ++i) {
    sprites.push_back(rt::make<Stepped>());
    sprites.back()->set_y(100 + i % 50);
    mining::npc::NPCEventHandler::handleAnimations(sprites.back(), element);
  }
  // Warm: every sprite through several legs of each loop.
  for (int f = 0; f < 2 * kBobLeg; ++f)
    for (auto& s : sprites) s->advanceFrame(1);
  bench::require(state, looping(sprites), "the sprites are not pulsing and bobbing");

  int64_t frames = 0, allocations = 0;
  double micros = 0;
  for (auto _ : state) {
    const int64_t before = bench::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kBobLeg; ++f)
      for (auto& s : sprites) s->advanceFrame(1);
    micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    allocations += bench::allocationCount() - before;
    frames += kBobLeg;
  }
  bench::require(state, looping(sprites), "the loops stopped");
  // Over a whole bob leg (120 frames) each sprite runs one bob leg and three
  // pulse legs.
  const double legs = static_cast<double>(frames) / kPulseLeg + static_cast<double>(frames) / kBobLeg;
  const double perLeg = static_cast<double>(allocations) / (legs * kSprites);
  state.counters["sprites"] = kSprites;
  state.counters["us_per_frame"] = frames ? micros / static_cast<double>(frames) : 0;
  state.counters["allocations_per_sprite_leg"] = perLeg;
  bench::require(state, perLeg <= 2.0, "more than 2 allocations per sprite per leg");
  lerps::PositionKeyframe::ROUND = false;
}
BENCHMARK(BM_PulsingAndBobbingSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
