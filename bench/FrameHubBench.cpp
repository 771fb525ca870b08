// One frame of the frame hub with 1,000 registered listeners: the clock and
// delta, the pause test, and the indexed walk calling each listener's
// enter_frame. A second case adds the registration changes that a busy frame
// requests during the walk (some listeners re-registering themselves), which
// go through the reused side lists.
#include <benchmark/benchmark.h>

#include <vector>

#include "Require.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "runtime/Object.hpp"

namespace {

class Counter : public rt::Object, public orvexfl::EnterFrameHandler {
 public:
  void enter_frame(double delta) override { total += delta; }
  double total = 0;
};

class Rejoiner : public Counter {
 public:
  void enter_frame(double delta) override {
    Counter::enter_frame(delta);
    orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
    orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
  }
};

void setUp(std::vector<rt::Ref<Counter>>& keep, int listeners, int rejoiners) {
  orvexfl::OrvexFL::__staticClass().resetStatics();
  orvexfl::WindowCount::window_ct = 0;
  platform::Lib::useManualTime(0);
  for (int i = 0; i < listeners; ++i) {
    rt::Ref<Counter> c = i < rejoiners ? rt::Ref<Counter>(rt::make<Rejoiner>()) : rt::make<Counter>();
    keep.push_back(c);
    orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(c.get()));
  }
}

void BM_FrameHub1000Listeners(benchmark::State& state) {
  std::vector<rt::Ref<Counter>> keep;
  setUp(keep, 1000, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::Lib::advanceTime(20);
    orvexfl::OrvexFL::enter_frame(nullptr);
  }
  benchmark::DoNotOptimize(keep[0]->total);
  state.SetItemsProcessed(state.iterations() * 1000);
  // Every listener, re-registered ones included, heard the frames.
  bool all = true;
  for (const auto& c : keep) all = all && c->total > 0;
  bench::require(state, all, "not every listener was called");
  orvexfl::OrvexFL::__staticClass().resetStatics();
  platform::Lib::useSystemTime();
}
BENCHMARK(BM_FrameHub1000Listeners)->Arg(0)->Arg(50)->ArgName("rejoining");

}  // namespace
