// A digger driving through a 256 x 256 cave without digging: 10,000 steps of
// one pixel along winding tunnels, each step asking what a driven step asks
// of the vehicle's rules: the move itself (re-filing, the draw offset, the
// "positionChanged" hooks), the gravity test of its cell, whether it flies,
// the contact of every cell the step's box meets, and the overlap check.
// Goal: at most 5 us a step ("us_per_step") and no allocation
// ("allocs_per_step").
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

constexpr int32_t kSize = 256;
constexpr int32_t kSteps = 10000;

rt::Ref<orvexfl::IXml> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// Rock everywhere, with a tunnel (back wall only) every eighth row, two
// cells high, and a shaft joining each tunnel to the next at alternating ends.
rt::Ref<mining::world::Area> cave() {
  for (const char* id : {"dirt", "stone"})
    if (!tiles::Tile::exists(rt::String(id)))
      tiles::Tile::setTile(rt::String(id), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
  auto area = rt::make<mining::world::Area>(rt::String());
  const int32_t dirt = area->addTileIndex(rt::String("dirt")) + 1;
  const int32_t stone = area->addTileIndex(rt::String("stone")) + 1;
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) {
      const bool tunnel = y % 8 == 5 || y % 8 == 6;
      const bool shaft = (y / 8) % 2 == 0 ? x == kSize - 2 : x == 1;
      const bool open = (tunnel && x > 0 && x < kSize - 1) || (shaft && y % 8 != 0);
      area->tiles::TileMap::setTile(x, y, -1, (open ? 0 : dirt) | (stone << 24));
    }
  return area;
}

void BM_VehicleDrive(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto area = cave();
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(view(R"(<vehicle id="digger" health="50"/>)"));
  auto v = rt::make<mining::world::vehicle::Vehicle>(info);
  area->addObject(v);
  v->setPosition(16, 6 * 16);
  int64_t contacts = 0;
  auto report = rt::fn([&contacts](rt::Dynamic, rt::Dynamic) { ++contacts; });
  int32_t dir = 1;
  int64_t steps = 0, allocations = 0, flying = 0;
  for (auto _ : state) {
    const int64_t before = bench::allocationCount();
    for (int32_t i = 0; i < kSteps; ++i) {
      int32_t x = v->xPos + dir;
      if (x < 16 || x > (kSize - 2) * 16) {
        dir = -dir;
        x = v->xPos + dir;
      }
      v->setPosition(x, v->yTile);
      const int32_t col = (v->xPos + 8) >> 4, row = (v->yTile + 8) >> 4;
      if (!v->canEnterTile(col, row)) ++flying;
      if (v->isFlying(v->xPos, v->yTile)) ++flying;
      const int32_t c0 = (dir > 0 ? v->xPos + v->_width : v->xPos - 1) >> 4;
      for (int32_t r = (v->yTop() >> 4); r <= (v->yTile >> 4); ++r) v->hitTile(1, report, row, c0, r);
      v->_objectOverlapCheck(v->xPos, v->yTop());
    }
    allocations += bench::allocationCount() - before;
    steps += kSteps;
  }
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(steps) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0;
  bench::require(state, steps > 0 && v->getArea(), "the digger did not drive");
  benchmark::DoNotOptimize(contacts);
  benchmark::DoNotOptimize(flying);
  rt::Trace::setFunction(previous);
}

}  // namespace

BENCHMARK(BM_VehicleDrive)->Unit(benchmark::kMillisecond);
