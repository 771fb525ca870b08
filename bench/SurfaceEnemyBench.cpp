// Surface enemies at work: 100 walkers with their sprites among 500 objects
// in an area of 256 x 128 tiles (eight floors of ground), every walker's
// frame step run once a frame by hand: the forward search, the target
// search, the run and the engine's own step. The other objects are 200
// stationary enemies without sprites (they block the walkers) and 200
// objects that block nothing. Goal: at most 2 ms a frame (the counter
// "ms_per_frame").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

// Scenery that takes part in the object count and the searches but never blocks a walker.
class Pebble : public mining::world::Object {
 public:
  RT_CLASS(Pebble)
  Pebble() = default;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

rt::Ref<orvexfl::IXml> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// Eight floors of 16 rows fill the 128 rows, the last floor lying on row 127.
constexpr int32_t kT = 16, kWidth = 256, kHeight = 128, kFloors = 8;

void BM_SurfaceEnemies(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  {
    for (const char* name : {"bench_bug", "bench_dirt"})
      tiles::Tile::setTile(rt::String(name), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + name + "'/>")));
    // Animations are keyed by tile name, a dot and the state, and are set before the first sprite
    // is made.
    for (const char* s : {"idle", "walk", "hover", "fly", "hit", "attack"})
      tiles::TileAnimation::setAnimation(rt::String(std::string("bench_bug.") + s),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
    auto area = rt::make<mining::world::Area>(rt::String());
    // The cell value is the tile index plus one, placed in the low bits and again from bit 24 up:
    // a value of 1 gives 0x01000001. The qualified setTile call below runs TileMap's own version,
    // even if Area overrides it.
    const int32_t dirt = area->addTileIndex(rt::String("bench_dirt")) + 1;
    // A floor every 16 rows; the walkers walk on row 16 * f + 14.
    for (int32_t f = 0; f < kFloors; ++f)
      for (int32_t x = 0; x < kWidth; ++x) area->tiles::TileMap::setTile(x, 16 * f + 15, -1, dirt | (dirt << 24));
    auto walkerDef = rt::make<mining::enemy::EnemyInfo>(
        view("<enemy id='bench_bug' type='surface' tile='bench_bug' health='20' width='16' height='16' "
             "speed='0.8' range='8'><attack range='1' cooldown='30'/></enemy>"));
    auto rockDef = rt::make<mining::enemy::EnemyInfo>(
        view("<enemy id='bench_rock' type='surface' tile='bench_bug' health='20' width='16' height='16' speed='0'/>"));
    auto pebbleDef = rt::make<mining::world::ObjectInfo>(rt::String("pebble"), 1, view("<object id='pebble'/>"));
    std::vector<rt::Ref<mining::enemy::SurfaceRenderer>> walkers;
    for (int32_t i = 0; i < 100; ++i) {
      // Each group of eight walkers puts one on every floor, 20 tiles further on than the last
      // group and shifted 3 tiles per floor. Walker 10 gets floor 2, column 20 + 6 + 2 = 28, row
      // 46.
      const int32_t f = i % kFloors, x = ((i / kFloors) * 20 + 3 * f) % (kWidth - 4) + 2;
      auto e = rt::make<mining::enemy::Surface>(walkerDef, x * kT, (16 * f + 14) * kT);
      area->addObject(e);
      auto r = rt::create<mining::enemy::SurfaceRenderer>(rt::Ref<mining::enemy::Enemy>(e));
      e->renderer = r;
      // Odd walkers are mirrored, so half the sprites face the other way.
      if (i % 2) r->set_scaleX(-1);
      // The check after the loop compares runDist with this same 1000, so the two numbers must
      // change together.
      r->doRun(1000, nullptr);
      walkers.push_back(r);
    }
    for (int32_t i = 0; i < 200; ++i) {
      // 25 rocks per floor, ten tiles apart from column 7 to 247, on the row the walkers use, so
      // they stand in the way.
      const int32_t f = i % kFloors, x = ((i / kFloors) * 10 + 7) % kWidth;
      area->addObject(rt::make<mining::enemy::Surface>(rockDef, x * kT, (16 * f + 14) * kT));
    }
    for (int32_t i = 0; i < 200; ++i) {
      auto p = rt::make<Pebble>();
      p->info = pebbleDef;
      // 37 shares no factor with 256, so the 200 pebbles fall on 200 different columns; pebble 7
      // lands on column 259 - 256 = 3.
      p->xPos = ((i * 37) % kWidth) * kT;
      p->yTile = ((i % kFloors) * 16 + 14) * kT;
      area->addObject(p);
    }
    bench::require(state, area->objects->objectList->length() == 500, "not 500 objects");
    int64_t frames = 0;
    for (auto _ : state) {
      // Only the 100 walkers are stepped; rocks and pebbles add cost just through the walkers'
      // searches.
      for (const auto& r : walkers) r->advanceFrame(1);
      ++frames;
    }
    // An inverted rate is seconds divided by the value. 500 frames in one second give a value of
    // 0.5 and so 2 ms per frame.
    state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(frames) * 1e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    int32_t moved = 0;
    // Counts walkers whose run has changed since setup, which shows that the loop did real
    // stepping.
    for (const auto& r : walkers) moved += r->partial != 0 || r->runDist != 1000;
    bench::require(state, moved > 0, "no walker stepped");
    // Walker and sprite refer to each other, so the link is cut from the walker's side before the
    // area is emptied.
    for (const auto& r : walkers) r->enemy->renderer = nullptr;
    area->removeObjectsInLayer();
  }
  // The inner block has closed by now, so its references to the area, walkers and sprites are gone
  // before the session ends.
  session.end();
}

}  // namespace

// Registers the class under a qualified name with Object as its base; the empty __reflect adds no
// members.
RT_REGISTER(Pebble, "bench.surface.Pebble", mining::world::Object)
void Pebble::__reflect(rt::ClassBuilder<Pebble>&) {}

BENCHMARK(BM_SurfaceEnemies)->Unit(benchmark::kMillisecond);
