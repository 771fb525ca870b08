// The host's side of a joined game's new object: the request's body as it
// arrives (deflated record), inflated, read, checked, numbered and answered on
// the asking connection,
// forwarded with the id to the others (framed and deflated again) and added
// to the host's area. Goal: at most 40 us a request (the counter
// "us_per_request").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Require.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveObjectId.hpp"
#include "mining/network/event/RequestObject.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::Server;

class Pebble : public mining::world::Object {
 public:
  RT_CLASS(Pebble)
  Pebble() = default;
  int32_t getLayer() override { return 2; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

class PebbleInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(PebbleInfo)
  explicit PebbleInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) {}
  explicit PebbleInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    auto p = rt::make<Pebble>();
    p->info = rt::Ref<ObjectInfo>(this);
    p->xPos = x.toInt();
    p->yTile = y.toInt();
    p->_width = 16;
    p->_height = 16;
    return p;
  }
};

// The asking game's connection: counts the answers.
class Asker : public mining::network::IConnection {
 public:
  int64_t answers = 0;
  void sendEvent(const rt::Ref<ev::NetworkEvent>& e) override {
    if (rt::as<ev::ReceiveObjectId>(e)) ++answers;
  }
  void fail(const rt::String&) override {}
  void connectUser(const rt::String&, const rt::Ref<mining::Player>&, bool) override {}
  void disconnectUser(const rt::String&) override {}
  rt::String fromUser() const override { return rt::String("bob"); }
};

void BM_HostObjectRequest(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  mining::world::ObjectInfo::loadInfo(rt::make<PebbleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<object id="pebble" health="7"/>)")), rt::String(""))));
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  area->__loadId(9);
  const ev::Users users = rt::make<rt::Array<rt::String>>();
  users->push(rt::String("host"));
  users->push(rt::String("bob"));
  users->push(rt::String("cid"));
  // The joined game's message, as it arrives.
  auto pebble = rt::cast<PebbleInfo>(mining::world::ObjectInfo::get(rt::String("pebble")));
  auto made = pebble->create(rt::Dynamic(32), rt::Dynamic(48));
  std::vector<uint8_t> message;
  const bool framed = Server::frame(rt::make<ev::RequestObject>(area, made), users, 0, message);
  Server::instance = rt::make<Server>();
  Asker bob;
  int64_t requests = 0;
  size_t forwardedBytes = 0;
  if (bench::require(state, framed, "the request was not framed"))
    for (auto _ : state) {
      // As the host takes it: the body inflated, read into a blank event,
      // checked and run for the asking connection.
      const std::vector<uint8_t> body = rt::io::Zlib::inflate(message.data() + 1, message.size() - 1,
                                                              rt::io::Zlib::Format::Zlib, 1 << 20);
      auto e = rt::make<ev::RequestObject>();
      e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(body.data(), body.size())), users);
      if (!e->isValid()) break;
      e->execute(&bob);
      std::vector<uint8_t> copy;
      Server::frame(e, users, 0, copy);
      forwardedBytes = copy.size();
      e->afterForward(&bob);
      ++requests;
    }
  state.counters["us_per_request"] = benchmark::Counter(static_cast<double>(requests) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  const bool done = requests > 0 && bob.answers == requests && forwardedBytes > 0 &&
                    area->objects->objectList->length() == requests;
  bench::require(state, done, "the requests were not answered, forwarded and added");
  // Let the world go: the objects hold their area.
  for (const auto& b : std::vector(area->objects->objectList->items())) area->objects->remove(b);
  mining::world::Object::resetIds();
  Server::instance = nullptr;
  rt::Trace::setFunction(previous);
}

}  // namespace

BENCHMARK(BM_HostObjectRequest);

RT_REGISTER(Pebble, "bench.objectid.Pebble", mining::world::Object)
void Pebble::__reflect(rt::ClassBuilder<Pebble>&) {}
RT_REGISTER(PebbleInfo, "bench.objectid.PebbleInfo", mining::world::ObjectInfo)
void PebbleInfo::__reflect(rt::ClassBuilder<PebbleInfo>&) {}
