#include "mining/world/Area.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/AreaCodec.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/MineEvent.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/TileEvent.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileData.hpp"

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
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Area::dig_map;
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Area::ore_map;

namespace {

const rt::Atom& setTileAtom() {
  static const rt::Atom a(Area::SET_TILE);
  return a;
}

// The flag byte of a cell.
int32_t flagByte(int32_t cell) { return (cell >> 16) & 0xFF; }

// The definition registered under the tile's id, or null.
rt::Ref<orvexfl::IXml> digOf(const tiles::Tile* tile) {
  if (!tile || !Area::dig_map) return nullptr;
  const rt::Ref<orvexfl::IXml>* d = Area::dig_map->find(tile->id);
  return d ? *d : nullptr;
}

bool attrIs(const rt::Ref<orvexfl::IXml>& xml, const char* name, const char* value) {
  if (!xml) return false;
  const rt::String v = xml->get(rt::String(name));
  return !v.isNull() && v == std::string_view(value);
}

// placeholder until loop lands: the loop width and the once-folded column.
int32_t loopWidthOf(const Area& a) { return a.structures ? a.structures->loop : -1; }
int32_t foldOnce(int32_t x, int32_t loop) {
  if (loop <= 0) return x;
  if (x < 0) return x + loop;
  if (x >= loop) return x - loop;
  return x;
}

// placeholder until water lands: the water operations reached by name.
void callWater(Area& a, const char* name, int32_t x, int32_t y) {
  bool found = false;
  const rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(y)};
  rt::Reflect::callField(rt::Dynamic(rt::Ref<Area>(&a)), rt::Atom(name), rt::Args(args, 2), &found);
  if (!found) {
    static bool logged = false;
    if (!logged) RT_TRACE(rt::String(std::string("Area: no water operation ") + name));
    logged = true;
  }
}

void registerDefinition(rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>>& map, const rt::Ref<orvexfl::IXml>& xml,
                        const char* overwrite) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  if (!map) map = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  const rt::String id = xml->get(rt::String("id"));
  if (map->exists(id)) RT_TRACE(rt::String(overwrite + id.std()));
  map->set(id, xml);
}

}  // namespace

bool Area::isCableTile(const tiles::Tile* tile) {
  if (!tile || tile->id.isNull()) return false;
  if (item::ItemInfo::isPowered(tile->id)) return true;
  if (!ore_map) return false;
  const rt::Ref<orvexfl::IXml>* ore = ore_map->find(tile->id);
  return ore && attrIs(*ore, "powered", "true");
}

bool Area::setTile(int32_t x, int32_t y, int32_t layer, int32_t tile) {
  // 1. The cable check reads the old ore tile before anything is written.
  bool cables = false;
  if (layer == ORE_LAYER)
    cables = isCableTile(tileAt(x, y, ORE_LAYER)) != isCableTile(tile == -1 ? nullptr : tile_index->find(tile));
  // 2-4. The write and its event.
  const bool changed = TileMap::setTile(x, y, layer, tile);
  const int32_t loop = loopWidthOf(*this);
  if (changed && hasEventListener(setTileAtom()))
    dispatchEvent(rt::make<TileEvent>(setTileAtom(), rt::Ref<Area>(this), x, y, layer, tile));
  // 5. The seam copy, refreshed whether or not the cell changed.
  if (loop > 0) {
    if (x <= 24)
      TileMap::setTile(x + loop, y, layer, tile);
    else if (x >= loop - 24)
      TileMap::setTile(x - loop, y, layer, tile);
  }
  // 6. Water works on the real columns: a write to a seam copy acts on its
  // source cell, which holds the same value now.
  if (isInit) {
    const int32_t wx = foldOnce(x, loop);
    if (layer == BASE_LAYER) {
      if (tile != -1 || (flagByte(cellAt(wx, y)) & FLAG_WATER_BLOCK) != 0)
        callWater(*this, "removeWater", wx, y);
      else
        callWater(*this, "addAdjacentOpen", wx, y);
    } else if (layer == BACK_LAYER) {
      if (tile != -1) {
        if ((flagByte(cellAt(wx, y)) & FLAG_WATER_BLOCK) == 0) callWater(*this, "addAdjacentOpen", wx, y);
      } else if (!tileAt(wx, y, BASE_LAYER)) {
        callWater(*this, "removeWater", wx, y);
      }
    }
  }
  // 7.
  if (cables) dispatchEvent(rt::make<rt::Event>(rt::Atom(UPDATE_CABLES)));
  return changed;
}

