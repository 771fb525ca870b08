// A ridden vehicle's block and release (`VBlocking`), which its rider's game
// sends whenever the block control changes: each event is given its channel,
// written, read back as the receiving game reads it, checked and replayed
// (the copy's blocking state set). Goal: at most 3 us an event (the counter
// "us_per_event").
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Require.hpp"
#include "mining/network/event/VBlocking.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;

void BM_VehicleBlockEvent(benchmark::State& state) {
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<vehicle id="rover" health="10"/>)")), rt::String("")));
  auto rover = rt::cast<mining::world::vehicle::Vehicle>(info->create(rt::Dynamic(0), rt::Dynamic(0)));
  rover->__loadId(0x103);
  auto users = rt::make<rt::Array<rt::String>>();
  for (const char* n : {"host", "bob", "cid"}) users->push(rt::String(n));
  int64_t events = 0, blocks = 0;
  bool ran = true;
  bool blocking = false;
  for (auto _ : state) {
    blocking = !blocking;
    auto sent = rt::make<ev::VBlocking>(rover, blocking);
    benchmark::DoNotOptimize(sent->getChannel(rt::String("bob"), users));
    auto out = rt::make<rt::io::BytesOutput>();
    sent->write(out, users);
    auto back = rt::make<ev::VBlocking>();
    back->read(rt::make<rt::io::BytesInput>(out->getBytes()), users);
    ran &= back->run(nullptr);
    blocks += rover->blocking == blocking ? 1 : 0;
    ++events;
  }
  state.counters["us_per_event"] =
      benchmark::Counter(static_cast<double>(events) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench::require(state, ran && blocks == events, "the block was not replayed");
  rover->__recycleId();
}

}  // namespace

BENCHMARK(BM_VehicleBlockEvent);
