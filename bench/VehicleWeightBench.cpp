// The weight of a vehicle whose interior holds 200 objects (crates of weight
// 3 each, and one parked vehicle with cargo of its own), asked again and
// again with nothing changing in between, as the mounted controller asks it
// for its overweight test. Goal: at most 2 us a call (counter
// "us_per_call"). A second run changes the cargo before every call (the
// interior stays as it is), which adds nothing up again either.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Require.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

class Crate : public mining::world::Object {
 public:
  RT_CLASS(Crate)
  Crate() = default;
  int32_t getLayer() override { return 2; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Dynamic getWeight() override { return rt::Dynamic(3); }
};

rt::Ref<orvexfl::IXml> vehicleWeightBenchView(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void BM_VehicleWeight(benchmark::State& state) {
  const bool cargoChanges = state.range(0) != 0;
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto vinfo = rt::make<mining::world::vehicle::VehicleInfo>(
      vehicleWeightBenchView(R"(<vehicle id="hauler" health="10" fuel="10"/>)"));
  auto ore = rt::make<mining::item::ItemInfo>(vehicleWeightBenchView(R"(<item id="bench_ore" weight="2"/>)"));
  auto hauler = rt::cast<mining::world::vehicle::Vehicle>(vinfo->create(rt::Dynamic(0), rt::Dynamic(0)));
  auto hold = rt::make<mining::world::Area>(rt::String());
  hauler->interior = hold;
  auto crateInfo =
      rt::make<mining::world::ObjectInfo>(rt::String("crate"), 10, vehicleWeightBenchView(R"(<object id="crate"/>)"));
  for (int32_t i = 0; i < 199; ++i) {
    auto c = rt::make<Crate>();
    c->info = crateInfo;
    c->xPos = (i % 20) * 16;
    c->yTile = (i / 20) * 16;
    hold->addObject(c);
  }
  auto parked = rt::cast<mining::world::vehicle::Vehicle>(vinfo->create(rt::Dynamic(0), rt::Dynamic(200)));
  parked->inventory->addItems(ore, 5);
  hold->addObject(parked);
  int64_t calls = 0;
  int64_t sum = 0;
  for (auto _ : state) {
    if (cargoChanges) hauler->inventory->addItems(ore, (calls & 1) ? -1 : 1);
    sum += hauler->getWeight().toInt();
    ++calls;
  }
  state.counters["us_per_call"] =
      benchmark::Counter(static_cast<double>(calls) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  const int32_t expected = 199 * 3 + 10;
  bench::require(state, hauler->getWeight().toInt() == expected + (cargoChanges && (calls & 1) ? 2 : 0),
                 "the interior was not weighed");
  benchmark::DoNotOptimize(sum);
  rt::Trace::setFunction(previous);
}

}  // namespace

RT_REGISTER(Crate, "bench.vehicleweight.Crate", mining::world::Object)
void Crate::__reflect(rt::ClassBuilder<Crate>&) {}

BENCHMARK(BM_VehicleWeight)->Arg(0)->Arg(1);
