#include "mining/world/Area.hpp"

#include <unordered_set>

#include "mining/Main.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/network/Client.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"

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
namespace {

rt::Dynamic classValueOf(const char* name) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
  return ci ? rt::Dynamic(ci->value()) : rt::Dynamic();
}

void traceText(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }

// Calls a member by name (on an object or a class value); a member that is
// not there is logged once per call site and answers null.
rt::Dynamic callByName(const rt::Dynamic& target, const char* owner, const char* name,
                       std::initializer_list<rt::Dynamic> args, bool* found = nullptr) {
  bool have = false;
  rt::Dynamic r = target.isNull() ? rt::Dynamic()
                                  : rt::Reflect::callField(target, rt::Atom(name),
                                                           rt::Args(args.begin(), args.size()), &have);
  if (!have) traceText(std::string("Not available yet: ") + owner + "." + name);
  if (found) *found = have;
  return r;
}

constexpr const char* kStructureClass = "com.tamsinvoll.mining.structure.Structure";
constexpr const char* kObjectClass = "com.tamsinvoll.mining.world.Object";
constexpr const char* kRunActionClass = "com.tamsinvoll.mining.world.RunAction";

// A class-wide number pool (a map from number to holder) reached by name.
rt::Ref<rt::MapBase> poolOf(const char* className, const char* field) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName(className);
  if (!ci || !ci->findStatic(rt::Atom(field))) return nullptr;
  return rt::Reflect::field(rt::Dynamic(ci->value()), rt::Atom(field)).as<rt::MapBase>();
}

// The numbers a pool holds now, to release those a failed read adds.
struct PoolMark {
  rt::Ref<rt::MapBase> pool;
  std::unordered_set<int32_t> before;
  PoolMark(const char* className, const char* field) : pool(poolOf(className, field)) {
    if (pool)
      for (const rt::Dynamic& k : pool->keysDyn()) before.insert(k.toInt());
  }
  void releaseNew() const {
    // The pool may have been replaced meanwhile; only the one marked is pruned.
    if (!pool) return;
    for (const rt::Dynamic& k : pool->keysDyn())
      if (!before.count(k.toInt())) pool->removeDyn(k);
  }
};

// Restores the local-action flag on every way out of a scope.
struct ActionKeyScope {
  bool saved = orvexfl::TouchAdapter::__is_action_key;
  explicit ActionKeyScope(bool value) { orvexfl::TouchAdapter::__is_action_key = value; }
  ~ActionKeyScope() { orvexfl::TouchAdapter::__is_action_key = saved; }
};

// Reads the structure or object records of a list through the class's `load`
// (id, version, add) until it answers false at the list's end.
// placeholder until structures and objects land: the end mark is also found
// here, so a `load` that does not yet answer false at the end still works.
void readList(const rt::Ref<rt::io::Input>& in, int32_t v, const char* className, const char* owner,
              const rt::Dynamic& add) {
  const rt::Dynamic cls = classValueOf(className);
  for (;;) {
    const int32_t mark = in->readUInt16();
    if (mark == rt::io::kNullStringLength) return;
    if (!in->unread(2)) rt::throwString(std::string(owner) + " records cannot be read from this input");
    bool found = false;
    const rt::Dynamic more = callByName(cls, owner, "load", {rt::Dynamic(in), rt::Dynamic(v), add}, &found);
    if (!found) rt::throwString(std::string(owner) + " records cannot be read");
    if (more.isBool() && !more.toBool()) return;
  }
}

}  // namespace

void Area::write(const rt::Ref<rt::io::Output>& out) {
  rt::Ref<rt::io::BytesOutput> body = rt::make<rt::io::BytesOutput>();
  TileMap::write(body);
  body->writeStr(__name);
  const rt::Dynamic structureClass = classValueOf(kStructureClass);
  if (structures)
    for (const rt::Ref<orvex::pack::Boundable>& s : structures->objectList->copy()->items())
      callByName(structureClass, "Structure", "save", {rt::Dynamic(s), rt::Dynamic(body)});
  body->writeUInt16(rt::io::kNullStringLength);
  if (objects) {
    const rt::Dynamic objectClass = classValueOf(kObjectClass);
    for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->copy()->items()) {
      const rt::Dynamic o(b);
      if (!rt::Reflect::callField(o, rt::Atom("canSave"), rt::Args()).toBool()) continue;
      const rt::Dynamic info = rt::Reflect::field(o, rt::Atom("info"));
      if (info.isNull() || rt::Reflect::field(info, rt::Atom("id")).isNull()) continue;
      callByName(objectClass, "Object", "save", {o, rt::Dynamic(body)});
    }
  }
  body->writeUInt16(rt::io::kNullStringLength);
  if (openTiles)
    for (const rt::Ref<orvex::common::Node>& n : openTiles->items()) {
      body->writeInt16(n->x);
      body->writeInt16(n->y);
    }
  body->writeInt16(FRONTIER_END);
  if (spawner)
    spawner->write(body);
  else
    enemy::EnemySpawnerHandler::writeEmpty(body);
  if (__WRITE_IDS && __id >= 0) body->writeUInt16(__id);
  if (body->length() > MAX_RECORD_BODY) {
    traceText("Area record too long, left out: " + (id.isNull() ? std::string("null") : id.std()) + " (" +
              std::to_string(body->length()) + " bytes)");
    out->writeUInt24(0);
    return;
  }
  out->writeUInt24(body->length());
  const std::vector<uint8_t>& bytes = body->data();
  out->writeData(bytes.data(), bytes.size());
}

