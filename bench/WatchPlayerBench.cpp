// The local player's watcher.
//
// BM_WatchPlayerHealthSends: 10,000 health changes of the local player, each
// dispatched as the player's "change_health" and turned by the watcher into a
// PHealthEvent that the send operation frames for the stream, as a session
// does (goal: at most 2 us of main-thread processor time a send, the counter
// "us_per_send").
//
// BM_WatchPlayerStartStop: the watcher started on a world of 5,000 registered
// objects, 1,000 registered structures and 20 live areas, then stopped (goals:
// start at most 30 ms, the counter "start_ms"; stop at most 20 ms, the counter
// "stop_ms"; processor time of the main thread). Structures get watchers only
// where the structure watcher's class is in the program.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchPlayer.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchPlayer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::network::Server;
using mining::network::WatchPlayer;
namespace ev = mining::network::event;

void BM_WatchPlayerHealthSends(benchmark::State& state) {
  constexpr int kSends = 10000;
  rt::Ref<mining::Player> player = benchsupport::benchPlayer(0, "<player id=\"hero\" health=\"100\"/>");
  auto users = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{rt::String("ann"), rt::String("bob")});
  std::vector<uint8_t> bytes;
  int64_t framed = 0;
  auto send = rt::nativeFunction([&](rt::Args a) {
    auto e = a[0].as<ev::NetworkEvent>();
    if (e && !ev::NetworkEvent::sendsBlocked() && Server::frame(e, users, e->getChannel(rt::String(), users), bytes))
      ++framed;
    return rt::Dynamic();
  });
  auto watch = rt::make<WatchPlayer>(rt::String("ann"), player, send);
  auto changed = rt::make<mining::world::HealthEvent>(mining::world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(), -1);
  double seconds = 0;
  int64_t sends = 0;
  for (auto _ : state) {
    framed = 0;
    const double t0 = bench::threadSeconds();
    for (int i = 0; i < kSends; ++i) {
      player->health = i & 127;
      player->dispatchEvent(changed);
    }
    seconds += bench::threadSeconds() - t0;
    sends += kSends;
  }
  bench::require(state, framed == kSends, "not every health change was framed");
  state.counters["us_per_send"] = sends > 0 ? seconds * 1e6 / static_cast<double>(sends) : 0;
  watch->stop();
}
BENCHMARK(BM_WatchPlayerHealthSends)->Unit(benchmark::kMillisecond);

void BM_WatchPlayerStartStop(benchmark::State& state) {
  constexpr int kObjects = 5000;
  constexpr int kStructures = 1000;
  constexpr int kAreas = 20;
  rt::Ref<mining::Player> player = benchsupport::benchPlayer(0, "<player id=\"hero\"/>");
  std::vector<rt::Ref<mining::world::Area>> areas;
  for (int i = 0; i < kAreas; ++i) {
    auto a = rt::make<mining::world::Area>(rt::String("cave"));
    a->init();
    a->__assignId();
    areas.push_back(a);
  }
  std::vector<rt::Ref<mining::world::Object>> objects;
  for (int i = 0; i < kObjects; ++i) {
    auto o = rt::make<mining::world::Object>();
    o->__loadId(100000 + i);
    objects.push_back(o);
  }
  if (!mining::structure::Structure::__structures)
    mining::structure::Structure::__structures = rt::make<rt::IntMap<rt::Dynamic>>();
  std::vector<rt::Ref<mining::structure::Structure>> structures;
  for (int i = 0; i < kStructures; ++i) {
    auto s = rt::make<mining::structure::Structure>();
    s->__id = 200000 + i;
    mining::structure::Structure::__structures->set(s->__id, rt::Dynamic(s));
    structures.push_back(s);
  }
  auto send = rt::nativeFunction([](rt::Args) { return rt::Dynamic(); });
  double started = 0;
  double stopped = 0;
  int64_t runs = 0;
  int32_t watched = 0;
  for (auto _ : state) {
    rt::Ref<WatchPlayer> watch;
    started += bench::threadSecondsOf([&] { watch = rt::make<WatchPlayer>(rt::String("ann"), player, send); });
    watched = watch->objects->size() + watch->areas->size();
    stopped += bench::threadSecondsOf([&] { watch->stop(); });
    ++runs;
  }
  bench::require(state, watched >= kObjects + kAreas, "the objects and areas were not all watched");
  state.counters["start_ms"] = runs > 0 ? started * 1e3 / static_cast<double>(runs) : 0;
  state.counters["stop_ms"] = runs > 0 ? stopped * 1e3 / static_cast<double>(runs) : 0;
  for (const auto& s : structures) mining::structure::Structure::__structures->remove(s->__id);
  for (const auto& o : objects) o->__recycleId();
  for (const auto& a : areas) a->__recycleId();
}
BENCHMARK(BM_WatchPlayerStartStop)->Unit(benchmark::kMillisecond);

}  // namespace
