// A stream of object health updates as a session carries them: 1,000 updates
// per iteration over 100 objects in turn, each framed for the channel the
// event asks (`OHealthEvent.getChannel`), then read and run as the receiving
// game does (`Server::handleEvent`: the id resolved, the health set and
// "change_health" announced).
// Goal: at most 10 µs an update (the counter "us_per_update"), and no more
// than one update in ten on the reliable stream (the counter "stream_share":
// only an object's first update within the life of its code goes there, the
// rest on the object's own sequenced channel, where a newer health overtakes
// an older one).
#include <benchmark/benchmark.h>

#include "GameSession.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <vector>

#include "mining/network/Server.hpp"
#include "mining/network/event/OHealthEvent.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Array.hpp"

namespace {

namespace ev = mining::network::event;

constexpr int32_t kObjects = 100;
constexpr int32_t kUpdates = 1000;

void BM_ObjectHealthStream(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  session.app->player = rt::make<mining::world::Object>();  // the host's receive waits for a local player
  mining::network::Server::registerAll();
  ev::ObjectNetworkEvent::object_codes->remove(ev::OHealthEvent::CODE);
  std::vector<rt::Ref<mining::world::Object>> objects;
  for (int32_t i = 0; i < kObjects; ++i) {
    objects.push_back(rt::make<mining::world::Object>());
    objects.back()->__assignId();
  }
  auto users = rt::make<rt::Array<rt::String>>();
  users->push(rt::String("ann"));
  users->push(rt::String("bob"));
  std::vector<uint8_t> message;
  double seconds = 0;
  int64_t updates = 0, onStream = 0, applied = 0;
  for (auto _ : state) {
    seconds += bench::threadSecondsOf([&] {
      for (int32_t i = 0; i < kUpdates; ++i) {
        const rt::Ref<mining::world::Object>& o = objects[i % kObjects];
        const int32_t health = 1 + (static_cast<int32_t>(updates + i) % 500);
        auto e = rt::make<ev::OHealthEvent>(o, health, true);
        const int32_t channel = e->getChannel(rt::String("bob"), users);
        message.clear();
        if (!mining::network::Server::frame(e, users, channel, message)) continue;
        if (channel == 0) ++onStream;
        if (mining::network::Server::handleEvent(message.data(), message.size(), nullptr, users,
                                                 channel > 0 ? channel : -1) &&
            o->health == health)
          ++applied;
      }
    });
    updates += kUpdates;
  }
  bench::require(state, applied == updates, "an update was not applied");
  state.counters["us_per_update"] = updates > 0 ? seconds * 1e6 / static_cast<double>(updates) : 0;
  state.counters["stream_share"] = updates > 0 ? static_cast<double>(onStream) / static_cast<double>(updates) : 0;
  for (const auto& o : objects) o->__recycleId();
  ev::ObjectNetworkEvent::object_codes->remove(ev::OHealthEvent::CODE);
  session.end();
}
BENCHMARK(BM_ObjectHealthStream)->Unit(benchmark::kMillisecond);

}  // namespace