bool Area::isNeighbor(const rt::Ref<tiles::Tile>& tile, const rt::Ref<tiles::TileData>& data, int32_t x, int32_t y,
                      int32_t layer) {
  if (!tile) rt::throwString(rt::kNullObjectReference);
  if (layer == ORE_LAYER) return tile->isNeighbor(data.get(), tileAt(x, y, ORE_LAYER));
  if (layer != BASE_LAYER && layer != BACK_LAYER) return false;
  const tiles::Tile* back = tileAt(x, y, BACK_LAYER);
  const tiles::Tile* front = tileAt(x, y, BASE_LAYER);
  if (front && attrIs(digOf(front), "back", "null")) front = nullptr;
  if (back && tile->isNeighbor(data.get(), back)) return true;
  if (front && tile->isNeighbor(data.get(), front)) return true;
  return !back && !front;
}

bool Area::update_autotile(int32_t, int32_t, int32_t layer, int32_t tile) {
  if (layer == ORE_LAYER) return true;
  if (layer == FLAG_LAYER) return ((tile + 1) & FLAG_WATER) != 0;
  return false;
}

rt::String Area::getTileString(int32_t x, int32_t y, int32_t layer) const {
  const tiles::Tile* t = tileAt(x, y, layer);
  return t ? t->id : rt::String();
}

int32_t Area::getBaseTile(int32_t x, int32_t y) const {
  const int32_t cell = cellAt(x, y);
  if ((cell & 0xFF) != 0) return (cell & 0xFF) - 1;
  return layerValue(cell, BACK_LAYER);
}

bool Area::hasTile(int32_t x, int32_t y) const { return (cellAt(x, y) & 0xFF) != 0; }

bool Area::emptyTile(int32_t x, int32_t y) const { return getBaseTile(x, y) == -1; }

bool Area::isEmpty(const rt::Ref<tiles::Tile>& tile) { return !tile || tile->id == std::string_view("empty"); }

bool Area::isEmptyTile(int32_t x, int32_t y) const {
  const tiles::Tile* front = tileAt(x, y, BASE_LAYER);
  if (front && !(front->id == std::string_view("empty"))) return false;
  const tiles::Tile* back = tileAt(x, y, BACK_LAYER);
  return !back || back->id == std::string_view("empty");
}

bool Area::isGrass(int32_t x, int32_t y) const {
  const tiles::Tile* t = tileAt(x, y, BASE_LAYER);
  if (!t) t = tileAt(x, y, BACK_LAYER);
  return attrIs(digOf(t), "grass", "true");
}

void Area::setDig(const rt::Ref<orvexfl::IXml>& xml) { registerDefinition(dig_map, xml, "Overwrite Dig: "); }

void Area::setOre(const rt::Ref<orvexfl::IXml>& xml) { registerDefinition(ore_map, xml, "Overwrite Ore: "); }

rt::Ref<orvexfl::IXml> Area::getDig(const rt::Ref<tiles::Tile>& tile) { return digOf(tile.get()); }

rt::Ref<orvexfl::IXml> Area::_getDig(const rt::String& tileId) {
  if (tileId.isNull() || !dig_map) return nullptr;
  const rt::Ref<orvexfl::IXml>* d = dig_map->find(tileId);
  return d ? *d : nullptr;
}

