#include "mining/world/Area.hpp"

#include <unordered_set>

#include "mining/effects/Fishing.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/network/Client.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/AreaCodec.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/common/DequeueOf.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

// ==== definition ====
bool Area::__WRITE_IDS = false;
bool Area::MINE_WALKWAYS = true;

Area::Area(const rt::String& areaId, int32_t loop) : id(areaId) {
  structures = rt::make<orvex::pack::AABBObjectList>(loop);
  objects = rt::make<ObjectLayer>(rt::Ref<Area>(this), loop);
  if (!id.isNull()) spawner = rt::make<enemy::EnemySpawnerHandler>(rt::Ref<Area>(this));
  projectiles = rt::make<rt::Array<rt::Ref<Projectile>>>();
  lights = rt::make<orvex::pack::AABBObjectList>(loop);
  // Until the id pool numbers areas, every new area takes the next number.
  __id = __current_id++;
  if (!__areas) __areas = rt::make<rt::IntMap<rt::Ref<Area>>>();
  __areas->set(__id, rt::Ref<Area>(this));
}

Area::~Area() = default;

rt::String Area::get_name() {
  if (!__name.isNull() || !vehicle) return __name;
  rt::Dynamic n = rt::Reflect::callField(rt::Dynamic(vehicle), rt::Atom("getName"), {});
  return n.isNull() ? rt::String() : n.toString();
}

rt::Dynamic Area::get_vehicle() const { return rt::Dynamic(vehicle); }

void Area::set_vehicle(const rt::Dynamic& v) { vehicle = v.as<RideableObject>(); }
// ==== end definition ====

// ==== lifecycle ====
// ==== end lifecycle ====

// ==== record ====
rt::Ref<AreaCodec> Area::codec;

void Area::write(const rt::Ref<rt::io::Output>& out) {
  if (!codec) rt::throwString(kNoCodec);
  codec->write(rt::Ref<Area>(this), out);
}

rt::Ref<Area> Area::readArea(const rt::String& areaId, const rt::Ref<rt::io::Input>& in,
                             const rt::Ref<rt::Object>& vehicle, int32_t version) {
  if (!codec) rt::throwString(kNoCodec);
  return codec->readArea(areaId, in, vehicle, version);
}
// ==== end record ====

// ==== id-pool ====
rt::Ref<rt::IntMap<rt::Ref<Area>>> Area::__areas;
int32_t Area::__current_id = 0;
rt::Ref<rt::EventDispatcher> Area::__area_ids;

rt::Ref<Area> Area::byNumericId(int32_t numericId) {
  return __areas && __areas->exists(numericId) ? __areas->get(numericId) : rt::Ref<Area>();
}

void Area::reset() {
  __areas = nullptr;
  __current_id = 0;
}
// ==== end id-pool ====

// ==== connections ====
// ==== end connections ====

// ==== tiles ====
// ==== end tiles ====

// ==== special-tiles ====
// ==== end special-tiles ====

// ==== digging ====
// ==== end digging ====

// ==== water ====
namespace {

// Holds the local-action flag at a value for a scope and puts back the value it
// had, also when the scope is left by a throw.
class ActionKeyScope {
 public:
  explicit ActionKeyScope(bool value) : was_(orvexfl::TouchAdapter::__is_action_key) {
    orvexfl::TouchAdapter::__is_action_key = value;
  }
  ~ActionKeyScope() { orvexfl::TouchAdapter::__is_action_key = was_; }
  ActionKeyScope(const ActionKeyScope&) = delete;
  ActionKeyScope& operator=(const ActionKeyScope&) = delete;

 private:
  bool was_;
};

}  // namespace

int32_t Area::waterLoopWidth() const { return objects ? objects->loop : -1; }

// placeholder until loop lands: the same single fold as `__loopX`.
int32_t Area::waterFoldX(int32_t x) const {
  const int32_t l = waterLoopWidth();
  if (l <= 0) return x;
  if (x < 0) return x + l;
  if (x >= l) return x - l;
  return x;
}