void Area::read(const rt::Ref<rt::io::Input>& in) { read(in, RECORD_VERSION); }

void Area::read(const rt::Ref<rt::io::Input>& in, int32_t v) {
  runInit = false;
  TileMap::read(in);
  if (v >= 43) __name = in->readStr();
  if (v < 33) {
    const int32_t dirt = addTileIndex(rt::String("dirt"));
    for (int32_t y = 1; y <= 94; ++y)
      for (int32_t x = 1; x <= 94; ++x) {
        const int32_t cell = cellAt(x, y);
        if (layerValue(cell, BASE_LAYER) < 0 && layerValue(cell, BACK_LAYER) < 0) setTile(x, y, BACK_LAYER, dirt);
      }
  }
  const rt::Dynamic self(rt::Ref<Area>(this));
  readList(in, v, kStructureClass, "Structure", rt::Reflect::field(self, rt::Atom("_addStructure")));
  readList(in, v, kObjectClass, "Object", rt::Reflect::field(self, rt::Atom("addObject")));
  if (v >= 14 && v < 25) {
    while (!in->readStr().isNull()) {
      in->readInt16();
      if (v < 21) {
        in->readInt16();
        in->readInt16();
      } else {
        in->readInt32();
        in->readInt32();
      }
    }
  }
  if (v < 31) id = in->readStr();
  callByName(self, "Area", "readXml", {});
  if (v < 80) {
    callByName(self, "Area", "updateChunks", {rt::Dynamic(v)});
  } else {
    openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
    for (;;) {
      const int32_t x = in->readInt16();
      if (x == FRONTIER_END) break;
      const int32_t y = in->readInt16();
      callByName(self, "Area", "addToOpen", {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(true)});
    }
  }
  if (!spawner) spawner = rt::make<enemy::EnemySpawnerHandler>(rt::Ref<Area>(this));
  spawner->read(in, v);
  if (v >= 75) {
    // Saved records end after the spawners; only network records carry the number.
    int32_t number = -1;
    try {
      number = in->readUInt16();
    } catch (...) {
    }
    if (number >= 0) __loadId(number);
  }
  if (structures)
    for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->copy()->items()) {
      rt::Ref<structure::Structure> s = rt::Dynamic(b).as<structure::Structure>();
      if (!s) continue;
      rt::Reflect::setProperty(rt::Dynamic(s), rt::Atom("__reshapeArea"), rt::Dynamic());
      callByName(rt::Dynamic(s), "Structure", "addedToArea", {self, rt::Dynamic(false)});
    }
  if (v <= 45 && !id.isNull() && id.view() == "start") {
    rt::Ref<tiles::Tile> t = getTile(1, 95, BASE_LAYER);
    if (!t || t->id.isNull() || t->id.view() != "bedrock") {
      const int32_t bedrock = addTileIndex(rt::String("bedrock"));
      for (int32_t x = 0; x <= 95; ++x) setTile(x, 95, BASE_LAYER, bedrock);
    }
  }
}

rt::Ref<Area> Area::readArea(const rt::String& areaId, const rt::Ref<rt::io::Input>& in, int32_t v,
                             const rt::Ref<rt::Object>& vehicle) {
  ActionKeyScope actionKey(true);
  const bool named = !areaId.isNull() && !areaId.view().empty();
  // A missing definition is reported by the lookup; the record is read anyway.
  const rt::Ref<orvexfl::IXml> definition = named ? Generate::get(areaId) : nullptr;
  int32_t loop = -1;
  if (definition) {
    const rt::Dynamic parsed = callByName(classValueOf("com.tamsinvoll.mining.world.Area"), "Area", "parseLoop",
                                          {rt::Dynamic(areaId)});
    if (!parsed.isNull()) loop = parsed.toInt();
  }
  rt::Ref<Area> area = rt::make<Area>(rt::String(), loop);
  area->id = areaId;
  area->set_vehicle(rt::Dynamic(vehicle));
  const PoolMark objectsMark(kObjectClass, "__objects");
  const PoolMark structuresMark(kStructureClass, "__structures");
  auto release = [&]() {
    area->__recycleId();
    objectsMark.releaseNew();
    structuresMark.releaseNew();
  };
  if (v < 64) {
    try {
      area->read(in, v);
    } catch (...) {
      release();
      throw;
    }
  } else {
    const int32_t n = in->readUInt24();
    rt::Ref<rt::io::Bytes> bytes = rt::io::Bytes::alloc(n);
    in->readFullBytes(bytes, 0, n);
    try {
      area->read(rt::make<rt::io::BytesInput>(bytes), v);
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(
          rt::Dynamic(rt::String("Failed to load area: " + (areaId.isNull() ? std::string("null") : areaId.std()))));
      release();
      Main::error = true;
      return nullptr;
    }
  }
  const rt::Dynamic runAction = classValueOf(kRunActionClass);
  if (!runAction.isNull()) {
    const rt::Dynamic args[] = {rt::Dynamic(rt::String("onRead")), rt::Dynamic(), rt::Dynamic(),
                                rt::Dynamic(),        rt::Dynamic(v), rt::Dynamic(area)};
    rt::Ref<rt::Object> action = rt::ClassInfo::byName(kRunActionClass)->create(rt::Args(args));
    callByName(rt::Dynamic(action), "RunAction", "run", {rt::Dynamic(0), rt::Dynamic(0)});
  } else {
    traceText("Not available yet: RunAction");
  }
  return area;
}