rt::Ref<orvexfl::IXml> Area::getOre(const rt::String& oreId) {
  if (!ore_map) return nullptr;
  const rt::Ref<orvexfl::IXml>* d = ore_map->find(oreId);
  return d ? *d : nullptr;
}
// ==== end tiles ====

// ==== special-tiles ====
// ==== end special-tiles ====

// ==== digging ====
int32_t Area::getMineCost(const rt::Ref<tiles::Tile>& tile, bool walkwayRule) {
  rt::Ref<orvexfl::IXml> dig = digOf(tile.get());
  if (!dig || !dig->exists(rt::String("cost"))) return 100;
  const rt::String text = dig->get(rt::String("cost"));
  // Leading digits count ("12abc" is 12); text without them costs 0.
  const int32_t cost = text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
  if (cost >= 0) return cost;
  if (MINE_WALKWAYS || !walkwayRule) return static_cast<int32_t>(0u - static_cast<uint32_t>(cost));
  return 100;
}

bool Area::canShovel(int32_t index) const {
  rt::Ref<orvexfl::IXml> dig = digOf(tile_index->find(index));
  return !attrIs(dig, "shovel", "false");
}

rt::String Area::mine(int32_t x, int32_t y, int32_t tile, int32_t light, const rt::Ref<Object>& object) {
  rt::String result;
  // The back wall: the mined tile itself unless its dig definition names
  // another ("back" naming no tile leaves none).
  if (getTileId(x, y, BACK_LAYER) == -1) {
    int32_t back = tile;
    rt::Ref<orvexfl::IXml> dig = digOf(tile_index->find(tile));
    if (dig && dig->exists(rt::String("back"))) {
      back = -1;
      const rt::String name = dig->get(rt::String("back"));
      if (!name.isNull() && tiles::Tile::get(name)) back = addTileIndex(name);
    }
    setTile(x, y, BACK_LAYER, back);
  }
  setTile(x, y, BASE_LAYER, -1);
  const int32_t ore = getTileId(x, y, ORE_LAYER);
  if (ore != -1) {
    setTile(x, y, ORE_LAYER, -1);
    if (const tiles::Tile* t = tile_index->find(ore)) result = t->id;
  }
  // placeholder until light-tiles lands: reached by name.
  if (light >= 1)
    rt::Reflect::callField(rt::Dynamic(rt::Ref<Area>(this)), rt::Atom("lightTiles"),
                           {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(light)});
  static const rt::Atom mineAtom("mine");
  if (hasEventListener(mineAtom))
    dispatchEvent(rt::make<MineEvent>(mineAtom, rt::Ref<Area>(this), x, y, light, object));
  return result;
}