// placeholder until tiles lands: cells are written with the tile map's own
// setter; the area's setter (events, seam copies) takes over once it exists.
void Area::waterWrite(int32_t x, int32_t y, int32_t layer, int32_t value) {
  tiles::TileMap::setTile(x, y, layer, value);
}

void Area::waterSyncIndex() {
  const void* now = openTiles.get();
  const size_t size = openTiles ? openTiles->items().size() : 0;
  if (now == waterIndexOf_ && size == waterIndexSize_) return;
  waterIndex_.clear();
  waterIndexOf_ = now;
  waterIndexSize_ = size;
  if (!openTiles) return;
  for (const auto& n : openTiles->items())
    if (n) ++waterIndex_[waterCellKey(n->x, n->y)];
}

void Area::waterIndexAdd(int32_t x, int32_t y) {
  ++waterIndex_[waterCellKey(x, y)];
  waterIndexSize_ = openTiles->items().size();
}

void Area::waterIndexRemove(int32_t x, int32_t y) {
  auto it = waterIndex_.find(waterCellKey(x, y));
  if (it != waterIndex_.end() && --it->second <= 0) waterIndex_.erase(it);
  waterIndexSize_ = openTiles->items().size();
}

bool Area::isOpenWater(int32_t x, int32_t y) const {
  if (y < waterLevel) return false;
  const int32_t c = cellAt(x, y);
  return (c & 0xFF) == 0 && ((c >> 24) & 0xFF) == 0;
}

bool Area::isWater(int32_t x, int32_t y) const {
  return isOpenWater(x, y) || (waterFlags(x, y) & FLAG_WATER) != 0;
}

bool Area::isTrueWater(int32_t x, int32_t y) const {
  return isOpenWater(x, y) || (waterFlags(x, y) & FLAG_TRUE_WATER) != 0;
}

int32_t Area::getWaterDepth(int32_t x, int32_t y) const {
  if (!isWater(x, y)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(waterLevel));
}

bool Area::isWaterBlock(int32_t x, int32_t y) const { return (waterFlags(x, y) & FLAG_WATER_BLOCK) != 0; }

bool Area::isSurrounded(int32_t x0, int32_t x1, int32_t y) const {
  auto wall = [this](int32_t x, int32_t yy) { return waterHasFront(x, yy) || isWaterBlock(x, yy); };
  return wall(x0, y) && wall(x1, y);
}

void Area::setWater(int32_t x, int32_t y) {
  if (!floor->findChunk(x >> 4, y >> 4)) return;
  if (!waterHasBack(x, y)) return;
  const int32_t b = waterFlags(x, y);
  if ((b & (FLAG_WATER | FLAG_TRUE_WATER)) == (FLAG_WATER | FLAG_TRUE_WATER)) return;
  waterWriteFlags(x, y, b | FLAG_WATER | FLAG_TRUE_WATER);
  addAdjacentOpen(x, y);
  addToOpen(x, y);
}

void Area::removeWater(int32_t x, int32_t y) {
  const int32_t b = waterFlags(x, y);
  if ((b & FLAG_WATER) == 0) return;
  waterWriteFlags(x, y, b & ~(FLAG_WATER | FLAG_TRUE_WATER));
  if (openTiles) {
    waterSyncIndex();
    if (waterIndex_.count(waterCellKey(x, y))) {
      auto& v = openTiles->items();
      for (size_t i = 0; i < v.size(); ++i)
        if (v[i] && v[i]->x == x && v[i]->y == y) {
          v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
          waterIndexRemove(x, y);
          break;
        }
    }
  }
  addAdjacentOpen(x, y);
}

void Area::removeWaterLater(int32_t x, int32_t y) {
  const int32_t b = waterFlags(x, y);
  if ((b & FLAG_TRUE_WATER) == 0) return;
  waterWriteFlags(x, y, b & ~FLAG_TRUE_WATER);
  addToOpen(x, y);
  addAdjacentOpen(x, y);
}

