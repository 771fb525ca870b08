// The placement cursor moving over a built-up area: 10,000 moves (free
// movement right and left, one move per iteration) of a structure cursor
// whose rule checks every move, among 200 structures and 500 bushes, blueprints
// and blueprints (goal: at most 50 us a move). The check allocates per move
// (its answer point), never per cell: a 4 x 4 structure's moves (20 cells a
// check) allocate no more than a 1 x 1's (2 cells), at most 4 a move.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/SimpleBuild.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::world::Area;

rt::Ref<orvexfl::IXml> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// A bush of the bush layer, drawn by a plain keyframe sprite.
class Bush : public mining::world::Object {
 public:
  using Object::Object;
  int32_t getLayer() override { return 1; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
};

struct World {
  rt::Ref<Area> area;
  rt::Ref<mining::Player> player;
  rt::Ref<mining::renderer::AreaRenderer> renderer;
};

// An area 800 tiles wide: ground on row 20, a 2 x 2 structure every 4
// columns and the objects standing on row 19. A structure's size and place
// are in pixels (its place is the top of its bottom row).
World build() {
  World w;
  w.area = rt::make<Area>(rt::String(), -1);
  tiles::Tile::setTile(rt::String("dirt"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='dirt'/>")));
  const int32_t dirt = w.area->addTileIndex(rt::String("dirt")) + 1;
  for (int32_t x = 0; x < 800; ++x) w.area->tiles::TileMap::setTile(x, 20, -1, dirt | (dirt << 24));
  auto hut = rt::make<mining::structure::StructureInfo>(view("<structure id='hut' width='32' height='32'/>"));
  for (int32_t i = 0; i < 200; ++i)
    w.area->__addStructure(rt::make<mining::structure::Structure>(hut, i * 64, 19 * 16), true);
  auto bushInfo = rt::make<mining::world::ObjectInfo>(rt::String("bush"), 1, view("<object/>"));
  auto blueprint = rt::make<mining::world::BlueprintInfo>();
  for (int32_t i = 0; i < 500; ++i) {
    rt::Ref<mining::world::Object> o;
    if (i % 5 == 0) {
      auto b = rt::make<mining::world::BlueprintObject>(blueprint, (i * 16) % 6400, 19 * 16);
      b->structure = hut;
      o = b;
    } else {
      o = rt::make<Bush>(bushInfo, (i * 13) % 6400, 19 * 16);
    }
    w.area->addObject(o);
  }
  auto type = rt::make<mining::PlayerInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<player id='hero' health='20'/>")),
                                 rt::String("data/core/")));
  w.player = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(19 * 16));
  w.area->addObject(w.player);
  w.renderer = rt::make<mining::renderer::AreaRenderer>(w.area);
  w.area->renderer = w.renderer;
  return w;
}

// Moves the cursor `moves` times, sweeping right and left over 3,000 pixels.
void sweep(mining::item::BlueprintPos& cursor, int64_t moves, int32_t& dir) {
  for (int64_t i = 0; i < moves; ++i) {
    if (cursor._x >= cursor.sx + cursor.rangeX) dir = -1;
    if (cursor._x <= cursor.sx - cursor.rangeX) dir = 1;
    cursor.barrier = 0;
    cursor.move(dir, 0, 1);
  }
}

rt::Ref<mining::item::BlueprintPos> cursorFor(World& w, const char* structure) {
  auto info = rt::make<mining::structure::StructureInfo>(view(structure));
  auto rule = rt::make<mining::item::SimpleBuild>(w.player, nullptr, nullptr, info, 0, view("<action/>"),
                                                  rt::Dynamic());
  rt::Ref<mining::item::_Action::AbstractBuild> held = rule;
  auto canPlace = rt::nativeFunction([held](rt::Args a) {
    return rt::Dynamic(held->canPlace(true, rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt(), rt::arg(a, 2).toBool()));
  });
  return rt::make<mining::item::BlueprintPos>(w.renderer, tiles::EmptyTile::get(), rt::String("single"), false, 3200,
                                              19 * 16, info->width, info->height, 0.0, 0, canPlace, nullptr,
                                              nullptr, nullptr, true, 1500, 144);
}

// Allocations per move of a cursor for the structure.
double allocationsPerMove(World& w, const char* structure) {
  auto cursor = cursorFor(w, structure);
  int32_t dir = 1;
  sweep(*cursor, 200, dir);
  const int64_t before = bench::allocationCount();
  sweep(*cursor, 2000, dir);
  const double per = static_cast<double>(bench::allocationCount() - before) / 2000;
  platform::display::DisplayObject* c = cursor.get();
  if (c->parentRaw()) w.renderer->removeChild(cursor);
  return per;
}

void BM_BlueprintCursorMove(benchmark::State& state) {
  rt::ClassInfo::resetAllStatics();
  platform::Lib::reset();
  platform::Lib::createStage(256, 144);
  World w = build();
  const double small = allocationsPerMove(w, "<structure id='post' width='16' height='16'/>");
  const double large = allocationsPerMove(w, "<structure id='tower' width='64' height='64'/>");
  // A 1 x 1 check visits 2 cells, a 4 x 4 one 20: what a move allocates
  // (its answer point, the constraint walk) must not grow with them.
  bench::require(state, large <= 4 && large <= small + 1,
                 "a larger footprint allocates more per move: the check allocates per cell");
  auto cursor = cursorFor(w, "<structure id='tent' width='32' height='32'/>");
  int32_t dir = 1;
  int64_t moves = 0;
  bool refusedSeen = false, validSeen = false;
  for (auto _ : state) {
    sweep(*cursor, 1, dir);
    refusedSeen |= !cursor->valid;
    validSeen |= cursor->valid;
    ++moves;
  }
  bench::require(state, refusedSeen && validSeen, "the sweep never met both free and blocked places");
  state.counters["allocs_per_move"] = small;
  state.counters["allocs_per_move_4x4"] = large;
  state.counters["moves"] = static_cast<double>(moves);
  w.renderer->removeChild(cursor);
  cursor = nullptr;
  w = World();
  platform::Lib::reset();
  rt::ClassInfo::resetAllStatics();
}
BENCHMARK(BM_BlueprintCursorMove)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
