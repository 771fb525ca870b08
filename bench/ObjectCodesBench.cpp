// The object-code channel choice of object events: each choice is
// `ObjectNetworkEvent.unreliableChannel`, which looks the object's id up in
// its event kind's ring of 256 short codes (`ObjectCodes`), keeps the code
// while the ring is far enough from it and else hands out the next one.
// BM_ObjectCodeChannels/N: 100,000 choices per iteration over N objects in
// turn (100: every object keeps its code; 1,000: more objects than codes,
// so nearly every choice hands a code out and takes it from another object).
// Goal: at most 5 ms for the 100,000 (the counter "ms_per_100000").
#include <benchmark/benchmark.h>

#include "GameSession.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <vector>

#include "mining/network/ObjectCodes.hpp"
#include "mining/network/event/OHealthEvent.hpp"
#include "mining/world/Object.hpp"

namespace {

namespace ev = mining::network::event;

constexpr int32_t kChoices = 100000;

void BM_ObjectCodeChannels(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  const auto objectCount = static_cast<int32_t>(state.range(0));
  ev::ObjectNetworkEvent::object_codes->remove(ev::OHealthEvent::CODE);
  std::vector<rt::Ref<mining::world::Object>> objects;
  std::vector<rt::Ref<ev::OHealthEvent>> events;
  for (int32_t i = 0; i < objectCount; ++i) {
    objects.push_back(rt::make<mining::world::Object>());
    objects.back()->__assignId();
    events.push_back(rt::make<ev::OHealthEvent>(objects.back(), 1, false));
  }
  double seconds = 0;
  int64_t choices = 0, wrong = 0;
  for (auto _ : state) {
    seconds += bench::threadSecondsOf([&] {
      for (int32_t i = 0; i < kChoices; ++i) {
        const int32_t channel = events[i % objectCount]->unreliableChannel();
        // The low byte is the event code, the code above it one of the ring's.
        if ((channel & 0xFF) != ev::OHealthEvent::CODE || (channel >> 8) >= mining::network::ObjectCodes::SIZE)
          ++wrong;
      }
    });
    choices += kChoices;
  }
  // The last object chosen holds the code it was sent under.
  rt::Ref<mining::network::ObjectCodes> ring = ev::ObjectNetworkEvent::getObjectCodes(ev::OHealthEvent::CODE);
  const int32_t last = (kChoices - 1) % objectCount;
  const bool kept = ring->codeOf(objects[last]->__id) >= 0 &&
                    ring->codes->get(ring->codeOf(objects[last]->__id)) == objects[last]->__id;
  bench::require(state, choices > 0 && wrong == 0 && kept, "a channel was not the object's code and the event code");
  state.counters["ms_per_100000"] = choices > 0 ? seconds * 1e3 * kChoices / static_cast<double>(choices) : 0;
  for (const auto& o : objects) o->__recycleId();
  ev::ObjectNetworkEvent::object_codes->remove(ev::OHealthEvent::CODE);
  session.end();
}
BENCHMARK(BM_ObjectCodeChannels)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