void Area::removeWaterTile(int32_t x, int32_t y) {
  removeWater(x, y);
  addAdjacentOpen(x, y);
}

void Area::setWaterBlock(int32_t x, int32_t y) {
  waterWriteFlags(x, y, waterFlags(x, y) | FLAG_WATER_BLOCK);
  removeWater(x, y);
}

void Area::removeWaterBlock(int32_t x, int32_t y) {
  waterWriteFlags(x, y, waterFlags(x, y) & ~FLAG_WATER_BLOCK);
  removeWater(x, y);
  addAdjacentOpen(x, y);
}

void Area::addToOpen(int32_t x, int32_t y, bool force) {
  // Width 0 does not loop, so only a positive width bounds the columns.
  const int32_t l = waterLoopWidth();
  if (l > 0 && (x < 0 || x >= l)) return;
  if (!openTiles) {
    openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
    openTiles->push(rt::make<orvex::common::Node>(x, y));
    waterSyncIndex();
    return;
  }
  waterSyncIndex();
  if (!force && waterIndex_.count(waterCellKey(x, y))) return;
  openTiles->push(rt::make<orvex::common::Node>(x, y));
  waterIndexAdd(x, y);
}

bool Area::hasOpenTile(int32_t x, int32_t y) {
  if (!openTiles) return false;
  waterSyncIndex();
  return waterIndex_.count(waterCellKey(x, y)) != 0;
}

void Area::addAdjacentOpen(int32_t x, int32_t y) {
  const int32_t left = waterFoldX(x - 1), right = waterFoldX(x + 1);
  if (isTrueWater(x, y - 1)) addToOpen(x, y - 1);
  if (isTrueWater(left, y)) addToOpen(left, y);
  if (isTrueWater(right, y)) addToOpen(right, y);
  if (isTrueWater(x, y + 1)) addToOpen(x, y + 1);
}

bool Area::__flood(int32_t x, int32_t y) {
  const int32_t c = cellAt(x, y);
  if ((c & 0xFF) != 0) return false;
  if ((((c >> 16) & 0xFF) & (FLAG_TRUE_WATER | FLAG_WATER_BLOCK)) != 0) return false;
  return y < waterLevel || ((c >> 24) & 0xFF) != 0;
}

void Area::flood() {
  rt::Ref<rt::Array<rt::Ref<orvex::common::Node>>> o = std::move(openTiles);
  openTiles = nullptr;
  if (!o) return;
  if (network::Client::instance) return;
  ActionKeyScope actionKey(true);
  // Nodes queued meanwhile go to a new frontier, never to `o`.
  for (size_t i = 0; i < o->items().size(); ++i) {
    const orvex::common::Node* p = o->items()[i].get();
    if (!p) continue;
    const int32_t x = p->x, y = p->y;
    if (!isTrueWater(x, y)) {
      removeWater(x, y);
      continue;
    }
    if (__flood(x, y + 1)) {
      removeWaterLater(x, y);
      setWater(x, y + 1);
      continue;
    }
    const bool above = isWater(x, y - 1);
    const int32_t left = waterFoldX(x - 1), right = waterFoldX(x + 1);
    if ((above || isWater(right, y)) && __flood(left, y)) {
      removeWaterLater(x, y);
      setWater(left, y);
    }
    if ((above || isWater(left, y)) && __flood(right, y)) {
      removeWaterLater(x, y);
      setWater(right, y);
    }
    if (!isWater(x, y - 1) && !isWater(left, y) && !isWater(right, y) && !isSurrounded(left, right, y))
      removeWaterLater(x, y);
  }
}

