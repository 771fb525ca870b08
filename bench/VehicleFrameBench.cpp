// One frame of a shown area's vehicles: 100 parked vehicles and one that the
// local player rides and drives to and fro along a floor (contact search,
// fuel per tile, movement, camera), every controller stepped once. Goal: at
// most 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include "GameSession.hpp"
#include "Require.hpp"

#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

// Times a frame in which one ridden vehicle is moved and 101 renderers, its own included, are
// advanced. The tiles, animations and area definition are registered first, then the area is
// filled with vehicles and the last one gets a rider. Vehicle and renderer refer to each other, so
// the frame loop needs only the list of renderers. One lambda serves both the warm-up and the
// timed frames. Teardown takes off the rider and lets go of sprites and area before the session
// ends.
rt::Ref<orvexfl::IXml> vehicleFrameBenchView(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void BM_ShownVehiclesFrame(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no scratch home")) return;
  tiles::Tile::setTile(rt::String("bench_floor"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='bench_floor'/>")));
  tiles::Tile::setTile(rt::String("bench_cart_t"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='bench_cart_t'/>")));
  for (const char* a : {"bench_cart.idle", "bench_cart.empty", "bench_cart.move"})
    tiles::TileAnimation::setAnimation(rt::String(a),
                                       rt::Xml::parseElement(rt::String("<animation count='4' length='2'/>")));
  mining::world::Generate::set(vehicleFrameBenchView("<area id='bench_garage'/>"));
  auto area = rt::make<mining::world::Area>(rt::String("bench_garage"));
  area->init();
  // A cell holds the palette index plus one, since 0 marks an open cell.
  const int32_t floor = area->addTileIndex(rt::String("bench_floor")) + 1;
  for (int x = 0; x < 128; ++x) area->tiles::TileMap::setTile(x, 20, -1, floor);
  auto def = rt::make<mining::world::vehicle::VehicleInfo>(
      vehicleFrameBenchView("<vehicle id='bench_cart' tile='bench_cart_t' health='50' speed='2' fuel='1000000' "
                            "useBatteries='false'/>"));
  std::vector<rt::Ref<mining::world::vehicle::VehicleRenderer>> sprites;
  // The vehicles stand in row 19 (304 / 16), directly above the floor in row 20. `i % 100` puts
  // vehicle 100 at x = 0 again, on the same spot as vehicle 0; columns 0 to 99 stay within the 128
  // floor tiles.
  for (int i = 0; i < 101; ++i) {
    auto v = rt::make<mining::world::vehicle::Vehicle>(rt::Ref<mining::world::ObjectInfo>(def), 16 * (i % 100), 304);
    area->addObject(v);
    auto r = rt::create<mining::world::vehicle::VehicleRenderer>(v);
    v->renderer = r;
    platform::Lib::current()->addChild(r);
    sprites.push_back(r);
  }
  // The last one is ridden by the local player and drives.
  auto type =
      rt::make<mining::PlayerInfo>(vehicleFrameBenchView("<player id='bench_driver' health='20' stamina='30'/>"));
  auto driver = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
  driver->areas = rt::make<mining::world::Areas>();
  session.app->player = driver;
  rt::Ref<mining::world::vehicle::VehicleRenderer> ridden = sprites.back();
  ridden->vehicle->setPlayer(driver);
  ridden->vehicle->fuel = 1000000;
  int32_t dir = 1;
  auto frame = [&] {
    // Back and forth between columns 10 and 90.
    const int32_t x = ridden->vehicle->xPos;
    // Between the two limits `dir` keeps its value, so the vehicle crosses the whole span before
    // it turns. From x = 0 it drives right until x exceeds 1440 (90 * 16), then left until x is
    // below 160.
    if (x > 90 * 16) dir = -1;
    if (x < 10 * 16) dir = 1;
    ridden->move(dir, 0, 1);
    for (const auto& r : sprites) r->advanceFrame(1);
  };
  for (int i = 0; i < 50; ++i) frame();
  // Read after the warm-up, so the check below judges the timed frames alone; a run without
  // iterations passes it.
  const int32_t start = ridden->vehicle->xPos;
  for (auto _ : state) frame();
  bench::require(state, ridden->vehicle->xPos != start || state.iterations() == 0, "the ridden vehicle never moved");
  ridden->vehicle->setPlayer(nullptr);
  for (const auto& r : sprites)
    if (r->get_parent()) r->get_parent()->removeChild(r);
  sprites.clear();
  area = nullptr;
  session.end();
}

BENCHMARK(BM_ShownVehiclesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
