// CPU time per frame to bring the world transforms of a display list of
// 2,000 sprites up to date, as the renderer does before it draws: every
// sprite's world transform is read once per frame, parents before children.
// Three shapes of list: one chain 2,000 deep whose root turns every frame
// (everything below goes stale), a scene of 40 layers of 49 sprites that all
// move every frame, and the same scene standing still (cached reads only).
// Plus stage membership: a 2,000-sprite subtree joining and leaving the stage.
// Plus what one sprite of an area costs in memory and time, as a load makes
// them: an InitSprite (the base of nearly every visible object, with its
// stage hooks) holding one plain Sprite (a layer), made off the stage and
// added to a container on the stage, which runs each sprite's init. Counters
// per sprite pair: the allocations and requested bytes of making it
// (`make_*`) and of adding it to the stage (`join_*`), and the sizes of the
// classes involved. Its time covers making, joining, leaving and freeing
// 1,000 pairs: milliseconds per iteration are microseconds per pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "orvexfl/InitSprite.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Event.hpp"

using namespace platform::display;
using rt::Ref;

namespace {

constexpr int kSprites = 2000;

// Every object of the subtree, parents before children.
void collect(DisplayObject& o, std::vector<DisplayObject*>& out) {
  out.push_back(&o);
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
    for (const auto& k : c->__children()) collect(*k, out);
}

double readAll(const std::vector<DisplayObject*>& all) {
  double sum = 0;
  for (DisplayObject* o : all) sum += o->__getWorldTransform().tx;
  return sum;
}

Ref<Sprite> chain() {
  auto root = rt::make<Sprite>();
  Ref<Sprite> at = root;
  for (int i = 1; i < kSprites; ++i) {
    auto s = rt::make<Sprite>();
    s->set_x(1);
    s->set_rotation(0.1);
    s->set_scaleX(1.0001);
    at->addChild(s);
    at = s;
  }
  return root;
}

// A root with 40 layers of up to 49 sprites: 2,000 objects in 3 levels,
// like a game scene.
Ref<Sprite> scene(std::vector<Sprite*>* leaves) {
  auto root = rt::make<Sprite>();
  int count = 1;
  for (int l = 0; l < 40; ++l) {
    auto layer = rt::make<Sprite>();
    layer->set_x(l);
    root->addChild(layer);
    ++count;
    for (int i = 0; i < 49 && count < kSprites; ++i, ++count) {
      auto s = rt::make<Sprite>();
      s->set_x(i * 3);
      s->set_y(l * 2);
      s->set_rotation(i);
      layer->addChild(s);
      if (leaves) leaves->push_back(s.get());
    }
  }
  return root;
}

void BM_WorldTransforms_DeepChainTurning(benchmark::State& state) {
  Ref<Sprite> root = chain();
  std::vector<DisplayObject*> all;
  collect(*root, all);
  double angle = 0;
  for (auto _ : state) {
    root->set_rotation(angle += 0.5);
    benchmark::DoNotOptimize(readAll(all));
  }
  state.counters["sprites"] = static_cast<double>(all.size());
  // One more turn, untimed, reaches the transforms below the root.
  const double last = readAll(all);
  root->set_rotation(angle + 90);
  const double turned = readAll(all);
  bench::require(state, all.size() == kSprites && std::isfinite(turned) && turned != last,
                 "the world transforms did not follow the root");
}
BENCHMARK(BM_WorldTransforms_DeepChainTurning);

void BM_WorldTransforms_SceneAllMoving(benchmark::State& state) {
  std::vector<Sprite*> leaves;
  Ref<Sprite> root = scene(&leaves);
  std::vector<DisplayObject*> all;
  collect(*root, all);
  double t = 0;
  for (auto _ : state) {
    t += 0.25;
    for (Sprite* s : leaves) s->set_x(s->get_x() + (t > 100 ? -0.25 : 0.25));
    benchmark::DoNotOptimize(readAll(all));
  }
  state.counters["sprites"] = static_cast<double>(all.size());
  // One more move, untimed, of every leaf by a pixel moves their world transforms as much.
  const double last = readAll(all);
  for (Sprite* s : leaves) s->set_x(s->get_x() + 1);
  const double moved = readAll(all) - last;
  bench::require(state, all.size() == kSprites && std::abs(moved - static_cast<double>(leaves.size())) < 1e-3,
                 "the world transforms did not follow the moves");
}
BENCHMARK(BM_WorldTransforms_SceneAllMoving);

void BM_WorldTransforms_SceneStill(benchmark::State& state) {
  Ref<Sprite> root = scene(nullptr);
  std::vector<DisplayObject*> all;
  collect(*root, all);
  for (auto _ : state) benchmark::DoNotOptimize(readAll(all));
  state.counters["sprites"] = static_cast<double>(all.size());
  bench::require(state, all.size() == kSprites && readAll(all) != 0, "the world transforms were not read");
}
BENCHMARK(BM_WorldTransforms_SceneStill);

void BM_StageJoinAndLeave(benchmark::State& state) {
  auto stage = rt::make<Stage>(1280, 720);
  std::vector<Sprite*> leaves;
  Ref<Sprite> root = scene(&leaves);
  stage->addChild(root);
  const bool joined = leaves.back()->stageRaw() == stage.get();
  stage->removeChild(root);
  if (!bench::require(state, joined && !leaves.back()->stageRaw(), "the subtree did not join and leave the stage"))
    return;
  for (auto _ : state) {
    stage->addChild(root);
    stage->removeChild(root);
  }
}
BENCHMARK(BM_StageJoinAndLeave);

constexpr int kPairs = 1000;  // sprite pairs per round of BM_SpriteMakeAndJoin

class CountedSprite final : public orvexfl::InitSprite {
 public:
  void init(const rt::Ref<rt::Event>&) override { ++inits; }
  void destroy(const rt::Ref<rt::Event>&) override {}
  int inits = 0;
};

void BM_SpriteMakeAndJoin(benchmark::State& state) {
  auto stage = rt::make<Stage>(1280, 720);
  auto layer = rt::make<Sprite>();
  stage->addChild(layer);
  std::vector<rt::Ref<CountedSprite>> made;
  made.reserve(kPairs);
  int64_t makeAllocs = 0, makeBytes = 0, joinAllocs = 0, joinBytes = 0, rounds = 0;
  int64_t inits = 0;
  for (auto _ : state) {
    const int64_t a0 = bench::allocationCount(), b0 = bench::allocatedBytes();
    for (int i = 0; i < kPairs; ++i) {
      auto s = rt::make<CountedSprite>();
      s->addChild(rt::make<Sprite>());
      made.push_back(std::move(s));
    }
    const int64_t a1 = bench::allocationCount(), b1 = bench::allocatedBytes();
    for (const auto& s : made) layer->addChild(s);
    const int64_t a2 = bench::allocationCount(), b2 = bench::allocatedBytes();
    makeAllocs += a1 - a0;
    makeBytes += b1 - b0;
    joinAllocs += a2 - a1;
    joinBytes += b2 - b1;
    ++rounds;
    for (const auto& s : made) inits += s->inits;
    layer->removeChildren();
    made.clear();
  }
  if (!bench::require(state, inits == rounds * kPairs, "a sprite added to the stage did not run its init")) return;
  const double pairs = static_cast<double>(rounds * kPairs);
  state.counters["make_allocs"] = static_cast<double>(makeAllocs) / pairs;
  state.counters["make_bytes"] = static_cast<double>(makeBytes) / pairs;
  state.counters["join_allocs"] = static_cast<double>(joinAllocs) / pairs;
  state.counters["join_bytes"] = static_cast<double>(joinBytes) / pairs;
  state.counters["sizeof_DisplayObject"] = sizeof(DisplayObject);
  state.counters["sizeof_Sprite"] = sizeof(Sprite);
  state.counters["sizeof_InitSprite"] = sizeof(orvexfl::InitSprite);
  state.counters["sizeof_Graphics"] = sizeof(Graphics);
}
BENCHMARK(BM_SpriteMakeAndJoin)->Unit(benchmark::kMillisecond);

}  // namespace
