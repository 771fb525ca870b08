// The object events a session carries most often, each written, read back
// as the receiving game reads it, checked and replayed, one after another.
//
// BM_VehicleFuelEvent: a vehicle's tank as it stands (`RefuelObject`), sent
// for every tile a driven vehicle pays for; the replay stores the amount and
// reports the change ("update_fuel"). Goal: at most 3 us an event (the
// counter "us_per_event").
//
// BM_PlayedAnimationEvent: an animation an object played (`OPlayEvent`),
// replayed on an object that plays it at once and hands its completion back.
// Goal: at most 3 us an event (the counter "us_per_event").
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Require.hpp"
#include "mining/network/event/OPlayEvent.hpp"
#include "mining/network/event/RefuelObject.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;

class Dancer : public mining::world::Object {
 public:
  RT_CLASS(Dancer)
  Dancer() = default;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

rt::Ref<orvexfl::IXml> objectStateEventsBenchView(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// Writes the event, reads it into a blank of its class and runs it as a
// received one: whether it ran.
template <class E>
bool roundTrip(const rt::Ref<E>& sent, const ev::Users& users) {
  auto out = rt::make<rt::io::BytesOutput>();
  sent->write(out, users);
  auto back = rt::make<E>();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), users);
  return back->run(nullptr);
}

void BM_VehicleFuelEvent(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(
      objectStateEventsBenchView(R"(<vehicle id="rover" health="10" fuel="1000"/>)"));
  auto rover = rt::cast<mining::world::vehicle::Vehicle>(info->create(rt::Dynamic(0), rt::Dynamic(0)));
  rover->__loadId(0x101);
  int64_t changes = 0;
  rover->addEventListener(mining::world::vehicle::Vehicle::UPDATE_FUEL, rt::nativeFunction([&](rt::Args) {
                            ++changes;
                            return rt::Dynamic();
                          }));
  const ev::Users users = rt::make<rt::Array<rt::String>>();
  int64_t events = 0;
  bool ran = true;
  for (auto _ : state) {
    // The sender's tank one unit lower than the copy's each time.
    rover->fuel = 500;
    auto sent = rt::make<ev::RefuelObject>(rover, -1);
    sent->fuel = 499;
    ran &= roundTrip(sent, users);
    ++events;
  }
  state.counters["us_per_event"] =
      benchmark::Counter(static_cast<double>(events) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench::require(state, ran && changes == events && rover->fuel == 499, "the fuel was not replayed");
  rover->__recycleId();
  rt::Trace::setFunction(previous);
}

void BM_PlayedAnimationEvent(benchmark::State& state) {
  auto dancer = rt::make<Dancer>();
  dancer->info = rt::make<mining::world::ObjectInfo>(rt::String("dancer"), 10,
                                                     objectStateEventsBenchView(R"(<object id="dancer"/>)"));
  dancer->__loadId(0x102);
  const ev::Users users = rt::make<rt::Array<rt::String>>();
  const rt::String name("wave");
  int64_t events = 0;
  bool ran = true;
  for (auto _ : state) {
    ran &= roundTrip(rt::make<ev::OPlayEvent>(dancer, name), users);
    ++events;
  }
  state.counters["us_per_event"] =
      benchmark::Counter(static_cast<double>(events) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench::require(state, ran && events > 0, "the animation was not replayed");
  dancer->__recycleId();
}

}  // namespace

RT_REGISTER(Dancer, "bench.objectstate.Dancer", mining::world::Object)
void Dancer::__reflect(rt::ClassBuilder<Dancer>&) {}

BENCHMARK(BM_VehicleFuelEvent);
BENCHMARK(BM_PlayedAnimationEvent);