void Area::floodFill(int32_t x, int32_t y, int32_t layer, int32_t tile, int32_t maxDepth) {
  std::unordered_set<int32_t> visited;
  std::vector<rt::Ref<orvex::common::Node>> stack;
  auto push = [&](int32_t cx, int32_t cy, int32_t depth) {
    if (waterFillCell(cx, cy, layer, tile)) stack.push_back(rt::make<orvex::common::Node>(cx, cy, nullptr, depth));
  };
  push(x, y, 0);
  while (!stack.empty()) {
    rt::Ref<orvex::common::Node> n = std::move(stack.back());
    stack.pop_back();
    if (n->depth > maxDepth) continue;
    if (!visited.insert(walkKey(n->x, n->y)).second) continue;
    const int32_t d = n->depth + 1;
    push(n->x - 1, n->y, d);
    push(n->x, n->y - 1, d);
    push(n->x + 1, n->y, d);
    push(n->x, n->y + 1, d);
  }
}

bool Area::waterFillCell(int32_t x, int32_t y, int32_t layer, int32_t tile) {
  if (waterHasFront(x, y) || waterHasBack(x, y)) return false;
  waterWrite(x, y, layer, tile);
  return true;
}

void Area::insertFill(const rt::Dynamic& list, int32_t x, int32_t y, int32_t layer, int32_t tile, int32_t depth) {
  auto* nodes = dynamic_cast<rt::Array<rt::Ref<orvex::common::Node>>*>(list.object());
  auto* values = nodes ? nullptr : dynamic_cast<rt::Array<rt::Dynamic>*>(list.object());
  if (!nodes && !values) rt::throwString("Null Object Reference");
  if (!waterFillCell(x, y, layer, tile)) return;
  auto node = rt::make<orvex::common::Node>(x, y, nullptr, depth);
  if (nodes)
    nodes->push(node);
  else
    values->push(rt::Dynamic(node));
}

void Area::insertNode(const rt::Ref<orvex::common::Dequeue>& queue, int32_t x, int32_t y,
                      const rt::Ref<orvex::common::Node>& parent, const rt::Ref<rt::MapBase>& visited) {
  if (!queue || !visited) rt::throwString("Null Object Reference");
  const rt::Dynamic k(walkKey(x, y));
  if (visited->existsDyn(k)) return;
  visited->setDyn(k, rt::Dynamic(true));
  if (waterHasFront(x, y) || waterHasBack(x, y)) waterWriteFlags(x, y, waterFlags(x, y) | FLAG_LIT);
  queue->push(rt::Dynamic(rt::make<orvex::common::Node>(x, y, parent)));
}

void Area::updateChunks(int32_t version) {
  // The scan writes cells, and in a looping area a write may add seam chunks
  // to the map: walk a copy of the chunk list.
  std::vector<rt::Ref<tiles::Chunk>> chunks;
  for (const auto& e : *floor->chunks)
    if (e.value) chunks.push_back(e.value);
  for (const auto& c : chunks) updateChunk(c, version);
}

void Area::updateChunk(const rt::Ref<tiles::Chunk>& chunk, int32_t version) {
  if (!chunk) rt::throwString("Null Object Reference");
  for (int32_t row = 0; row < 16; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      const int32_t n = row * 16 + col;
      const int32_t c = chunk->cell(n);
      const int32_t f = (c >> 16) & 0xFF;
      const int32_t wx = 16 * chunk->x + col, wy = 16 * chunk->y + row;
      if (version < 42) {
        const int32_t nf = f == 0xFF ? 0 : FLAG_LIT;
        const int32_t now = static_cast<int32_t>((static_cast<uint32_t>(c) & ~0xFF0000u) |
                                                 (static_cast<uint32_t>(nf) << 16));
        if (now != c) {
          auto& cells = chunk->tiles->items();
          if (cells.size() < static_cast<size_t>(tiles::Chunk::CELLS)) cells.resize(tiles::Chunk::CELLS);
          cells[static_cast<size_t>(n)] = now;
        }
        continue;
      }
      if (f & FLAG_WATER) {
        waterWriteFlags(wx, wy, f | FLAG_TRUE_WATER);
        if (!(isWater(wx, wy + 1) && isWater(wx - 1, wy) && isWater(wx + 1, wy))) addToOpen(wx, wy, true);
        continue;
      }
      if (((c >> 24) & 0xFF) == 0 || (c & 0xFF) != 0) continue;
      if (isOpenWater(wx - 1, wy)) addToOpen(wx - 1, wy);
      if (isOpenWater(wx + 1, wy)) addToOpen(wx + 1, wy);
      if (isOpenWater(wx, wy - 1)) addToOpen(wx, wy - 1);
    }
}

