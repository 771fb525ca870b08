// CPU time per frame of 5,000 keyframe sprites that animate position and
// alpha (two tracks each, restarted with a new target whenever they end, so
// every frame blends, applies and now and then completes and calls back).
// Goal: under 1 ms per frame. Two drivers: the sprites stepped directly
// (what the hub or a modal does), and LerpSprites on the stage stepping
// themselves from the stage's frame broadcast (one listener each).
#include <benchmark/benchmark.h>

#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSprite.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "runtime/Function.hpp"

using rt::Ref;

namespace {

constexpr int kSprites = 5000;

class Stepped : public lerp::LerpSpriteBase {
 public:
  void init(const Ref<rt::Event>&) override {}
  void destroy(const Ref<rt::Event>&) override {}
};

// Starts the next move and fade of sprite i when the current one ended.
template <class S>
void animate(S& s, int i) {
  const int32_t frames = 40 + i % 80;
  s.lerp(rt::make<lerp::PositionKeyframe>((i * 37) % 256, (i * 11) % 144), frames);
  s.lerp(rt::make<lerp::AlphaKeyframe>(i % 2 ? 0.25 : 1.0), frames / 2);
}

template <class S>
void keepBusy(std::vector<Ref<S>>& sprites) {
  for (size_t i = 0; i < sprites.size(); ++i)
    if (!sprites[i]->tracks) animate(*sprites[i], static_cast<int>(i));
}

void BM_LerpSpritesSteppedDirectly(benchmark::State& state) {
  lerp::PositionKeyframe::ROUND = true;
  std::vector<Ref<Stepped>> sprites;
  for (int i = 0; i < kSprites; ++i) {
    sprites.push_back(rt::make<Stepped>());
    animate(*sprites.back(), i);
  }
  for (auto _ : state) {
    for (auto& s : sprites) s->advanceFrame(1);
    keepBusy(sprites);
  }
  state.counters["sprites"] = kSprites;
  lerp::PositionKeyframe::ROUND = false;
}
BENCHMARK(BM_LerpSpritesSteppedDirectly)->Unit(benchmark::kMicrosecond);

void BM_LerpSpritesOnTheStage(benchmark::State& state) {
  platform::Lib::reset();
  lerp::PositionKeyframe::ROUND = true;
  orvexfl::OrvexFL::frameTime = 1;
  auto root = platform::Lib::current();
  auto layer = rt::make<platform::display::Sprite>();
  root->addChild(layer);
  std::vector<Ref<lerp::LerpSprite>> sprites;
  for (int i = 0; i < kSprites; ++i) {
    sprites.push_back(rt::make<lerp::LerpSprite>());
    layer->addChild(sprites.back());
    animate(*sprites.back(), i);
  }
  Ref<platform::display::Stage> stage = platform::Lib::stage();
  for (auto _ : state) {
    stage->broadcastEnterFrame();
    keepBusy(sprites);
  }
  state.counters["sprites"] = kSprites;
  root->removeChild(layer);
  lerp::PositionKeyframe::ROUND = false;
  platform::Lib::reset();
}
BENCHMARK(BM_LerpSpritesOnTheStage)->Unit(benchmark::kMicrosecond);

}  // namespace