bool Area::breakBrick(int32_t x, int32_t y, int32_t power, int32_t mult, bool flat, const rt::Ref<Object>& object) {
  if (!renderer) return false;
  const int32_t index = getTileId(x, y, BASE_LAYER);
  if (index == -1) return false;
  const int64_t d = static_cast<int64_t>(power) - getMineCost(rt::Ref<tiles::Tile>(tile_index->find(index)));
  if (d <= 0) return false;
  rt::Ref<renderer::BreakBrick> crack = renderer->getBrickBreak(x, y);
  if (!crack) return false;
  // The damage is the area's own count: the crack only shows it (it stops
  // at its animation's end, and shows nothing without a usable length).
  if (!__crackDamage) __crackDamage = rt::make<rt::IntMap<double>>();
  if (!__crackSprite) __crackSprite = rt::make<rt::IntMap<rt::Ref<rt::Object>>>();
  const int32_t key = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 32768u);
  const rt::Ref<rt::Object>* shown = __crackSprite->find(key);
  double damage = 0;
  if (shown && shown->get() == crack.get()) damage = __crackDamage->get(key);
  damage += flat ? static_cast<double>(mult) : static_cast<double>(d) * mult;
  crack->setFrame(damage);
  double end = 1.0;
  if (crack->anim) {
    const auto& cdf = crack->anim->cdf ? crack->anim->cdf->items() : std::vector<double>();
    end = cdf.empty() ? 0.0 : cdf.back() / crack->deltaFrame;
  }
  // A length that is no finite number above 0 counts as 1: every tile breaks.
  if (!std::isfinite(end) || end <= 0) end = 1.0;
  if (end - 0.001 > damage) {
    __crackDamage->set(key, damage);
    __crackSprite->set(key, rt::Ref<rt::Object>(crack));
    return false;
  }
  __crackDamage->remove(key);
  __crackSprite->remove(key);
  renderer->endBrickBreak(x, y, false);
  const rt::String oreId = mine(x, y, index, 0, object);
  if (!oreId.isNull() && item::ItemInfo::_get(oreId)) {
    if (rt::Ref<ObjectInfo> info = ObjectInfo::get(oreId)) {
      rt::Ref<Object> drop = info->create(rt::Dynamic(16 * x), rt::Dynamic(16 * y));
      // placeholder until objects lands: reached by name.
      if (drop) rt::Reflect::callField(rt::Dynamic(rt::Ref<Area>(this)), rt::Atom("addObject"), {rt::Dynamic(drop)});
    }
  }
  return true;
}

void Area::onDig(const rt::Ref<Player>& player, const rt::Ref<tiles::Tile>& tile) {
  if (!tile) return;
  if (!player || !player->state) rt::throwString(rt::kNullObjectReference);
  const rt::Ref<State>& state = player->state;
  if (!state->tiles) state->tiles = rt::make<rt::StringMap<int32_t>>();
  const int32_t* had = state->tiles->find(tile->id);
  const int32_t n = had ? *had : 0;
  state->_setVar(state->tiles, tile->id, static_cast<int32_t>(static_cast<uint32_t>(n) + 1u),
                 rt::String("update_tile"));
  state->updateTilesMined();
  if (rt::Ref<orvexfl::IXml> dig = digOf(tile.get()))
    Main::runEvent(rt::String("onDig"), player, dig, rt::Dynamic(tile), nullptr, nullptr, nullptr);
}
// ==== end digging ====

// ==== water ====
// ==== end water ====

// ==== light-tiles ====
// ==== end light-tiles ====

// ==== lights ====
// ==== end lights ====

// ==== people ====
// ==== end people ====

// ==== flags ====
int32_t Area::getFlags(int32_t x, int32_t y) const { return flagByte(cellAt(x, y)); }

bool Area::hasFlags(int32_t x, int32_t y, int32_t flags) const { return (flags & getFlags(x, y)) == flags; }

void Area::setFlags(int32_t x, int32_t y, int32_t flags) { setTile(x, y, FLAG_LAYER, (flags & 0xFF) - 1); }

void Area::addFlags(int32_t x, int32_t y, int32_t flags) { setFlags(x, y, getFlags(x, y) | flags); }

bool Area::isBlockNPC(int32_t x, int32_t y) const { return (getFlags(x, y) & FLAG_BLOCK_NPC) != 0; }

bool Area::isBlockPlayer(int32_t x, int32_t y) const { return (getFlags(x, y) & FLAG_BLOCK_PLAYER) != 0; }

bool Area::isBlockVehicle(int32_t x, int32_t y) const {
  return (getFlags(x, y) & (FLAG_BLOCK_VEHICLE | FLAG_BLOCK_PLAYER)) != 0;
}

