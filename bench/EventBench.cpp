// Cost of a dispatch: one event to ten listeners (typed lambdas and bound
// member functions), and the common case of a dispatcher with no listener
// of the type (most objects of the game never hear most events).
//
// BM_ListenersOnASharedDispatcher: one dispatcher that a listener per
// object joins (as every ground item's icon listens to its item's shared
// name): 100, 1,000 and 10,000 objects each add a weak binding and remove it
// again (in the order they came, the way an area's objects go), with a
// dispatch between the adds and the removals. Counters ns_per_object_N (one
// add and one remove, fastest of the runs, in processor time) and growth, the 10,000-object
// figure over the 100-object one (the goal: at most 2, a cost per object
// that does not grow with their number). BM_FrameHubListeners does the same
// with the frame hub's enter-frame list (orvexfl::OrvexFL).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "orvexfl/OrvexFL.hpp"
#include "runtime/Function.hpp"

#include "Require.hpp"
#include "ThreadClock.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

using namespace rt;

namespace {

class Listener : public Object {
 public:
  int64_t hits = 0;
  void on(Ref<Event>) { ++hits; }
};

void BM_DispatchTenLambdas(benchmark::State& state) {
  auto d = make<EventDispatcher>();
  int64_t hits = 0;
  for (int i = 0; i < 10; ++i) d->addEventListener(Event::ENTER_FRAME, fn([&hits](Ref<Event>) { ++hits; }));
  auto e = make<Event>(Event::ENTER_FRAME);
  for (auto _ : state) benchmark::DoNotOptimize(d->dispatchEvent(e));
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 10);
  bench::require(state, hits == 10 * static_cast<int64_t>(state.iterations()), "not every listener heard every event");
}
BENCHMARK(BM_DispatchTenLambdas);

void BM_DispatchTenBoundMembers(benchmark::State& state) {
  auto d = make<EventDispatcher>();
  Ref<Listener> listeners[10];
  for (auto& l : listeners) {
    l = make<Listener>();
    d->addEventListener(Event::ENTER_FRAME, bind(l, &Listener::on));
  }
  auto e = make<Event>(Event::ENTER_FRAME);
  for (auto _ : state) benchmark::DoNotOptimize(d->dispatchEvent(e));
  benchmark::DoNotOptimize(listeners[0]->hits);
  state.SetItemsProcessed(state.iterations() * 10);
  bool all = true;
  for (const auto& l : listeners) all = all && l->hits == static_cast<int64_t>(state.iterations());
  bench::require(state, all, "not every listener heard every event");
}
BENCHMARK(BM_DispatchTenBoundMembers);

// Listeners of other types only: the lookup finds nothing and returns.
void BM_DispatchNoListenerOfType(benchmark::State& state) {
  auto d = make<EventDispatcher>();
  auto l = make<Listener>();
  d->addEventListener(Event::MOUSE_DOWN, bind(l, &Listener::on));
  d->addEventListener(Event::CHANGE, bind(l, &Listener::on));
  auto e = make<Event>(Event::ENTER_FRAME);
  for (auto _ : state) benchmark::DoNotOptimize(d->dispatchEvent(e));
  // The dispatches reached no listener, and the listeners of the other types are still there.
  bench::require(state, l->hits == 0 && d->hasEventListener(Event::MOUSE_DOWN) && d->hasEventListener(Event::CHANGE),
                 "the dispatches did not pass over the other types");
}
BENCHMARK(BM_DispatchNoListenerOfType);

void BM_DispatchNoListenersAtAll(benchmark::State& state) {
  auto d = make<EventDispatcher>();
  auto e = make<Event>(Event::ENTER_FRAME);
  bool dispatched = true;
  for (auto _ : state) {
    const bool completed = d->dispatchEvent(e);
    dispatched = dispatched && completed;
    benchmark::DoNotOptimize(completed);
  }
  // Nothing to hear it and nothing to cancel it: every dispatch completed.
  bench::require(state, dispatched && !d->hasEventListener(Event::ENTER_FRAME), "the dispatches did not complete");
}
BENCHMARK(BM_DispatchNoListenersAtAll);

// Fastest of the runs of `body(n)`, in ns of the thread's processor time per
// object (a busy machine's waits do not count).
template <class F>
double bestPerObject(int n, F&& body) {
  double best = std::numeric_limits<double>::infinity();
  for (int r = 0; r < 5; ++r) {
    const double t0 = bench::threadSeconds();
    body(n);
    const double t1 = bench::threadSeconds();
    best = std::min(best, (t1 - t0) * 1e9 / n);
  }
  return best;
}

template <class F>
void perObjectSizes(benchmark::State& state, F&& body) {
  double small = 0, large = 0;
  for (auto _ : state) {
    for (int n : {100, 1000, 10000}) {
      const double ns = bestPerObject(n, body);
      state.counters["ns_per_object_" + std::to_string(n)] = ns;
      if (n == 100) small = ns;
      if (n == 10000) large = ns;
    }
  }
  state.counters["growth"] = large / small;
}

void BM_ListenersOnASharedDispatcher(benchmark::State& state) {
  auto d = make<EventDispatcher>();
  auto e = make<Event>(Event::CHANGE);
  bool heard = true, emptied = true;
  perObjectSizes(state, [&](int n) {
    std::vector<Ref<Listener>> objects(static_cast<size_t>(n));
    for (auto& o : objects) o = make<Listener>();
    for (auto& o : objects) d->addEventListener(Event::CHANGE, self(o.get(), &Listener::on));
    d->dispatchEvent(e);
    for (auto& o : objects) {
      heard = heard && o->hits == 1;
      d->removeEventListener(Event::CHANGE, self(o.get(), &Listener::on));
    }
    emptied = emptied && !d->hasEventListener(Event::CHANGE);
  });
  bench::require(state, heard && emptied, "not every listener heard the event once and was removed");
}
BENCHMARK(BM_ListenersOnASharedDispatcher)->Iterations(1)->Unit(benchmark::kMillisecond);

class FrameProbe : public Object, public orvexfl::EnterFrameHandler {
 public:
  int64_t frames = 0;
  void enter_frame(double) override { ++frames; }
};

void BM_FrameHubListeners(benchmark::State& state) {
  using orvexfl::OrvexFL;
  OrvexFL::listeners = nullptr;
  bool emptied = true;
  perObjectSizes(state, [&](int n) {
    std::vector<Ref<FrameProbe>> objects(static_cast<size_t>(n));
    for (auto& o : objects) o = make<FrameProbe>();
    for (auto& o : objects) OrvexFL::addEnterFrame(o.get());
    for (auto& o : objects) OrvexFL::removeEnterFrame(o.get());
    emptied = emptied && OrvexFL::listeners->length() == 0;
  });
  bench::require(state, emptied, "the frame hub's list did not empty");
  OrvexFL::listeners = nullptr;
}
BENCHMARK(BM_FrameHubListeners)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
