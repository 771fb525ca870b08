// Cost of a dispatch: one event to ten listeners (typed lambdas and bound
// member functions), and the common case of a dispatcher with no listener
// of the type (most objects of the game never hear most events).
#include <benchmark/benchmark.h>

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
}
BENCHMARK(BM_DispatchNoListenerOfType);

void BM_DispatchNoListenersAtAll(benchmark::State& state) {
  auto d = make<EventDispatcher>();
  auto e = make<Event>(Event::ENTER_FRAME);
  for (auto _ : state) benchmark::DoNotOptimize(d->dispatchEvent(e));
}
BENCHMARK(BM_DispatchNoListenersAtAll);

}  // namespace