int32_t Area::parseLayer(const rt::String& name) {
  if (name.isNull()) return BASE_LAYER;
  if (name.view() == "back") return BACK_LAYER;
  if (name.view() == "ore") return ORE_LAYER;
  return BASE_LAYER;
}
// ==== end record ====

// ==== id-pool ====
rt::Ref<rt::IntMap<rt::Ref<Area>>> Area::__areas;
int32_t Area::__current_id = 0;
rt::Ref<rt::EventDispatcher> Area::__area_ids = rt::make<rt::EventDispatcher>();

namespace {
void announce(const char* type, const rt::Ref<Area>& area) {
  if (!Area::__area_ids) Area::__area_ids = rt::make<rt::EventDispatcher>();
  Area::__area_ids->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(type), rt::Dynamic(area)));
}

rt::IntMap<rt::Ref<Area>>& pool() {
  if (!Area::__areas) Area::__areas = rt::make<rt::IntMap<rt::Ref<Area>>>();
  return *Area::__areas;
}
}  // namespace

void Area::__assignId() {
  if (__id >= 0) return;
  if (network::Client::instance) {
    traceText("A joined game does not number areas: " + (id.isNull() ? std::string("null") : id.std()));
    return;
  }
  if (__current_id > MAX_AREA_ID) {
    traceText("No area number left for: " + (id.isNull() ? std::string("null") : id.std()));
    return;
  }
  __id = __current_id++;
  pool().set(__id, rt::Ref<Area>(this));
  announce("add_area", rt::Ref<Area>(this));
}

void Area::__loadId(int32_t number) {
  if (number < 0 || number > MAX_AREA_ID) {
    traceText("Area number out of range: " + std::to_string(number));
    return;
  }
  if (__id == number && getById(number).get() == this) return;
  if (__id >= 0) __recycleId();
  if (const rt::Ref<Area>* held = pool().find(number); held && *held && held->get() != this) {
    rt::Ref<Area> displaced = *held;
    pool().remove(number);
    announce("remove_area", displaced);
    displaced->__id = -1;
  }
  __id = number;
  pool().set(number, rt::Ref<Area>(this));
  announce("add_area", rt::Ref<Area>(this));
}

void Area::__recycleId() {
  if (__id < 0) return;
  if (const rt::Ref<Area>* held = pool().find(__id); held && held->get() == this) pool().remove(__id);
  rt::Ref<Area> self(this);
  announce("remove_area", self);
  __id = -1;
}

rt::Ref<Area> Area::getById(int32_t number, const rt::Ref<Area>& fallback) {
  if (__areas)
    if (const rt::Ref<Area>* a = __areas->find(number); a && *a) return *a;
  return fallback;
}

void Area::resetIds() {
  if (__areas)
    for (const rt::Ref<Area>& a : __areas->values())
      if (a) a->__id = -1;
  __areas = rt::make<rt::IntMap<rt::Ref<Area>>>();
  __current_id = 0;
  world::Object::__objects = rt::make<rt::IntMap<rt::Ref<world::Object>>>();
  world::Object::__current_id = 0;
  const rt::ClassInfo* structure = rt::ClassInfo::byName(kStructureClass);
  if (structure && structure->findStatic(rt::Atom("__structures"))) {
    rt::make<rt::ClassValue>(structure)->__set(rt::Atom("__structures"), rt::Dynamic(rt::make<rt::IntMap<rt::Dynamic>>()), false);
    rt::make<rt::ClassValue>(structure)->__set(rt::Atom("__current_id"), rt::Dynamic(0), false);
  } else {
    traceText("Not available yet: Structure.__structures");
  }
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
// ==== end water ====

// ==== light-tiles ====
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
  b.method("write", &A::write)
      .method("read", static_cast<void (A::*)(const rt::Ref<rt::io::Input>&, int32_t)>(&A::read),
              rt::opt(A::RECORD_VERSION))
      .staticMethod("readArea", &A::readArea)
      .staticMethod("parseLayer", &A::parseLayer);
  // ==== end reflect record ====
  // ==== reflect id-pool ====
  b.method("__assignId", &A::__assignId)
      .method("__loadId", &A::__loadId)
      .method("__recycleId", &A::__recycleId)
      .staticMethod("getById", &A::getById, rt::opt(rt::Dynamic()))
      .staticMethod("resetIds", &A::resetIds)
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
  // ==== end reflect water ====
  // ==== reflect light-tiles ====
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
