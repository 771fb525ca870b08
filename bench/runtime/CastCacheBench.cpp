// Cost of a downcast of a runtime object, as the game asks them of values
// (`Dynamic::as`, `rt::as`, the drawing interfaces beside `Object`): the
// language's `dynamic_cast` walks the class hierarchy and compares type names
// on every call; the cast cache answers from the object's vtable pointer. The
// objects are of eight classes, in turn, as a call site meets them in a load.
// Arguments: 0 a downcast that succeeds, 1 a cross-cast to an interface
// beside Object, 2 a cast that fails.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "Require.hpp"
#include "runtime/CastCache.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"

namespace {

class BcBase : public rt::Object {};
class BcFace {
 public:
  virtual ~BcFace() = default;
  int face = 1;
};
template <int N>
class BcKind : public BcBase, public BcFace {
 public:
  int kind = N;
};
class BcStranger : public rt::Object {};

std::vector<rt::Ref<rt::Object>> bcObjects() {
  return {rt::make<BcKind<0>>(), rt::make<BcKind<1>>(), rt::make<BcKind<2>>(), rt::make<BcKind<3>>(),
          rt::make<BcKind<4>>(), rt::make<BcKind<5>>(), rt::make<BcKind<6>>(), rt::make<BcKind<7>>()};
}

template <bool kCached>
size_t bcCastAll(const std::vector<rt::Ref<rt::Object>>& objects, const rt::Ref<rt::Object>& stranger, int64_t what) {
  size_t found = 0;
  for (const auto& o : objects) {
    rt::Object* p = what == 2 ? stranger.get() : o.get();
    const void* r;
    if (what == 1)
      r = kCached ? static_cast<const void*>(rt::CastCache::cast<BcFace>(p)) : dynamic_cast<BcFace*>(p);
    else
      r = kCached ? static_cast<const void*>(rt::CastCache::cast<BcBase>(p)) : dynamic_cast<BcBase*>(p);
    benchmark::DoNotOptimize(r);
    found += r != nullptr;
  }
  return found;
}

template <bool kCached>
void BM_Downcast(benchmark::State& state) {
  const auto objects = bcObjects();
  const rt::Ref<rt::Object> stranger = rt::make<BcStranger>();
  const int64_t what = state.range(0);
  const size_t expect = what == 2 ? 0 : objects.size();
  bench::require(state, bcCastAll<kCached>(objects, stranger, what) == expect, "the casts answered wrongly");
  for (auto _ : state) benchmark::DoNotOptimize(bcCastAll<kCached>(objects, stranger, what));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
}

void BM_DowncastDynamicCast(benchmark::State& state) { BM_Downcast<false>(state); }
void BM_DowncastCastCache(benchmark::State& state) { BM_Downcast<true>(state); }
BENCHMARK(BM_DowncastDynamicCast)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_DowncastCastCache)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