int32_t Area::isFishable(int32_t x, int32_t y) {
  if (waterHasFront(x, y)) return -1;
  if (!isWater(x, y + 1)) return 0;
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (def && orvex::common::iteratorHasNext(def->elementsNamed(rt::String("fishing")))) return 1;
  return effects::Fishing::hasDefault() ? 1 : 0;
}
// ==== end water ====

// ==== light-tiles ====
bool Area::isLit(int32_t x, int32_t y) const { return (waterFlags(x, y) & FLAG_LIT) != 0; }

void Area::setLit(int32_t x, int32_t y) { waterWriteFlags(x, y, waterFlags(x, y) | FLAG_LIT); }

void Area::setUnlit(int32_t x, int32_t y) { waterWriteFlags(x, y, waterFlags(x, y) & ~FLAG_LIT); }

void Area::setLightTile(int32_t x, int32_t y) {
  if (waterHasFront(x, y) || waterHasBack(x, y)) setLit(x, y);
}

void Area::lightTiles(int32_t x, int32_t y, int32_t r, int32_t w, int32_t h) {
  if (r < 1) return;
  std::unordered_set<int32_t> visited;
  orvex::common::DequeueOf<rt::Ref<orvex::common::Node>> queue;
  auto visit = [&](int32_t cx, int32_t cy, const rt::Ref<orvex::common::Node>& parent) {
    if (!visited.insert(walkKey(cx, cy)).second) return;
    setLightTile(cx, cy);
    queue.push(rt::make<orvex::common::Node>(cx, cy, parent));
  };
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) visit(x + j, y + i, nullptr);
  while (!queue.isEmpty()) {
    rt::Ref<orvex::common::Node> n = queue.shift();
    if (n->depth >= r - 1) return;
    visit(n->x + 1, n->y, n);
    visit(n->x - 1, n->y, n);
    visit(n->x, n->y + 1, n);
    visit(n->x, n->y - 1, n);
  }
}

bool Area::showLightTiles() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def) return true;
  rt::String v = def->get(rt::String("lightTiles"));
  return v.isNull() || v != rt::String("false");
}

double Area::getBackDarkness() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def || !def->exists(rt::String("backDarkness"))) return 0.5;
  return rt::Std::parseFloat(def->get(rt::String("backDarkness")));
}
// ==== end light-tiles ====

// ==== lights ====
// ==== end lights ====

// ==== people ====
// ==== end people ====

// ==== flags ====
// ==== end flags ====

// ==== power ====
// ==== end power ====

// ==== loop ====
// ==== end loop ====

// ==== structures ====
// ==== end structures ====

// ==== objects ====
// ==== end objects ====

}  // namespace mining::world

