// One frame of a shown bay's boats: 20 boats on the water of an area on
// screen under a sky with a moving wave layer, one of them ridden by the
// local player and driven to and fro. Every controller takes its frame step
// and then its drawing adjustment after the game's step (water line and
// wave, and for the ridden boat the dismount spot and hint). Goal: at most
// 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Boat.hpp"
#include "mining/world/vehicle/BoatRenderer.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Bitmap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::world::vehicle::Boat;
using mining::world::vehicle::BoatRenderer;

rt::Ref<orvexfl::IXml> boatFrameBenchView(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void BM_ShownBoatsFrame(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no scratch home")) return;
  tiles::Tile::setTile(rt::String("bench_skiff"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='bench_skiff'/>")));
  for (const char* a : {"bench_skiff.idle", "bench_skiff.empty", "bench_skiff.move"})
    tiles::TileAnimation::setAnimation(rt::String(a),
                                       rt::Xml::parseElement(rt::String("<animation count='4' length='2'/>")));
  mining::world::Generate::set(boatFrameBenchView("<area id='bench_bay'/>"));
  auto area = rt::make<mining::world::Area>(rt::String("bench_bay"));
  area->init();
  area->waterLevel = 10;  // boats float in row 9
  auto shown = rt::make<mining::renderer::AreaRenderer>(area);
  area->renderer = shown;
  platform::Lib::current()->addChild(shown->parallax_back);
  platform::Lib::current()->addChild(shown);
  // The sky's wave layer, slid every frame as the game slides it.
  auto sky = rt::make<mining::renderer::Parallax>(rt::EmptyTag{});
  auto waves = rt::make<mining::renderer::Waves>(rt::EmptyTag{});
  waves->waves = rt::make<platform::display::Bitmap>();
  waves->move = 64;
  waves->wave_height = 6;
  sky->waves = waves;
  mining::renderer::Parallax::instance = sky;

  auto def = rt::make<mining::world::vehicle::VehicleInfo>(boatFrameBenchView(
      "<vehicle id='bench_skiff' type='Boat' tile='bench_skiff' width='32' height='16' health='50' "
      "speed='2' fuel='1000000' useBatteries='false' waterLine='22'><player x='4' y='-6'/></vehicle>"));
  auto type = rt::make<mining::PlayerInfo>(boatFrameBenchView("<player id='bench_sailor' health='20' stamina='30'/>"));
  auto sailor = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
  sailor->areas = rt::make<mining::world::Areas>();
  session.app->player = sailor;
  // 19 parked in a row, the ridden one beyond them.
  std::vector<rt::Ref<BoatRenderer>> sprites;
  for (int i = 0; i < 20; ++i) {
    auto b = rt::make<Boat>(rt::Ref<mining::world::ObjectInfo>(def), i < 19 ? 32 * i : 50 * 16, 9 * 16);
    if (i == 19) {
      b->setPlayer(sailor);
      b->fuel = 1000000;
    }
    area->addObject(b);  // the shown area makes the controller
    sprites.push_back(rt::as<BoatRenderer>(b->renderer));
    if (!bench::require(state, sprites.back() && sprites.back()->get_stage(), "a boat was not shown")) return;
  }
  rt::Ref<BoatRenderer> ridden = sprites.back();
  int32_t dir = 1;
  double slide = 0;
  auto frame = [&] {
    // Back and forth between columns 45 and 75.
    const int32_t x = ridden->vehicle->xPos;
    if (x > 75 * 16) dir = -1;
    if (x < 45 * 16) dir = 1;
    ridden->move(dir, 0, 1);
    for (const auto& r : sprites) r->advanceFrame(1);
    slide += 0.25;
    if (slide >= waves->move) slide -= waves->move;
    waves->set_x(slide);
    for (const auto& r : sprites) r->handle_frame(nullptr);
  };
  for (int i = 0; i < 50; ++i) frame();
  const int32_t start = ridden->vehicle->xPos;
  for (auto _ : state) frame();
  bench::require(state, ridden->vehicle->xPos != start || state.iterations() == 0, "the ridden boat never moved");
  ridden->vehicle->setPlayer(nullptr);
  for (const auto& r : sprites)
    if (r->get_parent()) r->get_parent()->removeChild(r);
  sprites.clear();
  mining::renderer::Parallax::instance = nullptr;
  if (shown->get_parent()) shown->get_parent()->removeChild(shown);
  if (shown->parallax_back->get_parent()) shown->parallax_back->get_parent()->removeChild(shown->parallax_back);
  area->renderer = nullptr;
  shown = nullptr;
  area = nullptr;
  session.end();
}

BENCHMARK(BM_ShownBoatsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
