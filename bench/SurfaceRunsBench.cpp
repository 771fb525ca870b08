// The surface walkers' runs on the network, in an area of 500 objects of
// which 200 are surface walkers with sprites (the others block nothing).
//
// BM_SurfaceRunsSend: the area watcher's pass (every living, shown,
// unparented walker's run) and the `SurfaceRuns` it builds framed as the
// session sends it: written and deflated. Goal: at most 0.3 ms a pass (the
// counter "ms_per_pass").
//
// BM_SurfaceRunsReceive: that message received by the host as from bob's
// game: inflated, read (every walker's id resolved) and executed (each run
// handed to the walker's sprite, which declines a resting run, then the
// plain move). Goal: at most 0.3 ms a message (the counter "ms_per_receive").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::network::Server;
using mining::network::event::NetworkEvent;
using mining::network::event::SurfaceRuns;

class Cobble : public mining::world::Object {
 public:
  RT_CLASS(Cobble)
  Cobble() = default;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

rt::Ref<orvexfl::IXml> surfaceRunsBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

constexpr int32_t kSurfaceRunsBenchT = 16, kWalkers = 200, kObjects = 500;

rt::Ref<rt::Array<rt::String>> users() {
  auto list = rt::make<rt::Array<rt::String>>();
  for (const char* n : {"host", "bob", "cid", "dan"}) list->push(rt::String(n));
  return list;
}

// The area: 200 walkers with ids and sprites, some running, half facing
// left, and 300 cobbles.
struct Walkers {
  rt::Ref<mining::world::Area> area = rt::make<mining::world::Area>(rt::String());
  std::vector<rt::Ref<mining::enemy::Surface>> walkers;

  Walkers() {
    tiles::Tile::setTile(rt::String("bench_runner"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='bench_runner'/>")));
    for (const char* s : {"idle", "walk", "hover", "fly", "hit", "attack"})
      tiles::TileAnimation::setAnimation(rt::String(std::string("bench_runner.") + s),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
    auto def = rt::make<mining::enemy::EnemyInfo>(surfaceRunsBenchView(
        "<enemy id='bench_runner' type='surface' tile='bench_runner' health='20' width='16' height='16'/>"));
    for (int32_t i = 0; i < kWalkers; ++i) {
      auto e =
          rt::make<mining::enemy::Surface>(def, (i % 50) * 2 * kSurfaceRunsBenchT, (i / 50) * 8 * kSurfaceRunsBenchT);
      area->addObject(e);
      e->__loadId(3000 + i);
      auto r = rt::create<mining::enemy::SurfaceRenderer>(rt::Ref<mining::enemy::Enemy>(e));
      e->renderer = r;
      if (i % 2) r->set_scaleX(-1);
      if (i % 4 == 0) r->runDist = 40 + i;
      walkers.push_back(e);
    }
    auto cobble =
        rt::make<mining::world::ObjectInfo>(rt::String("cobble"), 1, surfaceRunsBenchView("<object id='cobble'/>"));
    for (int32_t i = 0; i < kObjects - kWalkers; ++i) {
      auto c = rt::make<Cobble>();
      c->info = cobble;
      c->xPos = (i % 60) * kSurfaceRunsBenchT;
      c->yTile = (i / 60) * 8 * kSurfaceRunsBenchT + 4;
      area->addObject(c);
    }
  }
  ~Walkers() {
    for (const auto& w : walkers) w->renderer = nullptr;
    walkers.clear();
    area->removeObjectsInLayer();
  }
  int32_t objectCount() const { return area->objects->objectList->length(); }
};

void BM_SurfaceRunsSend(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  {
    Walkers w;
    bench::require(state, w.objectCount() == kObjects, "not 500 objects");
    const auto list = users();
    std::vector<uint8_t> message;
    int64_t passes = 0, runs = 0;
    auto send = rt::fn([&](rt::Ref<NetworkEvent> e) {
      auto batch = rt::as<SurfaceRuns>(e);
      if (!batch) return;
      Server::frame(batch, list, batch->getChannel(rt::String("host"), list), message);
      runs += batch->events->length();
    });
    auto watcher = rt::make<mining::network::WatchArea>(w.area, send);
    for (auto _ : state) {
      watcher->sendKeyframes();
      ++passes;
    }
    state.counters["ms_per_pass"] = benchmark::Counter(static_cast<double>(passes) * 1e-3,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench::require(state, runs == passes * kWalkers && !message.empty(), "the pass did not carry every walker");
    watcher->stop();
  }
  session.end();
}

void BM_SurfaceRunsReceive(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  session.app->player = rt::make<Cobble>();  // the host's receive waits for a local player
  {
    Walkers w;
    const auto list = users();
    // The owner's pass, each walker a pixel to the right of where it is here.
    auto entries = rt::make<rt::Array<rt::Ref<NetworkEvent>>>();
    for (const auto& e : w.walkers) {
      auto r = rt::as<mining::enemy::SurfaceRenderer>(e->renderer);
      entries->push(rt::make<mining::network::event::SurfaceRun>(e, e->xPos + 1, e->yTile, 0, r->deltaY));
    }
    auto sent = rt::make<SurfaceRuns>(entries);
    const int32_t channel = sent->getChannel(rt::String("bob"), list);
    std::vector<uint8_t> message;
    bench::require(state, Server::frame(sent, list, channel, message), "the runs were not framed");
    int64_t received = 0, handled = 0;
    for (auto _ : state) {
      rt::Ref<NetworkEvent> got = Server::handleEvent(message.data(), message.size(), nullptr, list, channel);
      handled += got != nullptr;
      ++received;
    }
    state.counters["ms_per_receive"] = benchmark::Counter(static_cast<double>(received) * 1e-3,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench::require(state, handled == received && w.walkers[0]->xPos == 1, "the runs were not applied");
  }
  session.app->player = nullptr;
  session.end();
}

}  // namespace

RT_REGISTER(Cobble, "bench.surfaceruns.Cobble", mining::world::Object)
void Cobble::__reflect(rt::ClassBuilder<Cobble>&) {}

BENCHMARK(BM_SurfaceRunsSend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceRunsReceive)->Unit(benchmark::kMillisecond);