RT_REGISTER(mining::world::Area, "com.tamsinvoll.mining.world.Area", tiles::TileMap)
void mining::world::Area::__reflect(rt::ClassBuilder<mining::world::Area>& b) {
  using A = mining::world::Area;
  // ==== reflect definition ====
  b.ctor<rt::String, int32_t>()
      .field("id", &A::id)
      .field("structures", &A::structures)
      .field("objects", &A::objects)
      .field("spawner", &A::spawner)
      .field("projectiles", &A::projectiles)
      .field("runInit", &A::runInit)
      .field("__name", &A::__name)
      .field("external", &A::external)
      .field("lights", &A::lights)
      .field("openTiles", &A::openTiles)
      .field("waterLevel", &A::waterLevel)
      .field("left", &A::left)
      .field("right", &A::right)
      .field("vehicle", &A::vehicle)
      .field("up", &A::up)
      .field("down", &A::down)
      .field("planet", &A::planet)
      .field("hasO2", &A::hasO2)
      .field("tidallyLocked", &A::tidallyLocked)
      .field("hasO2Func", &A::hasO2Func)
      .field("definedWidth", &A::definedWidth)
      .field("renderer", &A::renderer)
      .field("isInit", &A::isInit)
      .field("flood_time", &A::flood_time)
      .field("dronePlayers", &A::dronePlayers)
      .field("temporaryTime", &A::temporaryTime)
      .field("dropoff", &A::dropoff)
      .field("vars", &A::vars)
      .field("generateO2", &A::generateO2)
      .field("__id", &A::__id)
      .field("savable", &A::savable)
      .staticField("__WRITE_IDS", &A::__WRITE_IDS)
      .staticField("MINE_WALKWAYS", &A::MINE_WALKWAYS)
      .method("get_name", &A::get_name);
  // ==== end reflect definition ====
  // ==== reflect lifecycle ====
  // ==== end reflect lifecycle ====
  // ==== reflect record ====
  b.method("write", &A::write).staticMethod("readArea", &A::readArea).staticField("codec", &A::codec);
  // ==== end reflect record ====
  // ==== reflect id-pool ====
  b.staticMethod("reset", &A::reset)
      .staticField("__areas", &A::__areas)
      .staticField("__current_id", &A::__current_id)
      .staticField("__area_ids", &A::__area_ids);
  // ==== end reflect id-pool ====
  // ==== reflect connections ====
  // ==== end reflect connections ====
  // ==== reflect tiles ====
  // ==== end reflect tiles ====
  // ==== reflect special-tiles ====
  // ==== end reflect special-tiles ====
  // ==== reflect digging ====
  // ==== end reflect digging ====
  // ==== reflect water ====
  b.method("flood", &A::flood)
      .method("__flood", &A::__flood)
      .method("isOpenWater", &A::isOpenWater)
      .method("isWater", &A::isWater)
      .method("isTrueWater", &A::isTrueWater)
      .method("getWaterDepth", &A::getWaterDepth)
      .method("isWaterBlock", &A::isWaterBlock)
      .method("isSurrounded", &A::isSurrounded)
      .method("setWater", &A::setWater)
      .method("removeWater", &A::removeWater)
      .method("removeWaterLater", &A::removeWaterLater)
      .method("removeWaterTile", &A::removeWaterTile)
      .method("setWaterBlock", &A::setWaterBlock)
      .method("removeWaterBlock", &A::removeWaterBlock)
      .method("addToOpen", &A::addToOpen, rt::opt(false))
      .method("hasOpenTile", &A::hasOpenTile)
      .method("addAdjacentOpen", &A::addAdjacentOpen)
      .method("floodFill", &A::floodFill, rt::opt(100))
      .method("insertFill", &A::insertFill)
      .method("insertNode", &A::insertNode)
      .method("updateChunks", &A::updateChunks)
      .method("updateChunk", &A::updateChunk)
      .method("isFishable", &A::isFishable);
  // ==== end reflect water ====
  // ==== reflect light-tiles ====
  b.method("isLit", &A::isLit)
      .method("setLit", &A::setLit)
      .method("setUnlit", &A::setUnlit)
      .method("setLightTile", &A::setLightTile)
      .method("lightTiles", &A::lightTiles, rt::opt(1), rt::opt(1))
      .method("showLightTiles", &A::showLightTiles)
      .method("getBackDarkness", &A::getBackDarkness);
  // ==== end reflect light-tiles ====
  // ==== reflect lights ====
  // ==== end reflect lights ====
  // ==== reflect people ====
  // ==== end reflect people ====
  // ==== reflect flags ====
  // ==== end reflect flags ====
  // ==== reflect power ====
  // ==== end reflect power ====
  // ==== reflect loop ====
  // ==== end reflect loop ====
  // ==== reflect structures ====
  // ==== end reflect structures ====
  // ==== reflect objects ====
  // ==== end reflect objects ====
}
