// The object movement events on the host and on a following game.
//
// BM_HostObjectMoveFrame: one frame of 200 objects that each moved (a
// joined game sends 50 such frames a second): each object's `ObjectMove`
// framed for its sequenced channel (encode), taken by the host's receive
// (decode, checks and replay on an object without a sprite) and framed
// again for the forward to the other peers. Goal: at most 1 ms a frame (the
// counter "ms_per_frame").
//
// BM_ObjectMoveShown: 10,000 `ObjectMove` replays spread over 200 objects
// whose sprites are on the stage in their area (each move places the object
// and starts the 6-unit slide of its sprite). Goal: at most 3 us a replay
// (the counter "us_per_move").
//
// BM_FloatKeyframeBatch: the area watcher's pass over 300 floating enemies
// with sprites, building one `FloatUpDownKeyframes` and framing it deflated
// as the session sends it. Goal: at most 0.3 ms a batch (the counter
// "ms_per_batch"), argument 1. Argument 0 is the pass and the batch alone,
// without the framing: what the deflate of the session's framing adds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/FloatUpDown.hpp"
#include "mining/enemy/FloatUpDownRenderer.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::network::Server;
using mining::network::event::FloatUpDownKeyframes;
using mining::network::event::NetworkEvent;
using mining::network::event::ObjectMove;

class Drifter : public mining::world::Object {
 public:
  RT_CLASS(Drifter)
  Drifter() = default;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSprite>(); }
};

rt::Ref<orvexfl::IXml> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// 200 drifters with ids in a fresh area, with sprites on the stage when asked.
std::vector<rt::Ref<Drifter>> drifters(const rt::Ref<mining::world::Area>& area, bool shown) {
  auto info = rt::make<mining::world::ObjectInfo>(rt::String("drifter"), 10, view("<object id='drifter'/>"));
  std::vector<rt::Ref<Drifter>> out;
  for (int32_t i = 0; i < 200; ++i) {
    auto d = rt::make<Drifter>();
    d->info = info;
    d->xPos = (i % 20) * 32;
    d->yTile = (i / 20) * 32;
    area->addObject(d);
    d->__loadId(1000 + i);
    if (shown) platform::Lib::stage()->addChild(d->getRenderer());
    out.push_back(d);
  }
  return out;
}

rt::Ref<rt::Array<rt::String>> users() {
  auto list = rt::make<rt::Array<rt::String>>();
  for (const char* n : {"host", "bob", "cid", "dan"}) list->push(rt::String(n));
  return list;
}

void BM_HostObjectMoveFrame(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  session.app->player = rt::make<Drifter>();  // the host's receive waits for a local player
  auto area = rt::make<mining::world::Area>(rt::String());
  std::vector<rt::Ref<Drifter>> movers = drifters(area, false);
  const auto list = users();
  std::vector<uint8_t> message, forward;
  int32_t step = 1;
  int64_t frames = 0, handled = 0;
  for (auto _ : state) {
    for (const auto& m : movers) {
      auto e = rt::make<ObjectMove>(m, m->xPos + step, m->yTile);
      const int32_t channel = e->getChannel(rt::String("bob"), list);
      Server::frame(e, list, channel, message);
      rt::Ref<NetworkEvent> got = Server::handleEvent(message.data(), message.size(), nullptr, list, channel);
      if (got) {
        ++handled;
        Server::frame(got, list, got->getChannel(rt::String("bob"), list), forward);
      }
    }
    step = -step;
    ++frames;
  }
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(frames) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench::require(state, handled == frames * 200, "the host did not take every move");
  movers.clear();
  area = nullptr;
  session.end();
}

void BM_ObjectMoveShown(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  auto area = rt::make<mining::world::Area>(rt::String());
  std::vector<rt::Ref<Drifter>> movers = drifters(area, true);
  int32_t step = 1;
  int64_t moves = 0;
  bool slid = true;
  for (auto _ : state) {
    for (int32_t i = 0; i < 10000; ++i) {
      const rt::Ref<Drifter>& m = movers[static_cast<size_t>(i % 200)];
      rt::make<ObjectMove>(m, m->xPos + step, m->yTile)->run();
    }
    step = -step;
    moves += 10000;
    slid = slid && movers[0]->renderer->tracks;
  }
  state.counters["us_per_move"] =
      benchmark::Counter(static_cast<double>(moves) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench::require(state, slid, "the shown sprites did not slide");
  for (const auto& m : movers) platform::Lib::stage()->removeChild(m->renderer);
  movers.clear();
  area = nullptr;
  session.end();
}

void BM_FloatKeyframeBatch(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  tiles::Tile::setTile(rt::String("bench_jelly"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='bench_jelly'/>")));
  tiles::TileAnimation::setAnimation(rt::String("bench_jelly.idle"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
  auto jelly = rt::make<mining::enemy::EnemyInfo>(view("<enemy id='jelly' tile='bench_jelly' health='5'/>"));
  auto area = rt::make<mining::world::Area>(rt::String());
  std::vector<rt::Ref<mining::enemy::FloatUpDown>> floaters;
  for (int32_t i = 0; i < 300; ++i) {
    auto f = rt::make<mining::enemy::FloatUpDown>(jelly, (i % 30) * 32, (i / 30) * 32);
    area->addObject(f);
    f->__loadId(2000 + i);
    if (auto r = rt::as<mining::enemy::FloatUpDownRenderer>(f->getRenderer())) r->dy = (i % 3) - 1;
    floaters.push_back(f);
  }
  const auto list = users();
  std::vector<uint8_t> message;
  int64_t batches = 0, entries = 0;
  const bool framed = state.range(0) != 0;
  auto send = rt::fn([&](rt::Ref<NetworkEvent> e) {
    auto batch = rt::as<FloatUpDownKeyframes>(e);
    if (!batch) return;
    if (framed) Server::frame(batch, list, batch->getChannel(rt::String("host"), list), message);
    entries += batch->events->length();
  });
  auto watcher = rt::make<mining::network::WatchArea>(area, send);
  for (auto _ : state) {
    watcher->sendKeyframes();
    ++batches;
  }
  state.counters["ms_per_batch"] =
      benchmark::Counter(static_cast<double>(batches) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench::require(state, entries == batches * 300 && (!framed || !message.empty()), "the batch did not carry every floater");
  watcher->stop();
  watcher = nullptr;
  floaters.clear();
  area = nullptr;
  session.end();
}

}  // namespace

RT_REGISTER(Drifter, "bench.moves.Drifter", mining::world::Object)
void Drifter::__reflect(rt::ClassBuilder<Drifter>&) {}

BENCHMARK(BM_HostObjectMoveFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectMoveShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatKeyframeBatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
