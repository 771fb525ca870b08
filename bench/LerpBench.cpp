// CPU time per frame of 5,000 keyframe sprites that animate position and
// alpha (two tracks each; each move starts the next from its completion
// callback, so every frame blends, applies and now and then completes and
// calls back).
// Goal: under 1 ms per frame. Two drivers: the sprites stepped directly
// (what the hub or a modal does), and LerpSprites on the stage stepping
// themselves from the stage's frame broadcast (one listener each).
#include <benchmark/benchmark.h>

#include <vector>

#include "Require.hpp"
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

// Whether the sprites left the start (0, 0, alpha 1) for their targets.
template <class S>
bool moved(const std::vector<Ref<S>>& sprites) {
  int64_t away = 0;
  for (const auto& s : sprites) away += s->get_x() != 0 || s->get_y() != 0 || s->get_alpha() != 1;
  return away > kSprites / 2;
}

class Stepped : public lerps::LerpSpriteBase {
 public:
  void init(const Ref<rt::Event>&) override {}
  void destroy(const Ref<rt::Event>&) override {}
};

// Moves sprite i to its next place and fades it, each time from the
// completion callback of the previous move, as sequences are made in the game.
void animate(lerps::LerpSpriteBase& s, int i, int round = 0) {
  const int32_t frames = 40 + (i + round) % 80;
  lerps::LerpSpriteBase* sp = &s;  // the sprite owns the track that holds the callback
  s.lerp(rt::make<lerps::PositionKeyframe>((i * 37 + round * 5) % 256, (i * 11 + round * 3) % 144), frames,
         rt::nativeFunction([sp, i, round](rt::Args) {
           animate(*sp, i, round + 1);
           return rt::Dynamic();
         }));
  s.lerp(rt::make<lerps::AlphaKeyframe>((i + round) % 2 ? 0.25 : 1.0), frames / 2);
}

void BM_LerpSpritesSteppedDirectly(benchmark::State& state) {
  lerps::PositionKeyframe::ROUND = true;
  std::vector<Ref<Stepped>> sprites;
  for (int i = 0; i < kSprites; ++i) {
    sprites.push_back(rt::make<Stepped>());
    animate(*sprites.back(), i);
  }
  for (auto _ : state) {
    for (auto& s : sprites) s->advanceFrame(1);
  }
  state.counters["sprites"] = kSprites;
  bench::require(state, moved(sprites), "the sprites did not animate");
  lerps::PositionKeyframe::ROUND = false;
}
BENCHMARK(BM_LerpSpritesSteppedDirectly)->Unit(benchmark::kMicrosecond);

void BM_LerpSpritesOnTheStage(benchmark::State& state) {
  platform::Lib::reset();
  lerps::PositionKeyframe::ROUND = true;
  orvexfl::OrvexFL::frameTime = 1;
  auto root = platform::Lib::current();
  auto layer = rt::make<platform::display::Sprite>();
  root->addChild(layer);
  std::vector<Ref<lerps::LerpSprite>> sprites;
  for (int i = 0; i < kSprites; ++i) {
    sprites.push_back(rt::make<lerps::LerpSprite>());
    layer->addChild(sprites.back());
    animate(*sprites.back(), i);
  }
  Ref<platform::display::Stage> stage = platform::Lib::stage();
  for (auto _ : state) {
    stage->broadcastEnterFrame();
  }
  state.counters["sprites"] = kSprites;
  bench::require(state, moved(sprites), "the sprites did not animate");
  root->removeChild(layer);
  lerps::PositionKeyframe::ROUND = false;
  platform::Lib::reset();
}
BENCHMARK(BM_LerpSpritesOnTheStage)->Unit(benchmark::kMicrosecond);

}  // namespace
