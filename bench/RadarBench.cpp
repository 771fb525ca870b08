// The HUD radar in a running game (no GL: the drawing is recorded, not
// rendered).
//
// BM_RadarFrame: one redraw of an orbit radar over an area of 2,000 world
// objects and 300 structures with the local player among them, every one of
// them drawn (the run fails unless all are). Argument 0: the default colour
// rules; goal at most 0.3 ms a frame. Argument 1: "structureId" and
// "objectId" scripts give every colour; goal at most 3 ms a frame. Counter
// `ms_per_frame`.
//
// BM_RadarFirstDraw: an orbit radar of a 400 x 200-tile orbit (325 chunks,
// their front layers half full) put on the HUD: its init builds the tile
// layer, shows every chunk and draws each chunk's 256 dots, then the first
// overlay. Goal at most 15 ms (counter `ms_per_draw`).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/Radar.hpp"
#include "mining/ui/RadarFloorRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Xml.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::ui::Radar;
using mining::world::Area;

rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }
rt::Ref<orvexfl::XmlPath> radarBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(xml(text), rt::String("data/core/"));
}

// A world object drawn as an empty sprite.
class Blip : public mining::world::Object {
 public:
  Blip(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y) : Object(info, x, y) {}
  int32_t getLayer() override { return 2; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
};

// The core data's radar frame.
void registerFrame() {
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
  tiles::Tile::loadTilesheet(rt::String(folder + "radar_tiles.png"), xml("<tilesheet width='96' height='64'/>"),
                             rt::String(folder));
  tiles::Tile::setTile(rt::String("radar.frame"), rt::String(folder),
                       xml("<tile id='radar.frame' sheet='radar_tiles.png'/>"));
  tiles::TileAnimation::setAnimation(rt::String("single"), xml("<animation count='1' length='1'/>"));
}

// A shown area with a planet whose orbit is wide x high tiles, and the local player in it.
struct World {
  rt::Ref<Area> area;
  rt::Ref<mining::Player> player;
};

World world(bench::GameSession& session, int32_t wide, int32_t high) {
  registerFrame();
  World w;
  w.area = rt::make<Area>(rt::String(), -1);
  w.area->savable = false;
  auto planet = rt::make<mining::world::Planet>(rt::EmptyTag{});
  planet->orbit = rt::make<mining::world::Orbit>(rt::EmptyTag{});
  planet->orbit->width = wide;
  planet->orbit->height = high;
  w.area->planet = planet;
  w.area->renderer = rt::make<mining::renderer::AreaRenderer>(w.area);
  auto type = rt::make<mining::PlayerInfo>(radarBenchView("<player id='radar_bench' health='20' stamina='30'/>"));
  w.player = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
  session.app->player = w.player;
  w.area->addObject(w.player);
  return w;
}

rt::Ref<Radar> stage(const std::string& attrs, const rt::Ref<mining::Player>& player) {
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("player"), rt::Dynamic(player));
  rt::Ref<Radar> r = Radar::create(xml("<radar id='bench' tile='radar.frame' padding='4' " + attrs + "/>"), vars);
  orvexfl::Application::instance->container->addChild(r);
  return r;
}

void BM_RadarFrame(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    World w = world(session, 400, 200);
    auto crate = rt::make<mining::world::ObjectInfo>(radarBenchView("<object id='bench_crate'/>"));
    for (int i = 0; i < 2000; ++i)
      w.area->addObject(rt::make<Blip>(crate, 16 * ((i * 37) % 400), 16 * ((i * 11) % 200)));
    auto hut = rt::make<mining::structure::StructureInfo>(
        radarBenchView("<structure id='bench_hut' width='32' height='32'/>"));
    for (int i = 0; i < 300; ++i)
      w.area->addStructure(hut->create(16 * ((i * 53) % 398), 16 * (1 + (i * 7) % 199)), nullptr);
    const bool scripts = state.range(0) == 1;
    rt::Ref<Radar> r = stage(scripts ? "includeTiles='false' structureId='function(s) { return 3; }' "
                                       "objectId='function(o) { return o == player ? 2 : 6; }'"
                                     : "includeTiles='false'",
                             w.player);
    bench::require(state, !scripts || (r->structure && r->object), "the colour scripts gave no functions");
    r->update();
    bench::require(state, r->__drawn >= 2301, "not every structure and object was drawn");
    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      r->update();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++frames;
    }
    state.counters["ms_per_frame"] = frames ? 1000 * seconds / static_cast<double>(frames) : 0;
    orvexfl::OrvexFL::remove(r);
    w.area->renderer = nullptr;
  }
  session.end();
}
BENCHMARK(BM_RadarFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RadarFirstDraw(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    World w = world(session, 400, 200);
    const int32_t dirt = w.area->addTileIndex(rt::String("dirt")) + 1;
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 400; ++x)
        if ((x + y) % 2 == 0) w.area->tiles::TileMap::setTile(x, y, 0, dirt);
    double seconds = 0;
    int64_t draws = 0;
    int32_t chunks = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      rt::Ref<Radar> r = stage("", w.player);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++draws;
      state.PauseTiming();
      chunks = r->tiles ? r->tiles->chunks->size() : 0;
      orvexfl::OrvexFL::remove(r);
      state.ResumeTiming();
    }
    bench::require(state, chunks == 25 * 13, "the tile layer did not show every chunk");
    state.counters["ms_per_draw"] = draws ? 1000 * seconds / static_cast<double>(draws) : 0;
    w.area->renderer = nullptr;
  }
  session.end();
}
BENCHMARK(BM_RadarFirstDraw)->Unit(benchmark::kMillisecond);

}  // namespace
