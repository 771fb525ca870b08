// Cost of a dispatch: one event to ten listeners (typed lambdas and bound
// member functions), and the common case of a dispatcher with no listener
// of the type (most objects of the game never hear most events).
#include <benchmark/benchmark.h>

#include "Require.hpp"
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

}  // namespace