void Area::setBlockNPC(int32_t x, int32_t y) { addFlags(x, y, FLAG_BLOCK_NPC); }
void Area::setBlockPlayer(int32_t x, int32_t y) { addFlags(x, y, FLAG_BLOCK_PLAYER); }
void Area::setBlockVehicle(int32_t x, int32_t y) { addFlags(x, y, FLAG_BLOCK_VEHICLE); }
void Area::unsetBlockNPC(int32_t x, int32_t y) { setFlags(x, y, getFlags(x, y) & ~FLAG_BLOCK_NPC); }
void Area::unsetBlockPlayer(int32_t x, int32_t y) { setFlags(x, y, getFlags(x, y) & ~FLAG_BLOCK_PLAYER); }
void Area::unsetBlockVehicle(int32_t x, int32_t y) { setFlags(x, y, getFlags(x, y) & ~FLAG_BLOCK_VEHICLE); }

bool Area::hasBlocker(int32_t x, int32_t y, int32_t width, int32_t height, const rt::Ref<ObjectInfo>& info) {
  bool found = false;
  if (!objects) return false;
  const orvex::pack::AABBObjectList::Rect rect(x, y, width, height);
  objects->getObjects(
      rect,
      [&](const rt::Ref<orvex::pack::Boundable>& o, const auto&) {
        // placeholder until objects lands: the object's own rule, by name.
        if (!rt::Reflect::callField(rt::Dynamic(o), rt::Atom("isBlocking"), {rt::Dynamic(info)}).toBool())
          return false;
        found = true;
        return true;
      },
      nullptr, 0.5);
  return found;
}

bool Area::getCustomFlag(const rt::String& name) { return attrIs(Generate::get(id), name.std().c_str(), "true"); }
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
  b.staticField("dig_map", &A::dig_map)
      .staticField("ore_map", &A::ore_map)
      .method("getTileString", &A::getTileString)
      .method("getBaseTile", &A::getBaseTile)
      .method("hasTile", &A::hasTile)
      .method("emptyTile", &A::emptyTile)
      .staticMethod("isEmpty", &A::isEmpty)
      .method("isEmptyTile", &A::isEmptyTile)
      .method("isGrass", &A::isGrass)
      .staticMethod("setDig", &A::setDig)
      .staticMethod("setOre", &A::setOre)
      .staticMethod("getDig", &A::getDig)
      .staticMethod("_getDig", &A::_getDig)
      .staticMethod("getOre", &A::getOre);
  // ==== end reflect tiles ====
  // ==== reflect special-tiles ====
  // ==== end reflect special-tiles ====
  // ==== reflect digging ====
  b.staticMethod("getMineCost", &A::getMineCost, rt::opt(false))
      .method("canShovel", &A::canShovel)
      .method("mine", &A::mine)
      .method("breakBrick", &A::breakBrick, rt::opt(1), rt::opt(false), rt::opt(rt::Ref<Object>()))
      .staticMethod("onDig", &A::onDig)
      .field("__crackDamage", &A::__crackDamage)
      .field("__crackSprite", &A::__crackSprite);
  // ==== end reflect digging ====
  // ==== reflect water ====
  // ==== end reflect water ====
  // ==== reflect light-tiles ====
  // ==== end reflect light-tiles ====
  // ==== reflect lights ====
  // ==== end reflect lights ====
  // ==== reflect people ====
  // ==== end reflect people ====
  // ==== reflect flags ====
  b.method("getFlags", &A::getFlags)
      .method("hasFlags", &A::hasFlags)
      .method("setFlags", &A::setFlags)
      .method("addFlags", &A::addFlags)
      .method("isBlockNPC", &A::isBlockNPC)
      .method("isBlockPlayer", &A::isBlockPlayer)
      .method("isBlockVehicle", &A::isBlockVehicle)
      .method("setBlockNPC", &A::setBlockNPC)
      .method("setBlockPlayer", &A::setBlockPlayer)
      .method("setBlockVehicle", &A::setBlockVehicle)
      .method("unsetBlockNPC", &A::unsetBlockNPC)
      .method("unsetBlockPlayer", &A::unsetBlockPlayer)
      .method("unsetBlockVehicle", &A::unsetBlockVehicle)
      .method("hasBlocker", &A::hasBlocker)
      .method("getCustomFlag", &A::getCustomFlag);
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
