#include "mining/world/Area.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/Registry.hpp"
#include "mining/State.hpp"
#include "mining/effects/Fishing.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/VehicleInventory.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/MineEvent.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/world/TileEvent.hpp"
#include "mining/world/Vehicle.hpp"
#include "orvex/common/DequeueOf.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileData.hpp"

namespace mining::world {

// ==== definition ====
bool Area::__WRITE_IDS = false;
bool Area::MINE_WALKWAYS = true;

namespace {

const rt::String kTrue("true");
const rt::String kFalse("false");

// An integer attribute by the game's integer parser: absent or without digits 0.
int32_t definitionInt(const rt::Ref<orvexfl::IXml>& def, const char* name) {
  rt::String v = def->get(rt::String(name));
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

// An optional integer attribute: null when absent or without digits.
rt::Dynamic definitionOptInt(const rt::Ref<orvexfl::IXml>& def, const char* name) {
  rt::String v = def->get(rt::String(name));
  if (v.isNull()) return rt::Dynamic();
  std::optional<int32_t> n = rt::parseInt(v.view());
  return n ? rt::Dynamic(*n) : rt::Dynamic();
}

// Whether the attribute's text is exactly `text`.
bool attributeIs(const rt::Ref<orvexfl::IXml>& def, const char* name, const rt::String& text) {
  return def && def->get(rt::String(name)) == text;
}

// The "connection" children of a definition, as views of their elements.
template <class F>
void eachConnection(const rt::Ref<orvexfl::IXml>& def, F f) {
  rt::Dynamic it = def->elementsNamed(rt::String("connection"));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> e = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    if (e) f(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(e, def->getPathForAttr(rt::String("id")))));
  }
}

}  // namespace

Area::Area(const rt::String& areaId, int32_t loop) : id(areaId) {
  structures = rt::make<orvex::pack::AABBObjectList>(loop);
  lights = rt::make<orvex::pack::AABBObjectList>(loop);
  objects = rt::make<ObjectLayer>(rt::Ref<Area>(this), loop);
  projectiles = rt::make<rt::Array<rt::Ref<Projectile>>>();
  if (!id.isNull()) {
    spawner = rt::make<enemy::EnemySpawnerHandler>(rt::Ref<Area>(this));
    readXml();
  }
  // Numbers come from the id pool (__assignId, __loadId), not from here.
}

Area::~Area() = default;

rt::Ref<orvexfl::IXml> Area::getXML(const rt::String& areaId) { return Generate::get(areaId); }

void Area::readXml() {
  if (!readXmlForRecord()) rt::throwString(kNoDefinition);
}

bool Area::readXmlForRecord() {
  // The water level comes from the background the definition names.
  waterLevel = 2147483647;
  if (rt::Ref<orvexfl::IXml> first = getXML(id))
    waterLevel = renderer::Parallax::waterLevel(first->get(rt::String("background")));
  rt::Ref<orvexfl::IXml> def = getXML(id);
  if (!def) {
    // Reached only from a constructor (which then throws) or from the record
    // reader, which keeps what it read and reports the save as incomplete.
    RT_TRACE(rt::Dynamic(rt::String(kNoDefinition) + rt::String(": ") + (id.isNull() ? rt::String("null") : id)));
    Main::error = true;
    return false;
  }
  external = def->get(rt::String("external"));
  eachConnection(def, [this](const rt::Ref<orvexfl::IXml>& e) {
    const rt::String dir = e->get(rt::String("dir"));
    const bool vertical = dir == rt::String("up") || dir == rt::String("down");
    const int32_t from = definitionInt(e, vertical ? "fromY" : "fromX");
    const int32_t to = definitionInt(e, vertical ? "toY" : "toX");
    auto c = rt::make<Connection>(from, to, e->get(rt::String("area")), !vertical);
    c->forceX = definitionOptInt(e, "forceX");
    c->forceY = definitionOptInt(e, "forceY");
    if (dir == rt::String("up")) {
      up = c;
    } else if (dir == rt::String("down")) {
      down = c;
    } else if (dir == rt::String("left") || (dir != rt::String("right") && c->fromX < 0)) {
      if (!left || c->fromX > left->fromX) left = c;
    } else if (!right || c->fromX < right->fromX) {
      right = c;
    }
  });
  planet = Planet::get(def->get(rt::String("planet")));
  if (planet) {
    if (def->nodeName() == rt::String("orbit")) {
      if (planet->orbit) planet->orbit->addConnections(rt::Ref<Area>(this));
    } else {
      const int32_t l = getLoop();
      if (l > 0) {
        if (!left) left = rt::make<Connection>(0, l, id, true);
        if (!right) right = rt::make<Connection>(l, 0, id, true);
      }
      if (!up) up = planet->getConnection(id);
    }
  }
  definedWidth = definitionInt(def, "width");
  hasO2 = def->get(rt::String("hasO2")) != kFalse;
  tidallyLocked = def->get(rt::String("tidallyLocked")) == kTrue;
  if (def->exists(rt::String("dropoff")))
    dropoff = rt::parseFloat(def->get(rt::String("dropoff")).view());
  else if (def->nodeName() == rt::String("orbit"))
    dropoff = 0.0;
  return true;
}

bool Area::canFly() { return getXML(id) == nullptr || getXML(id)->get(rt::String("canFly")) != kFalse; }
bool Area::fixedCamera() { return attributeIs(getXML(id), "camera", rt::String("fixed")); }
bool Area::isLooping() { return attributeIs(getXML(id), "looping", kTrue); }
bool Area::isTemporary() { return attributeIs(getXML(id), "temporary", kTrue); }
bool Area::shouldLight() {
  rt::Ref<orvexfl::IXml> def = getXML(id);
  return !def || def->get(rt::String("shouldLight")) != kFalse;
}
bool Area::viewHidden() { return attributeIs(getXML(id), "viewHidden", kTrue); }

bool Area::shouldRunInit(const rt::Dynamic& player) {
  rt::Ref<orvexfl::IXml> def = getXML(id);
  if (!def || !def->exists(rt::String("runInit"))) return false;
  try {
    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    if (!player.isNull()) bindPlayerVariables(vars, player);
    rt::Dynamic v = orvexfl::events::EventHandler::_execute(def->get(rt::String("runInit")), vars, nullptr);
    return v.isBool() && v.toBool();
  } catch (...) {
    return false;
  }
}

void Area::bindPlayerVariables(const rt::Ref<rt::DynStringMap>& vars, const rt::Dynamic& player) {
  // The game's event handler binds its player functions too when it is there.
  const rt::ClassInfo* npc = rt::ClassInfo::byName("com.tamsinvoll.mining.npc.NPCEventHandler");
  if (const rt::Member* bind = npc ? npc->findStatic(rt::Atom("setPlayerVariables")) : nullptr) {
    const rt::Dynamic args[] = {rt::Dynamic(vars), player};
    bind->call(nullptr, rt::Args(args, 2));
    return;
  }
  vars->set(rt::String("player"), player);
  vars->set(rt::String("area"), rt::Reflect::field(player, rt::Atom("area")));
}

rt::Ref<rt::DynStringMap> Area::getVars() {
  if (!vars) {
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("this"), rt::Dynamic(rt::Ref<Area>(this)));
  }
  return vars;
}

bool Area::hasOxygen() {
  if (vehicle) {
    if (vehicle->hasO2) return true;
    rt::Ref<Area> outside = vehicle->getArea();
    return outside ? outside->hasOxygen() : false;
  }
  if (hasO2 || generateO2 >= 1.0) return true;
  if (hasO2Func.isNull()) return false;
  rt::Dynamic v = rt::Reflect::callMethod(rt::Dynamic(rt::Ref<Area>(this)), hasO2Func, rt::Args());
  return v.isBool() || v.isNumber() ? v.toFloat() != 0 : false;
}

rt::String Area::get_name() {
  if (!__name.isNull() || !vehicle) return __name;
  rt::Dynamic n = rt::Reflect::callField(rt::Dynamic(vehicle), rt::Atom("getName"), {});
  return n.isNull() ? rt::String() : n.toString();
}

rt::String Area::set_name(const rt::String& v) {
  if (v == __name && v.isNull() == __name.isNull()) return v;
  if (!v.isNull() && v.std().size() > static_cast<size_t>(MAX_NAME_BYTES)) {
    RT_TRACE(rt::Dynamic(rt::String("Area name refused: ") + rt::String(std::to_string(v.std().size())) +
                         rt::String(" bytes (at most 65534)")));
    return __name;
  }
  __name = v;
  dispatchEvent(rt::make<rt::Event>(rt::Atom(UPDATE_NAME)));
  return v;
}

rt::Ref<orvex::common::mutables::Mutable> Area::getDisplay() { return getName(get_name(), id); }

rt::Ref<orvex::common::mutables::Mutable> Area::getName(const rt::String& name, const rt::String& areaId) {
  using orvex::common::Lang;
  if (!name.isNull()) return rt::make<orvex::common::mutables::Static>(rt::Dynamic(name));
  const rt::String n = getNameFromId(areaId);
  if (rt::Ref<orvex::common::mutables::Mutable> t = Lang::getTextFromTitle(n)) return t;
  if (Lang::hasText(rt::String("world"), n)) return Lang::getText(rt::String("world"), n);
  return Lang::getText(rt::String("quests"), rt::String("unknown_reqs"));
}

rt::String Area::getNameFromId(const rt::String& areaId) {
  rt::Ref<orvexfl::IXml> def = getXML(areaId);
  return def && def->exists(rt::String("name")) ? def->get(rt::String("name")) : areaId;
}

rt::Dynamic Area::get_vehicle() const { return rt::Dynamic(vehicle); }

void Area::set_vehicle(const rt::Dynamic& v) { vehicle = v.as<RideableObject>(); }
void Area::reset() {
  dig_map = nullptr;
  Registry::reset(ore_map);
  enemy::EnemySpawnerHandler::map = nullptr;
}
// ==== end definition ====

// ==== lifecycle ====
namespace {

// The object that stands for a player in the area: the vehicle it rides, or itself.
rt::Dynamic bodyOf(const rt::Dynamic& player) {
  rt::Dynamic v = rt::Reflect::field(player, rt::Atom("vehicle"));
  return v.isNull() ? player : v;
}

bool inArea(const rt::Dynamic& player, const Area* area) {
  if (player.isNull()) return false;
  rt::Dynamic where = rt::Reflect::field(bodyOf(player), rt::Atom("area"));
  return where.isObject() && where.object() == area;
}

}  // namespace

void Area::init() {
  if (isInit) return;
  orvexfl::OrvexFL::addEnterFrame(rt::Ref<rt::Object>(this), true);
  isInit = true;
  dispatchEvent(rt::make<rt::Event>(rt::Atom(INIT)));
}

void Area::destroy() {
  if (!isInit) return;
  orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
  isInit = false;
  dispatchEvent(rt::make<rt::Event>(rt::Atom(DESTROY)));
}

void Area::load(const rt::Ref<renderer::AreaRenderer>& r) {
  renderer = r;
  dispatchEvent(rt::make<rt::Event>(rt::Atom(LOAD)));
}

void Area::unload() {
  renderer = nullptr;
  // A copy: the projectiles' own hooks may touch the list.
  std::vector<rt::Ref<Projectile>> list;
  for (int32_t i = 0; i < projectiles->length(); ++i) list.push_back(projectiles->get(i));
  for (const rt::Ref<Projectile>& p : list) {
    if (p && p->get_area().get() == this) {
      p->wrap([&p] { p->__runEvent(rt::String("removed"), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()); });
      p->set_area(nullptr);
      p->removedFromArea(rt::Ref<rt::Object>(this));
    }
    dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_PROJECTILE), rt::Dynamic(p)));
  }
  projectiles->resize(0);
  dispatchEvent(rt::make<rt::Event>(rt::Atom(UNLOAD)));
}

void Area::onLoad(const rt::Ref<renderer::AreaRenderer>& r, const rt::Dynamic& player, int32_t version) {
  // The renderer shows this area; with no renderer the action still knows its area.
  rt::make<RunAction>(rt::String(runInit ? "init" : "onLoad"), r, player.as<rt::Object>(), version, rt::Ref<Area>(this))
      ->run(rt::Dynamic(), nullptr);
  runInit = false;
}

void Area::enter_frame(double dt) {
  rt::Ref<Main> app = Main::current();
  const rt::Dynamic local = app ? rt::Dynamic(app->player) : rt::Dynamic();
  if (!network::Client::instance) {
    if (tidallyLocked) {
      rt::Dynamic watched;
      if (inArea(local, this)) {
        watched = local;
      } else if (app && app->remotePlayers) {
        rt::Ref<rt::Array<rt::String>> names = Main::getPlayerNames();
        for (int32_t i = 0; names && i < names->length() && watched.isNull(); ++i) {
          const rt::String n = names->get(i);
          if (n.isNull() || !app->remotePlayers->exists(n)) continue;
          rt::Dynamic p = app->remotePlayers->get(n);
          if (inArea(p, this)) watched = p;
        }
      }
      if (!watched.isNull()) {
        if (definedWidth <= 0) {
          // The time of day is a fraction of the width: none without one.
          if (!tidalWidthLogged)
            RT_TRACE(rt::Dynamic(rt::String("Tidally locked area without a width keeps its time: ") + id));
          tidalWidthLogged = true;
        } else {
          double s = 1.0;
          rt::Ref<orvexfl::Application> application = orvexfl::Application::instance;
          if (application && application->container && application->container->get_numChildren() > 0)
            s = application->container->getChildAt(0)->get_scaleX();
          rt::Ref<platform::geom::Rectangle> b =
              rt::Reflect::callField(bodyOf(watched), rt::Atom("getBounds"), {}).as<platform::geom::Rectangle>();
          if (b) {
            const double q = (128.0 / s - (b->x + b->width * 0.5)) / (static_cast<double>(definedWidth) * 16.0);
            Main::__setGameTime((q - std::floor(q)) * 24.0);
          }
        }
      }
    }
    temporaryTime -= dt;
  }
  if (temporaryTime < 0) {
    rt::Ref<orvexfl::IXml> def = getXML(id);
    if (def && def->get(rt::String("temporary")) == rt::String("true") && !local.isNull() && !inArea(local, this) &&
        !hasPlayer()) {
      if (rt::Ref<Areas> registry = rt::Reflect::field(local, rt::Atom("areas")).as<Areas>())
        registry->__removeArea(rt::Ref<Area>(this));
      return;
    }
    temporaryTime += 60;
  }
  dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(TICK), dt));
  if (openTiles) {
    flood_time -= dt;
    if (flood_time <= 0) {
      flood();
      flood_time += FLOOD_SPEED;
    }
  } else {
    flood_time = FLOOD_SPEED;
  }
}
// ==== end lifecycle ====

// ==== record ====
namespace {

void traceText(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }

// The numbers a class-wide pool (number -> holder) holds now, to release the
// ones a failed read adds. The pool is read through its static each time, so
// one made during the read is pruned as well.
template <class Map>
class PoolMark {
 public:
  explicit PoolMark(rt::Ref<Map>* pool) : pool_(pool) {
    if (*pool_)
      for (const auto& k : (*pool_)->keys()) before_.insert(k);
  }
  void releaseNew() const {
    if (!*pool_) return;
    for (const auto& k : (*pool_)->keys())
      if (!before_.count(k)) (*pool_)->remove(k);
  }

 private:
  rt::Ref<Map>* pool_;
  std::unordered_set<int32_t> before_;
};

// The items of a list as they are now (hooks may change the list meanwhile).
std::vector<rt::Ref<orvex::pack::Boundable>> snapshot(const rt::Ref<orvex::pack::AABBObjectList>& list) {
  return list->objectList->items();
}

// Restores the local-action flag on every way out of a scope.
struct RecordActionKey {
  bool saved = orvexfl::TouchAdapter::__is_action_key;
  explicit RecordActionKey(bool value) { orvexfl::TouchAdapter::__is_action_key = value; }
  ~RecordActionKey() { orvexfl::TouchAdapter::__is_action_key = saved; }
};

}  // namespace

void Area::write(const rt::Ref<rt::io::Output>& out) {
  auto tooLong = [&](size_t length) {
    traceText("Area record too long, left out: " + (id.isNull() ? std::string("null") : id.std()) + " (" +
              std::to_string(length) + " bytes)");
  };
  // Room for the cells (position and 1,024 bytes a chunk) spares the body the
  // copies of growing.
  const size_t expected =
      floor && floor->chunks
          ? std::min<size_t>(static_cast<size_t>(floor->chunks->size()) * (4 + tiles::Chunk::RECORD_BYTES) + 4096,
                             static_cast<size_t>(MAX_RECORD_BODY) + 1)
          : 0;
  rt::Ref<rt::io::BytesOutput> direct = rt::as<rt::io::BytesOutput>(out);
  if (direct && direct->position() == direct->length()) {
    // Into the output itself, behind a length placeholder patched at the
    // end; a body that fails or is too long is taken back out again.
    const int32_t start = direct->length();
    direct->reserve(static_cast<size_t>(start) + 3 + expected);
    out->writeUInt24(0);
    try {
      writeBody(out);
    } catch (...) {
      direct->truncate(start);
      throw;
    }
    const size_t length = static_cast<size_t>(direct->length() - start - 3);
    if (length > static_cast<size_t>(MAX_RECORD_BODY)) {
      tooLong(length);
      direct->truncate(start + 3);  // the placeholder 0 alone, which readers skip
      return;
    }
    direct->setPosition(start);
    out->writeUInt24(static_cast<int32_t>(length));
    direct->setPosition(direct->length());
    return;
  }
  rt::Ref<rt::io::BytesOutput> body = rt::make<rt::io::BytesOutput>();
  body->reserve(expected);
  writeBody(body);
  if (body->length() > MAX_RECORD_BODY) {
    tooLong(static_cast<size_t>(body->length()));
    out->writeUInt24(0);
    return;
  }
  out->writeUInt24(body->length());
  const std::vector<uint8_t>& bytes = body->data();
  out->writeData(bytes.data(), bytes.size());
}

void Area::writeBody(const rt::Ref<rt::io::Output>& body) {
  TileMap::write(body);
  body->writeStr(__name);
  if (structures)
    for (const rt::Ref<orvex::pack::Boundable>& b : snapshot(structures))
      if (rt::Ref<structure::Structure> s = rt::as<structure::Structure>(b)) structure::Structure::save(s, body);
  body->writeUInt16(rt::io::kNullStringLength);
  if (objects)
    for (const rt::Ref<orvex::pack::Boundable>& b : snapshot(objects)) {
      rt::Ref<world::Object> o = rt::as<world::Object>(b);
      if (!o || !o->canSave() || o->infoId().isNull()) continue;
      world::Object::save(o, body);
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
  const rt::Ref<Area> self(this);
  const rt::Ref<rt::Function> addStructure = rt::nativeFunction([self](rt::Args a) {
    if (!a.empty()) self->_addStructure(a[0].as<structure::Structure>());
    return rt::Dynamic();
  });
  while (structure::Structure::load(in, v, addStructure)) {
  }
  const rt::Ref<rt::Function> addOne = rt::nativeFunction([self](rt::Args a) {
    if (!a.empty()) self->addObject(a[0].as<BaseObject>());
    return rt::Dynamic();
  });
  while (world::Object::load(in, v, addOne)) {
  }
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
  // A missing definition is logged and flagged there; what was read is kept.
  readXmlForRecord();
  if (v < 80) {
    updateChunks(v);
  } else {
    openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
    for (;;) {
      const int32_t x = in->readInt16();
      if (x == FRONTIER_END) break;
      const int32_t y = in->readInt16();
      addToOpen(x, y, true);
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
    for (const rt::Ref<orvex::pack::Boundable>& b : snapshot(structures)) {
      rt::Ref<structure::Structure> s = rt::as<structure::Structure>(b);
      if (!s) continue;
      s->set___reshapeArea(nullptr);
      s->addedToArea(self, false);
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
  RecordActionKey actionKey(true);
  const bool named = !areaId.isNull() && !areaId.view().empty();
  // A missing definition is reported by the lookup; the record is read anyway.
  const rt::Ref<orvexfl::IXml> definition = named ? Generate::get(areaId) : nullptr;
  const int32_t loop = definition ? parseLoop(areaId) : -1;
  rt::Ref<Area> area = rt::make<Area>(rt::String(), loop);
  area->id = areaId;
  area->set_vehicle(rt::Dynamic(vehicle));
  const PoolMark objectsMark(&world::Object::__objects);
  const PoolMark structuresMark(&structure::Structure::__structures);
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
    // The body is read where it lies when the record comes from memory; other
    // sources are copied into a block of its length first.
    rt::Ref<rt::io::BytesInput> body;
    if (const rt::Ref<rt::io::BytesInput> memory = rt::as<rt::io::BytesInput>(in)) {
      body = memory->window(n);
    } else {
      rt::Ref<rt::io::Bytes> bytes = rt::io::Bytes::alloc(n);
      in->readFullBytes(bytes, 0, n);
      body = rt::make<rt::io::BytesInput>(bytes);
    }
    try {
      area->read(body, v);
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(
          rt::Dynamic(rt::String("Failed to load area: " + (areaId.isNull() ? std::string("null") : areaId.std()))));
      release();
      Main::error = true;
      return nullptr;
    }
  }
  // Old saves rely on the definition's "onRead" actions to bring them up to date.
  rt::make<RunAction>(rt::String("onRead"), nullptr, nullptr, v, area)->run(rt::Dynamic(), nullptr);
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
  structure::Structure::__structures = rt::make<rt::IntMap<rt::Dynamic>>();
  structure::Structure::__current_id = 0;
}
// ==== end id-pool ====

// ==== connections ====
rt::Ref<rt::Function> Area::onSetArea;

namespace {

// A member of a later class, read by name (null when the object lacks it).
rt::Dynamic connMemberOf(const rt::Dynamic& o, const char* name) {
  return o.isNull() ? rt::Dynamic() : rt::Reflect::getProperty(o, rt::Atom(name));
}

// Calls a method by name; a missing one is logged and gives false.
bool connCallByName(const rt::Dynamic& o, const char* name, std::initializer_list<rt::Dynamic> args) {
  bool found = false;
  if (!o.isNull()) rt::Reflect::callField(o, rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
  if (!found) RT_TRACE(rt::Dynamic(rt::String(std::string(name) + " is not available yet")));
  return found;
}

// The area a player is in: its vehicle's area when it rides one.
rt::Ref<Area> connAreaOfPlayer(const rt::Ref<rt::Object>& player) {
  const rt::Dynamic p(player);
  const rt::Dynamic v = connMemberOf(p, "vehicle");
  return (v.isNull() ? connMemberOf(p, "area") : connMemberOf(v, "area")).as<Area>();
}

rt::Ref<Areas> connRegistryOf(const rt::Ref<rt::Object>& player) {
  return connMemberOf(rt::Dynamic(player), "areas").as<Areas>();
}

bool connDefinitionIsOrbit(const rt::String& areaId) {
  if (areaId.isNull()) return false;
  rt::Ref<orvexfl::IXml> def = Generate::get(areaId);
  return def && def->nodeName() == rt::String("orbit");
}

}  // namespace

bool Area::isOrbit() { return connDefinitionIsOrbit(id); }

bool Area::isOrbitInterior() {
  if (isOrbit()) return true;
  if (!vehicle) return false;
  rt::Ref<Area> outer = rt::as<Area>(vehicle->area.lock());
  return outer && connDefinitionIsOrbit(outer->id);
}

rt::Ref<Area> Area::getInterior(const rt::Ref<rt::Object>& player) {
  if (!isOrbit()) return nullptr;
  const rt::String station(id.std() + ".station");
  rt::Ref<Areas> areas = player ? connRegistryOf(player) : nullptr;
  if (!areas || !areas->exists(station)) return nullptr;
  return areas->get(station);
}

rt::Ref<Planet> Area::getPlanet(bool followExternal) {
  if (vehicle) {
    rt::Ref<Area> outer = rt::as<Area>(vehicle->area.lock());
    if (outer) return outer->getPlanet(followExternal);
  }
  if (planet) return planet;
  if (!followExternal || external.isNull() || external == id) return nullptr;
  rt::Ref<rt::Object> local = mining::Main::getLocalPlayer();
  rt::Ref<Areas> areas = local ? connRegistryOf(local) : nullptr;
  if (!areas || !areas->exists(external)) return nullptr;
  rt::Ref<Area> ext = areas->get(external);
  return ext ? ext->getPlanet(false) : nullptr;
}

rt::Ref<SolarSystem> Area::getSystem() {
  rt::Ref<Planet> p = getPlanet(true);
  return p ? p->system : nullptr;
}

bool Area::isVisitable(const rt::Ref<rt::Object>& player) {
  if (!planet || isOrbit()) return true;
  // A planet without an orbit definition has no condition to meet.
  if (!planet->orbit) return true;
  rt::Ref<ember::Expr> condition = planet->orbit->enterPlanet;
  if (!condition) return true;
  using orvexfl::events::EventHandler;
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<ember::Interp> interp = EventHandler::interp;
  rt::Ref<rt::DynStringMap> previous = interp->variables;
  struct Restore {
    rt::Ref<ember::Interp> interp;
    rt::Ref<rt::DynStringMap> vars;
    ~Restore() { interp->variables = vars; }
  } restore{interp, previous};
  try {
    rt::Ref<rt::DynStringMap> vars = EventHandler::createVariables();
    if (player) {
      const rt::ClassInfo* npc = rt::ClassInfo::byName("com.tamsinvoll.mining.npc.NPCEventHandler");
      if (npc)
        connCallByName(rt::Dynamic(rt::make<rt::ClassValue>(npc)), "setPlayerVariables",
                   {rt::Dynamic(vars), rt::Dynamic(player)});
    }
    interp->variables = vars;
    const rt::Dynamic value = ember::ScriptRunner::run(*interp, condition, rt::String("enterPlanet"));
    return value.isBool() && value.toBool();
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("enterPlanet failed for " + id.std())));
    return false;
  }
}

rt::Ref<rt::Anon> Area::getExit() {
  rt::Ref<orvexfl::IXml> def = id.isNull() ? nullptr : Generate::get(id);
  if (!def) return nullptr;
  const rt::Dynamic it = def->elementsNamed(rt::String("exit"));
  if (!rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) return nullptr;
  // The iterator gives raw elements (or views, for other kinds of definition).
  const rt::Dynamic exit = rt::Reflect::callField(it, rt::Atom("next"), {});
  auto attr = [&](const char* name) -> rt::String {
    if (auto x = exit.as<rt::Xml>()) return x->get(rt::String(name));
    if (auto v = exit.as<orvexfl::IXml>()) return v->get(rt::String(name));
    return rt::String();
  };
  if (!exit.as<rt::Xml>() && !exit.as<orvexfl::IXml>()) return nullptr;
  auto number = [&](const char* name) {
    const rt::String text = attr(name);
    return text.isNull() ? 0.0 : rt::parseFloat(text.view());
  };
  auto result = rt::make<rt::Anon>();
  result->set(rt::Atom("x"), rt::Dynamic(number("x")));
  result->set(rt::Atom("y"), rt::Dynamic(number("y")));
  result->set(rt::Atom("area"), rt::Dynamic(attr("area")));
  return result;
}

double Area::getDropoff() const { return dropoff; }

bool Area::clearReturn() {
  rt::Ref<orvexfl::IXml> def = id.isNull() ? nullptr : Generate::get(id);
  if (def && def->exists(rt::String("clearReturn"))) return def->get(rt::String("clearReturn")) == rt::String("true");
  return left && right;
}

void Area::setVehicle(const rt::Ref<RideableObject>& v) {
  rt::Ref<RideableObject> old = vehicle;
  // Only an interior that has a vehicle standing in an area can move.
  if (v == old || !old) return;
  rt::Ref<Area> outer = rt::as<Area>(old->area.lock());
  if (!outer) return;
  const rt::Ref<Area> self(this);
  old->interior = nullptr;
  if (v) {
    rt::Ref<Area> current = rt::as<Area>(v->area.lock());
    if (current != outer) {
      if (current) current->objects->destroyObject(v, nullptr, nullptr);
      outer->addObject(v);
    }
  }
  vehicle = v;
  if (v) {
    v->interior = self;
    v->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(CHANGE_VEHICLE), rt::Dynamic(self)));
  }
  old->dispatchEvent(rt::make<rt::Event>(rt::Atom("stop_watch")));
  outer->objects->destroyObject(old, nullptr, nullptr);
  if (!v) return;
  if (rt::Ref<Area> standing = rt::as<Area>(v->area.lock())) {
    // Method values read by name compare equal, so the vehicle's hooks can be
    // taken off again by whoever moves it next.
    if (auto onInit = connMemberOf(rt::Dynamic(v), "_init").as<rt::Function>())
      standing->addEventListener(rt::Atom(INIT), onInit);
    if (auto onDestroy = connMemberOf(rt::Dynamic(v), "_destroy").as<rt::Function>())
      standing->addEventListener(rt::Atom(DESTROY), onDestroy);
    if (standing->isInit && !isInit) Areas::startArea(self);
  }
  v->dispatchEvent(rt::make<rt::Event>(rt::Atom("interior_init")));
  rt::Ref<rt::Object> local = mining::Main::getLocalPlayer();
  if (!local || connAreaOfPlayer(local) != self) return;
  // Keep the zoom the game display shows now.
  double scale = 1.0;
  if (auto box = mining::Main::getContainer(); box && box->get_numChildren() > 0)
    scale = box->getChildAt(0)->get_scaleX();
  const int32_t zoom = rt::floatToInt(std::floor(1.0 / scale + 0.5));
  const rt::Dynamic ridden = connMemberOf(rt::Dynamic(local), "vehicle");
  const rt::Dynamic vehicleRenderer = connMemberOf(ridden, "renderer");
  const rt::Dynamic args[] = {rt::Dynamic(zoom), rt::Dynamic(self), rt::Dynamic(81), vehicleRenderer};
  bool shown = false;
  if (rt::Ref<mining::Main> app = mining::Main::running())
    rt::Reflect::callField(rt::Dynamic(app), rt::Atom("setArea"), rt::Args(args), &shown);
  if (!shown && onSetArea)
    onSetArea->call(rt::Args(args));
  else if (!shown)
    RT_TRACE(rt::Dynamic(rt::String("Main.setArea is not available yet")));
}
// ==== end connections ====

// ==== tiles ====
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Area::dig_map;
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> Area::ore_map;

namespace {

// Interned once, before any area is made.
const rt::Atom kSetTileAtom(Area::SET_TILE);
const rt::Atom& setTileAtom() { return kSetTileAtom; }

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

void registerDefinition(rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>>& map, const rt::Ref<orvexfl::IXml>& xml,
                        const char* overwrite) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  if (!map) map = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  const rt::String id = xml->get(rt::String("id"));
  if (map->exists(id)) RT_TRACE(rt::String(overwrite + id.std()));
  map->set(id, xml);
  Registry::changed();
}

}  // namespace

bool Area::isCableTile(const tiles::Tile* tile) {
  if (!tile || tile->id.isNull()) return false;
  if (item::ItemInfo::isPowered(tile->id)) return true;
  if (!ore_map) return false;
  const rt::Ref<orvexfl::IXml>* ore = ore_map->find(tile->id);
  return ore && attrIs(*ore, "powered", "true");
}

void Area::resetCableAnswers() {
  // The answers hold while the definitions and the palette stay as they
  // were; any change to either asks again.
  cableAnswers_.clear();
  cableChanges_ = Registry::changes();
  cableItems_ = item::ItemInfo::items.get();
  cableOres_ = ore_map.get();
  cablePalette_ = tile_index.get();
  cablePaletteVersion_ = paletteVersion();
}

bool Area::cableAnswer(int32_t index) {
  const size_t i = static_cast<size_t>(index);
  if (i < cableAnswers_.size() && cableAnswers_[i].known) return cableAnswers_[i].cable;
  if (i >= cableAnswers_.size()) cableAnswers_.resize(i + 1);
  CableAnswer& a = cableAnswers_[i];
  tiles::Tile* const tile = tile_index ? tile_index->find(index) : nullptr;
  a.tile = rt::Ref<tiles::Tile>(tile);
  a.cable = isCableTile(tile);
  a.known = true;
  return a.cable;
}

// Inline here, where the tile writes use them.
inline void Area::checkCableAnswers() {
  if (Registry::changes() != cableChanges_ || item::ItemInfo::items.get() != cableItems_ ||
      ore_map.get() != cableOres_ || tile_index.get() != cablePalette_ ||
      paletteVersion() != cablePaletteVersion_) [[unlikely]]
    resetCableAnswers();
}

inline bool Area::knownCable(int32_t index) {
  if (index < 0) return false;
  const size_t i = static_cast<size_t>(index);
  if (i < cableAnswers_.size() && cableAnswers_[i].known) [[likely]]
    return cableAnswers_[i].cable;
  return cableAnswer(index);
}

inline bool Area::cablesDiffer(int32_t a, int32_t b) {
  if (a < 0 && b < 0) return false;
  checkCableAnswers();
  return knownCable(a) != knownCable(b);
}

bool Area::setTile(int32_t x, int32_t y, int32_t layer, int32_t tile) {
  // 1-4. The write, which reports the cell as it was, and its event.
  int32_t before = 0;
  const bool changed = writeCell(x, y, layer, tile, before);
  // The cable check compares the old ore tile with the new one: only a
  // changed ore byte can lay or lift a cable.
  bool cables = false;
  if (layer == ORE_LAYER && changed) cables = cablesDiffer(((before >> 8) & 0xFF) - 1, tile);
  const int32_t loop = getLoop();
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
    const int32_t wx = __loopX(x);
    if (layer == BASE_LAYER) {
      if (tile != -1 || (flagByte(cellAt(wx, y)) & FLAG_WATER_BLOCK) != 0)
        removeWater(wx, y);
      else
        addAdjacentOpen(wx, y);
    } else if (layer == BACK_LAYER) {
      if (tile != -1) {
        if ((flagByte(cellAt(wx, y)) & FLAG_WATER_BLOCK) == 0) addAdjacentOpen(wx, y);
      } else if (!tileAt(wx, y, BASE_LAYER)) {
        removeWater(wx, y);
      }
    }
  }
  // 7.
  if (cables) {
    static const rt::Atom updateCables(UPDATE_CABLES);
    if (hasEventListener(updateCables)) dispatchEvent(rt::make<rt::Event>(updateCables));
  }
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

// ==== defined-tiles ====
namespace {

// The definition's name attribute, else the default.
rt::String definitionName(const rt::String& areaId, const char* attr, const char* fallback) {
  rt::Ref<orvexfl::IXml> def = Generate::get(areaId);
  return def && def->exists(rt::String(attr)) ? def->get(rt::String(attr)) : rt::String(fallback);
}

// The entry the definition's attribute names when it resolves, else the default's.
template <class T>
rt::Ref<T> definitionEntry(const rt::String& areaId, const char* attr, const char* fallback) {
  if (rt::Ref<orvexfl::IXml> def = Generate::get(areaId)) {
    const rt::String name = def->get(rt::String(attr));
    if (!name.isNull())
      if (rt::Ref<T> found = T::get(name)) return found;
  }
  return T::get(rt::String(fallback));
}

}  // namespace

rt::String Area::getCrack() { return definitionName(id, "crack", "crack"); }
rt::String Area::getTileBreak() { return definitionName(id, "tile_break", "tile_break"); }
rt::String Area::getOreAnim() { return definitionName(id, "ore_anim", "ore"); }

rt::String Area::getTileAnim() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  return def ? def->get(rt::String("tile_anim")) : rt::String();
}

double Area::getTileScale() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def || !def->exists(rt::String("tile_scale"))) return 1.0;
  // A scale that is not a number (or not a finite one) counts as none.
  const double v = rt::parseFloat(def->get(rt::String("tile_scale")).view());
  return std::isfinite(v) ? v : 1.0;
}

rt::Ref<tiles::Tile> Area::getWaterTile() { return definitionEntry<tiles::Tile>(id, "water", "water"); }
rt::Ref<tiles::TileAnimation> Area::getWaterAnim() {
  return definitionEntry<tiles::TileAnimation>(id, "water_anim", "water");
}
rt::Ref<tiles::Tile> Area::getWaterBlock() { return definitionEntry<tiles::Tile>(id, "water_block", "water_block"); }
rt::Ref<tiles::TileAnimation> Area::getWaterBlockAnim() {
  return definitionEntry<tiles::TileAnimation>(id, "water_block_anim", "water_block");
}
rt::Ref<tiles::Tile> Area::getInvisibleBlock() {
  return definitionEntry<tiles::Tile>(id, "invisible_block", "invisible_block");
}
rt::Ref<tiles::TileAnimation> Area::getInvisibleBlockAnim() {
  return definitionEntry<tiles::TileAnimation>(id, "invisible_block_anim", "invisible_block");
}

rt::Ref<tiles::Tile> Area::getWaterAltTile() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def) return tiles::Tile::get(rt::String("water_alt"));
  const rt::String name = def->get(rt::String("water_alt"));
  if (!name.isNull())
    if (rt::Ref<tiles::Tile> t = tiles::Tile::get(name)) return t;
  if (def->exists(rt::String("water"))) return getWaterTile();
  return tiles::Tile::get(rt::String("water_alt"));
}
// ==== end defined-tiles ====

// ==== digging ====
int32_t Area::getMineCost(const rt::Ref<tiles::Tile>& tile, bool walkwayRule) {
  static const rt::String COST("cost");
  rt::Ref<orvexfl::IXml> dig = digOf(tile.get());
  if (!dig || !dig->exists(COST)) return 100;
  const rt::String text = dig->get(COST);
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

rt::String Area::mine(int32_t x, int32_t y, int32_t tile, int32_t light, const rt::Ref<world::Object>& object) {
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
  lightTiles(x, y, light);
  static const rt::Atom mineAtom("mine");
  if (hasEventListener(mineAtom))
    dispatchEvent(rt::make<MineEvent>(mineAtom, rt::Ref<Area>(this), x, y, light, object));
  return result;
}

bool Area::breakBrick(int32_t x, int32_t y, int32_t power, int32_t mult, bool flat, const rt::Ref<world::Object>& object) {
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
      rt::Ref<world::Object> drop = info->create(rt::Dynamic(16 * x), rt::Dynamic(16 * y));
      if (drop) addObject(drop);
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

void Area::waterSyncIndex() {
  const size_t size = openTiles ? openTiles->items().size() : 0;
  if (openTiles == waterIndexOf_ && size == waterIndexSize_) return;
  waterIndex_.clear();
  waterIndexOf_ = openTiles;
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
  const int32_t left = __loopX(x - 1), right = __loopX(x + 1);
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
  waterSyncIndex();
  if (network::Client::instance) return;
  ActionKeyScope actionKey(true);
  // The next frontier is usually about as large as this one (each node that
  // moves queues its cells); the index keeps its buckets across clears.
  waterIndex_.reserve(2 * o->items().size());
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
    const int32_t left = __loopX(x - 1), right = __loopX(x + 1);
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
  setTile(x, y, layer, tile);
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
  static const rt::String fishing("fishing");
  if (def && orvex::common::iteratorHasNext(def->elementsNamed(fishing))) return 1;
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
  if (r < 1 || w < 1 || h < 1) return;
  // A breadth-first walk from the w x h block out to r - 1 steps. It runs
  // whenever the player enters a new cell, so the queue and the visited
  // marks live in scratch buffers kept between calls: every cell it can
  // reach lies in the block grown by r - 1 on each side.
  struct Cell {
    int32_t x, y, depth;
  };
  static thread_local std::vector<Cell> queue;
  static thread_local std::vector<uint8_t> visited;
  const int64_t ox = static_cast<int64_t>(x) - (r - 1), oy = static_cast<int64_t>(y) - (r - 1);
  const int64_t cols = static_cast<int64_t>(w) + 2 * (static_cast<int64_t>(r) - 1);
  const int64_t rows = static_cast<int64_t>(h) + 2 * (static_cast<int64_t>(r) - 1);
  queue.clear();
  visited.assign(static_cast<size_t>(cols * rows), 0);
  auto visit = [&](int32_t cx, int32_t cy, int32_t depth) {
    uint8_t& mark = visited[static_cast<size_t>((cy - oy) * cols + (cx - ox))];
    if (mark) return;
    mark = 1;
    setLightTile(cx, cy);
    queue.push_back({cx, cy, depth});
  };
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) visit(x + j, y + i, 0);
  for (size_t head = 0; head < queue.size(); ++head) {
    const Cell n = queue[head];
    if (n.depth >= r - 1) return;
    visit(n.x + 1, n.y, n.depth + 1);
    visit(n.x - 1, n.y, n.depth + 1);
    visit(n.x, n.y + 1, n.depth + 1);
    visit(n.x, n.y - 1, n.depth + 1);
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
namespace {

using Rect = platform::geom::Rectangle;

// The area a player is in now: its vehicle's area when it rides one.
rt::Object* currentAreaOf(const rt::Dynamic& p) {
  rt::Ref<BaseObject> b = p.as<BaseObject>();
  if (!b) return nullptr;
  if (auto player = rt::as<mining::Player>(b)) {
    if (player->vehicle) return player->vehicle->area.lock().get();
  } else if (rt::Ref<BaseObject> v = rt::Reflect::getProperty(p, rt::Atom("vehicle")).as<BaseObject>()) {
    return v->area.lock().get();
  }
  return b->area.lock().get();
}

rt::Dynamic localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app && app->player ? rt::Dynamic(app->player) : rt::Dynamic();
}

rt::Ref<rt::DynStringMap> remotePlayers() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app ? app->remotePlayers : nullptr;
}

bool sessionRunning() { return mining::network::Client::instance || mining::network::Server::instance; }

bool isPaused(const rt::Dynamic& p) {
  rt::Ref<orvex::common::mutables::Mutable> m =
      rt::Reflect::getProperty(p, rt::Atom("paused")).as<orvex::common::mutables::Mutable>();
  return m && m->get().toBool();
}

// Adds inv to the list unless it is null or listed already.
void addInventory(rt::Array<rt::Ref<item::BaseInventory>>& list, const rt::Ref<item::BaseInventory>& inv) {
  if (!inv) return;
  for (const rt::Ref<item::BaseInventory>& i : list.items())
    if (i.get() == inv.get()) return;
  list.push(inv);
}

}  // namespace

namespace {

// The search behind both forms of `getActionObject`; `keep`(object, layer)
// is the veto.
template <class Keep>
rt::Ref<world::Object> findActionObject(const rt::Ref<ObjectLayer>& objects, const rt::Ref<Rect>& rect,
                                        const rt::Ref<rt::Object>& player, Keep&& keep, double size) {
  if (!rect) return nullptr;
  int32_t bestLayer = -1000;
  int32_t bestOrder = -2;
  rt::Ref<world::Object> result;
  rt::Ref<RideableObject> riding;
  if (auto p = rt::as<mining::Player>(player)) riding = p->vehicle;
  else if (player) riding = rt::Reflect::getProperty(rt::Dynamic(player), rt::Atom("vehicle")).as<RideableObject>();
  objects->getObjects(
      *rect,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<Rect>&) {
        rt::Ref<world::Object> o = rt::as<world::Object>(b);
        if (!o) return false;
        if (!o->getHitbox(!player).get()->intersects(*rect)) return false;
        int32_t layer = o->getLayer();
        if (!mining::Player::TALK_QUEST && player && !o->hasPriority(player, false)) layer -= 100;
        if (!keep(o, layer)) return false;
        if (layer < bestLayer) return false;
        if (player) {
          if (o.get() == player.get() || o.get() == riding.get()) return false;
          if (o->getAction(player).isNull()) return false;
        }
        int32_t order = -1;
        if (o->renderer)
          if (rt::Ref<platform::display::DisplayObjectContainer> parent = o->renderer->get_parent())
            order = parent->getChildIndex(o->renderer);
        if (mining::Player::TALK_QUEST && player && !o->hasPriority(player, true)) order -= 100;
        if (layer > bestLayer || order > bestOrder) {
          bestLayer = layer;
          bestOrder = order;
          result = o;
        }
        return false;
      },
      nullptr, size);
  return result;
}

}  // namespace

rt::Ref<world::Object> Area::getActionObject(const rt::Ref<platform::geom::Rectangle>& rect,
                                      const rt::Ref<rt::Object>& player, const rt::Dynamic& filter, double size) {
  return findActionObject(
      objects, rect, player,
      [&](const rt::Ref<world::Object>& o, int32_t layer) {
        return filter.isNull() || rt::callFunction(filter, {rt::Dynamic(o), rt::Dynamic(layer)}).toBool();
      },
      size);
}

rt::Ref<world::Object> Area::getActionObject(const rt::Ref<platform::geom::Rectangle>& rect,
                                      const rt::Ref<rt::Object>& player, ActionFilter filter, void* context,
                                      double size) {
  return findActionObject(
      objects, rect, player,
      [&](const rt::Ref<world::Object>& o, int32_t layer) { return !filter || filter(context, o, layer); }, size);
}

rt::Ref<rt::Object> Area::getClosestPlayer(double px, double py) {
  double best = std::numeric_limits<double>::infinity();
  rt::Dynamic result;
  auto test = [&](const rt::Dynamic& p) {
    if (isPaused(p)) return;
    rt::Ref<BaseObject> b = p.as<BaseObject>();
    if (!b) return;
    rt::Ref<Rect> r = b->getBounds();
    const double dx = px - (r->x + r->width * 0.5), dy = py - (r->y + r->height * 0.5);
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      result = p;
    }
  };
  rt::Dynamic me = localPlayer();
  if (!me.isNull() && currentAreaOf(me) == this) test(me);
  if (rt::Ref<rt::DynStringMap> remote = remotePlayers())
    for (const rt::Dynamic& p : remote->values())
      if (currentAreaOf(p) == this) test(p);
  return result.as<rt::Object>();
}

bool Area::hasPlayer() {
  if (dronePlayers > 0) return true;
  if (rt::Ref<rt::DynStringMap> remote = remotePlayers())
    for (const rt::Dynamic& p : remote->values()) {
      rt::Dynamic loc = rt::Reflect::getProperty(p, rt::Atom("location"));
      if (!loc.isNull() && !id.isNull() && loc.toString() == id) return true;
    }
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    rt::Ref<BaseObject> o = rt::as<BaseObject>(b);
    if (o && (o->isPlayer(false) || objectHasPlayer(o))) return true;
  }
  return false;
}

bool Area::hasActivePlayer() {
  if (dronePlayers > 0) return true;
  if (rt::Ref<rt::DynStringMap> remote = remotePlayers())
    for (const rt::Dynamic& p : remote->values())
      if (currentAreaOf(p) == this) return true;
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    rt::Ref<BaseObject> o = rt::as<BaseObject>(b);
    if (o && o->isPlayer(false)) return true;
  }
  return false;
}

bool Area::objectHasPlayer(const rt::Ref<rt::Object>& o) {
  rt::Ref<RideableObject> r = rt::as<RideableObject>(o);
  if (!r) return false;
  rt::Ref<Area> inside = rt::as<Area>(r->interior);
  return inside && inside.get() != this && inside->hasPlayer();
}

bool Area::isActivePlayer() {
  if (!sessionRunning()) return true;
  rt::Dynamic me = localPlayer();
  if (me.isNull() || currentAreaOf(me) != this) return false;
  rt::Ref<rt::Array<rt::String>> names = mining::Main::getPlayerNames();
  if (!names) return true;
  const rt::String local = mining::Main::getLocalName();
  rt::Ref<rt::DynStringMap> remote = remotePlayers();
  for (const rt::String& name : names->items()) {
    if (name.isNull()) continue;
    if (name == local) return true;
    if (remote && remote->exists(name) && currentAreaOf(remote->get(name)) == this) return false;
  }
  return false;
}

bool Area::hasHostile() {
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    rt::Ref<world::Object> o = rt::as<world::Object>(b);
    if (!o || o->getLayer() != ObjectLayer::ENEMY_LAYER) continue;
    rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(o);
    if (e && e->isHostile()) return true;
  }
  return false;
}

rt::Ref<world::Object> Area::getNPC(const rt::String& defId) { return getObject(defId); }

bool Area::canGetNPC(const rt::String& defId) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(getNPC(defId));
  if (!n) return false;
  return !n->talking || n->talking->get().as<mining::Player>() == nullptr;
}

bool Area::forceNPCWander() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  return def && def->get(rt::String("forceNPCWander")) == rt::String("true");
}

rt::Ref<item::BaseInventory> Area::getInventory(const rt::Ref<platform::geom::Rectangle>& rect,
                                                const rt::Ref<item::BaseInventory>& inventory) {
  if (!rect) rt::throwNullReference();
  auto q = rt::make<Rect>();
  q->copyFrom(*rect);
  auto list = rt::make<rt::Array<rt::Ref<item::BaseInventory>>>();
  if (auto compound = rt::as<item::CompoundInventory>(inventory)) {
    for (const rt::Ref<item::BaseInventory>& m : compound->inventories->items()) addInventory(*list, m);
  } else {
    addInventory(*list, inventory);
  }
  if (vehicle) {
    addInventory(*list, vehicle->getBaseInventory().as<item::BaseInventory>());
    if (rt::as<Vehicle>(vehicle)) {
      rt::Dynamic me = localPlayer();
      if (rt::Ref<rt::Anon> found = item::VehicleInventory::getStorehouse(me.as<rt::Object>(), vehicle)) {
        if (auto s = found->get(rt::Atom("storehouse")).as<structure::Structure>())
          addInventory(*list, s->accessInventory().as<item::BaseInventory>());
      }
    }
  }
  objects->getObjects(*q, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<Rect>&) {
    if (auto s = rt::as<StorehouseObject>(b)) addInventory(*list, s->inventory);
    return false;
  });
  structures->getObjects(*q, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<Rect>&) {
    if (auto s = rt::as<structure::Structure>(b)) addInventory(*list, s->accessInventory().as<item::BaseInventory>());
    return false;
  });
  if (list->length() == 1) return list->get(0);
  auto compound = rt::make<item::CompoundInventory>(list);
  rt::WeakRef<item::CompoundInventory> weak(compound);
  rt::make<orvexfl::InvokeLater>(rt::nativeFunction([weak](rt::Args) {
                                   if (auto c = weak.lock()) c->destroy();
                                   return rt::Dynamic();
                                 }),
                                 0.0);
  return compound;
}

rt::Ref<structure::Storehouse> Area::getMainStorehouse(bool follow, int32_t depth) {
  rt::Ref<structure::Storehouse> fallback;
  for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items()) {
    rt::Ref<structure::Storehouse> s = rt::as<structure::Storehouse>(b);
    if (!s || s->attr("includeMain") == rt::String("true")) continue;
    if (!fallback) fallback = s;
    if (s->attr("main") == rt::String("true")) return s;
  }
  if (follow && !external.isNull() && depth >= 1) {
    rt::Dynamic me = localPlayer();
    rt::Ref<Areas> registry =
        me.isNull() ? nullptr : rt::Reflect::getProperty(me, rt::Atom("areas")).as<Areas>();
    // Only an area that is live already: nothing is loaded, generated or requested here.
    if (registry && registry->exists(external)) {
      if (rt::Ref<Area> other = registry->get(external))
        if (rt::Ref<structure::Storehouse> s = other->getMainStorehouse(true, depth - 1)) return s;
    }
  }
  return fallback;
}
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
  // The shared scratch rectangle holds the query, as its other users expect.
  if (!BaseObject::rectangle) BaseObject::rectangle = rt::make<platform::geom::Rectangle>();
  BaseObject::rectangle->setTo(x, y, width, height);
  const orvex::pack::AABBObjectList::Rect rect(x, y, width, height);
  objects->getObjects(
      rect,
      [&](const rt::Ref<orvex::pack::Boundable>& o, const auto&) {
        auto* obj = dynamic_cast<world::Object*>(o.get());
        if (!obj || !obj->isBlocking(info)) return false;
        found = true;
        return true;
      },
      nullptr, 0.5);
  return found;
}

bool Area::getCustomFlag(const rt::String& name) { return attrIs(Generate::get(id), name.std().c_str(), "true"); }
// ==== end flags ====

// ==== power ====
bool Area::isPowered() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  if (!def) return false;
  const rt::String script = def->get("powered");
  try {
    rt::Dynamic r = orvexfl::events::EventHandler::_execute(script, getVars());
    return r.isBool() && r.toBool();
  } catch (...) {
    const rt::String failure = rt::currentExceptionValue().toString();
    const rt::String text = orvex::common::Lang::escape(script);
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(
        rt::String("Script Error: " + failure.std() + "\n" + (text.isNull() ? std::string("null") : text.std()))));
    return false;
  }
}
// ==== end power ====

// ==== loop ====
int32_t Area::parseLoop(const rt::String& areaId) {
  rt::Ref<orvexfl::IXml> def = Generate::get(areaId);
  if (!def || def->get(rt::String("looping")) != rt::String("true")) return -1;
  rt::String w = def->get(rt::String("width"));
  return w.isNull() ? 0 : rt::parseInt(w.view()).value_or(0);
}

int32_t Area::getLoop() const { return structures ? structures->loop : -1; }

int32_t Area::__loopX(int32_t x) const {
  const int32_t l = objects ? objects->loop : -1;
  if (l <= 0) return x;
  if (x < 0) return x + l;
  if (x >= l) return x - l;
  return x;
}

int32_t Area::adjustDx(int32_t dx) const {
  const int32_t l = getLoop();
  if (l <= 0) return dx;
  const double w = 16.0 * l;
  if (dx > w / 2) return static_cast<int32_t>(dx - w);
  if (dx < -w / 2) return static_cast<int32_t>(dx + w);
  return dx;
}

bool Area::intersectsLoop(const rt::Ref<platform::geom::Rectangle>& a, const rt::Ref<platform::geom::Rectangle>& b,
                          double fraction) {
  if (!a || !b) rt::throwString(rt::kNullObjectReference);
  if (a->intersects(*b)) return true;
  const int32_t l = getLoop();
  if (l < 1) return false;
  const double w = 16.0 * l;
  b->x = b->x < w / 2 ? b->x + w : b->x - w;
  if (!(fraction > 0)) return a->intersects(*b);
  const double iw = std::min(a->x + a->width, b->x + b->width) - std::max(a->x, b->x);
  const double ih = std::min(a->y + a->height, b->y + b->height) - std::max(a->y, b->y);
  if (iw <= 0 || ih <= 0) return false;
  return iw * ih >= std::min(a->width, b->width) * fraction * std::min(a->height, b->height);
}

int32_t Area::getStartX() const { return left ? left->fromX : 0; }
int32_t Area::getEndX() const { return right ? right->fromX : definedWidth; }
int32_t Area::getWidth() const { return definedWidth; }
// ==== end loop ====

// ==== structures ====
namespace {

constexpr int32_t kTileSize = 16;

bool takesPartInReplacement(structure::Structure& s) {
  return !s.isBack() && s.attr("remove") != rt::String("false");
}

// Removes what was added during a refused merge.
struct MergeUndo {
  struct Move {
    rt::Ref<item::BaseInventory> to;
    rt::Ref<item::ItemValueCt> entry;
    int32_t count;
  };
  std::vector<Move> moves;
  void rollback() {
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
      it->to->addItems(it->entry->item, -it->count, it->entry->value, it->entry->name);
  }
};

// Every entry (value and custom name) of every stack an inventory holds.
std::vector<rt::Ref<item::ItemValueCt>> entriesOf(const rt::Ref<item::BaseInventory>& inv) {
  std::vector<rt::Ref<item::ItemValueCt>> out;
  rt::Ref<item::_Inventory::ItemIterator> stacks = inv->getItems();
  while (stacks->hasNext()) {
    rt::Ref<item::ItemData> stack = stacks->next();
    if (!stack) continue;
    rt::Ref<item::ItemDataIterator> it = stack->getItemValues();
    while (it->hasNext())
      if (rt::Ref<item::ItemValueCt> e = it->next(); e && e->item && e->count > 0) out.push_back(e);
  }
  return out;
}

// Offers n items of the entry to the inventory; gives how many it took.
int32_t offer(const rt::Ref<item::BaseInventory>& to, const rt::Ref<item::ItemValueCt>& e, int32_t n) {
  const int32_t before = to->getItemCount(e->item);
  to->addItems(e->item, n, e->value, e->name);
  return to->getItemCount(e->item) - before;
}

}  // namespace

rt::Ref<structure::Structure> Area::addStructure(const rt::Ref<structure::Structure>& s, const rt::Ref<rt::Object>& by) {
  if (!s) rt::throwNullReference();
  if (takesPartInReplacement(*s)) {
    std::vector<rt::Ref<structure::Structure>> hits;
    auto inner = rt::make<platform::geom::Rectangle>();
    inner->copyFrom(*s->getInnerBounds(true));
    structures->getObjects(*inner, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& q) {
      auto old = rt::as<structure::Structure>(b);
      if (old && old->getInnerBounds(true)->intersects(*q)) hits.push_back(old);
      return false;
    });
    std::vector<rt::Ref<structure::Structure>> victims;
    for (const auto& old : hits)
      if (old && old.get() != s.get() && takesPartInReplacement(*old)) victims.push_back(old);

    // Storage structures under the new one pool their items in the first
    // one's inventory, which the new structure takes over; what does not fit
    // goes to the placer. When it fits nowhere the placement is refused and
    // everything stays as it was.
    rt::Ref<item::BaseInventory> target;
    std::vector<rt::Ref<structure::Structure>> merged;
    std::vector<item::BaseInventory*> pooled;
    for (const auto& old : victims) {
      auto inv = old->accessInventory().as<item::BaseInventory>();
      // Structures sharing one inventory pool it once.
      if (!inv || std::find(pooled.begin(), pooled.end(), inv.get()) != pooled.end()) continue;
      pooled.push_back(inv.get());
      if (!target) target = inv;
      else merged.push_back(old);
    }
    if (!merged.empty()) {
      rt::Ref<item::BaseInventory> overflow;
      if (auto p = rt::as<mining::Player>(by)) overflow = p->inventory;
      MergeUndo undo;
      for (const auto& old : merged) {
        auto inv = old->accessInventory().as<item::BaseInventory>();
        for (const rt::Ref<item::ItemValueCt>& st : entriesOf(inv)) {
          int32_t rest = st->count;
          const int32_t in = offer(target, st, rest);
          if (in > 0) undo.moves.push_back({target, st, in});
          rest -= in;
          if (rest > 0 && overflow) {
            const int32_t out = offer(overflow, st, rest);
            if (out > 0) undo.moves.push_back({overflow, st, out});
            rest -= out;
          }
          if (rest > 0) {
            undo.rollback();
            RT_TRACE(rt::Dynamic(rt::String("Placement refused: the stored items of " + s->infoId().std() +
                                            "'s site fit nowhere")));
            return nullptr;
          }
        }
      }
      // Moved: the merged structures give up their items.
      for (const auto& old : merged) {
        auto inv = old->accessInventory().as<item::BaseInventory>();
        for (const rt::Ref<item::ItemValueCt>& st : entriesOf(inv)) inv->addItems(st->item, -st->count, st->value, st->name);
      }
    }
    for (const auto& old : victims) {
      removeStructure(old, by);
      const bool mergedAway = std::find(merged.begin(), merged.end(), old) != merged.end();
      if (!mergedAway) s->upgradeFrom(old);
    }
  }
  auto inner = rt::make<platform::geom::Rectangle>();
  inner->copyFrom(*s->getInnerBounds(true));
  removeObjects(inner, ObjectLayer::BUSH_LAYER, 0);
  __addStructure(s, true);
  return s;
}

void Area::__addStructure(const rt::Ref<structure::Structure>& s, bool added) {
  if (!s) rt::throwNullReference();
  structures->add(s);
  s->addedToArea(rt::Ref<rt::Object>(this), added);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(ADD_STRUCTURE), rt::Dynamic(s)));
}

void Area::_addStructure(const rt::Ref<structure::Structure>& s) {
  if (!s) rt::throwNullReference();
  structures->add(s);
  s->__reshapeArea = rt::Ref<rt::Object>(this);
}

void Area::removeStructure(const rt::Ref<structure::Structure>& s, const rt::Ref<rt::Object>& by) {
  if (!s) return;
  if (!structures->objectList->remove(s)) return;
  structures->objects->removeLeaf(s->aabb_id);
  structures->objectRemoved(s);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_STRUCTURE), rt::Dynamic(s)));
  s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_STRUCTURE), rt::Dynamic(s)));
  if (by) s->removeBy(by);
  s->removedFromArea(rt::Ref<rt::Object>(this));
}

void Area::removeStructures(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Ref<rt::Object>& by) {
  if (!rect) return;
  std::vector<rt::Ref<structure::Structure>> found;
  structures->getObjects(*rect, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    if (auto s = rt::as<structure::Structure>(b)) found.push_back(s);
    return false;
  });
  for (const auto& s : found) removeStructure(s, by);
}

rt::Ref<rt::Object> Area::getStructures() { return structures->objectList->iterator(); }

rt::Ref<structure::Structure> Area::getStructure(const rt::Ref<platform::geom::Rectangle>& rect, bool hit,
                                                 const rt::Dynamic& filter, double overlap) {
  if (!rect) return nullptr;
  rt::Ref<structure::Structure> best;
  double bestArea = 0.0;
  int32_t bestRank = std::numeric_limits<int32_t>::min();
  rt::Ref<mining::Main> app = mining::Main::running();
  rt::Ref<rt::Object> me = app ? app->player : nullptr;
  structures->getObjects(
      *rect,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& r) {
        auto s = rt::as<structure::Structure>(b);
        if (!s || !s->canSelect()) return false;
        if (!filter.isNull() && !rt::callFunction(filter, {rt::Dynamic(s)}).toBool()) return false;
        rt::Ref<platform::geom::Rectangle> hb = s->getHitBounds(hit);
        if (hit && r->y + r->height > hb->y + hb->height && s->attr("allowUnder") != rt::String("true")) return false;
        const double ix = std::max(r->x, hb->x), iy = std::max(r->y, hb->y);
        const double iw = std::min(r->x + r->width, hb->x + hb->width) - ix;
        const double ih = std::min(r->y + r->height, hb->y + hb->height) - iy;
        const double a = iw > 0 && ih > 0 ? iw * ih : 0.0;
        if (a <= 0) return false;
        if (hit && s->attr("fullOverlap") == rt::String("true") && r->width * r->height > a) return false;
        int64_t rank = s->info ? s->info->priority : 0;
        if (me && (!s->info || s->info->playerY == 0)) {
          rt::Ref<rt::Object> meArea = rt::Reflect::getProperty(rt::Dynamic(me), rt::Atom("area")).as<rt::Object>();
          if (!meArea || s->getTooltip(me).isNull()) rank -= 100000;
        }
        const int32_t r32 = static_cast<int32_t>(std::max<int64_t>(rank, std::numeric_limits<int32_t>::min()));
        if (!best || r32 > bestRank || (r32 == bestRank && a > bestArea)) {
          best = s;
          bestArea = a;
          bestRank = r32;
        }
        return false;
      },
      nullptr, overlap);
  return best;
}

rt::Ref<structure::Structure> Area::getStructureInTile(int32_t x, int32_t y) {
  return getStructure(getTileRect(x, y), true, rt::Dynamic(), 0);
}

rt::Ref<rt::Array<rt::Ref<structure::Structure>>> Area::getStructuresInBounds(
    const rt::Ref<platform::geom::Rectangle>& rect) {
  auto out = rt::make<rt::Array<rt::Ref<structure::Structure>>>();
  if (!rect) return out;
  structures->getObjects(*rect, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    if (auto s = rt::as<structure::Structure>(b)) out->push(s);
    return false;
  });
  return out;
}

bool Area::overlapsStructure(int32_t x, int32_t y, int32_t w, int32_t h) {
  auto q = rt::make<platform::geom::Rectangle>();
  q->copyFrom(*getTileRect(x, y, w, h));
  bool met = false;
  structures->getObjects(*q, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& r) {
    auto s = rt::as<structure::Structure>(b);
    if (!s || !takesPartInReplacement(*s) || !s->getInnerBounds(true)->intersects(*r)) return false;
    met = true;
    return true;
  });
  return met;
}

rt::Ref<structure::Structure> Area::getStructureById(const rt::String& defId) {
  for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items()) {
    auto s = rt::as<structure::Structure>(b);
    if (s && s->infoId() == defId) return s;
  }
  return nullptr;
}

rt::Ref<rt::Array<rt::Ref<structure::Structure>>> Area::getStructuresById(const rt::String& defId) {
  auto out = rt::make<rt::Array<rt::Ref<structure::Structure>>>();
  for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items()) {
    auto s = rt::as<structure::Structure>(b);
    if (s && s->infoId() == defId) out->push(s);
  }
  return out;
}

rt::Ref<structure::Structure> Area::getStructureByClass(const rt::Dynamic& cls) {
  rt::Ref<rt::ClassValue> cv = cls.as<rt::ClassValue>();
  if (!cv) return nullptr;
  for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items())
    if (rt::Reflect::isInstance(rt::Dynamic(b), cv->info())) return rt::as<structure::Structure>(b);
  return nullptr;
}

rt::Ref<platform::geom::Rectangle> Area::getTileRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  BaseObject::rectangle->setTo(static_cast<double>(x) * kTileSize, static_cast<double>(y) * kTileSize,
                               static_cast<double>(w) * kTileSize, static_cast<double>(h) * kTileSize);
  return BaseObject::rectangle;
}

bool Area::isSleep(const rt::Ref<structure::Structure>& s) { return s && s->attr("sleep") == rt::String("true"); }
// ==== end structures ====

// ==== objects ====
namespace {

// Whether a removal by rectangle or layer may take o.
bool removable(BaseObject& o, int32_t layer) {
  auto obj = dynamic_cast<world::Object*>(&o);
  if (layer != -1 && (!obj || obj->getLayer() != layer)) return false;
  if (obj && obj->info && obj->info->xml && obj->info->xml->get(rt::String("removable")) == rt::String("false"))
    return false;
  return !o.isPlayer(false);
}

int32_t layerOf(const rt::Ref<orvex::pack::Boundable>& b) {
  auto o = rt::as<world::Object>(b);
  return o ? o->getLayer() : -1;
}

}  // namespace

void Area::addObject(const rt::Ref<BaseObject>& o) {
  if (!o) rt::throwNullReference();
  rt::Ref<Area> old = o->getArea();
  if (old.get() == this && objects->contains(o.get())) return;  // indexed here already
  // An object indexed in another area leaves it first, so no index keeps a
  // stale entry of it.
  if (old && old.get() != this && old->objects && old->objects->contains(o.get()))
    old->objects->destroyObject(o, nullptr, nullptr);
  objects->add(o);
}

void Area::removeObject(const rt::Ref<BaseObject>& o, const rt::Ref<rt::Object>& killer,
                        const rt::Ref<rt::Object>& element) {
  objects->destroyObject(o, killer, element);
}

void Area::removeObjects(const rt::Ref<platform::geom::Rectangle>& rect, int32_t layer, double overlap) {
  if (!rect) return;
  std::vector<rt::Ref<BaseObject>> doomed;
  objects->getObjects(
      *rect,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        auto o = rt::as<BaseObject>(b);
        if (o && removable(*o, layer)) doomed.push_back(o);
        return false;
      },
      nullptr, overlap);
  for (const auto& o : doomed) objects->destroyObject(o, nullptr, nullptr);
}

void Area::removeObjectsInLayer(int32_t layer) {
  std::vector<rt::Ref<BaseObject>> doomed;
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    auto o = rt::as<BaseObject>(b);
    if (o && removable(*o, layer)) doomed.push_back(o);
  }
  for (const auto& o : doomed) objects->destroyObject(o, nullptr, nullptr);
}

void Area::moveObject(const rt::Ref<BaseObject>& o, double x, double y) { objects->moveObject(o, x, y); }

rt::Ref<world::Object> Area::getObject(const rt::String& defId) {
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    auto o = rt::as<world::Object>(b);
    if (o && o->infoId() == defId) return o;
  }
  return nullptr;
}

rt::Ref<rt::Array<rt::Ref<world::Object>>> Area::getObjectsById(const rt::String& defId) {
  auto out = rt::make<rt::Array<rt::Ref<world::Object>>>();
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    auto o = rt::as<world::Object>(b);
    if (o && o->infoId() == defId) out->push(o);
  }
  return out;
}

bool Area::getObjects(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Dynamic& onObject,
                      const rt::Dynamic& onTile, double overlap) {
  if (!rect) return false;
  bool ended = false;
  auto objectPass = [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& q) {
    if (!rt::callFunction(onObject, {rt::Dynamic(b), rt::Dynamic(q)}).toBool()) return false;
    ended = true;
    return true;
  };
  auto tilePass = [&](int32_t tx, int32_t ty) {
    if (!rt::callFunction(onTile, {rt::Dynamic(tx), rt::Dynamic(ty)}).toBool()) return false;
    ended = true;
    return true;
  };
  if (onObject.isNull() && onTile.isNull()) return false;
  if (onObject.isNull()) objects->getObjects(*rect, nullptr, tilePass, overlap);
  else if (onTile.isNull()) objects->getObjects(*rect, objectPass, nullptr, overlap);
  else objects->getObjects(*rect, objectPass, tilePass, overlap);
  return ended;
}

rt::Ref<rt::Array<rt::Ref<BaseObject>>> Area::getObjectsInBounds(const rt::Ref<platform::geom::Rectangle>& rect) {
  auto out = rt::make<rt::Array<rt::Ref<BaseObject>>>();
  if (!rect) return out;
  objects->getObjects(*rect, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    if (auto o = rt::as<BaseObject>(b)) out->push(o);
    return false;
  });
  return out;
}

rt::Ref<rt::Object> Area::getObjectsInTile(int32_t x, int32_t y) { return objects->getObjectsInTile(x, y); }

rt::Ref<rt::Object> Area::getAllObjects() { return objects->objectList->iterator(); }

bool Area::hasObject(int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer) {
  BaseObject::rectangle->setTo(x, y, w, h);
  return hasObjectInBounds(BaseObject::rectangle, layer);
}

bool Area::hasObjectInBounds(const rt::Ref<platform::geom::Rectangle>& rect, int32_t layer) {
  if (!rect) return false;
  bool met = false;
  objects->getObjects(
      *rect,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        if (layer != -1 && layerOf(b) != layer) return false;
        met = true;
        return true;
      },
      nullptr, 0.5);
  return met;
}

bool Area::hasObjectInLayer(int32_t layer) {
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items())
    if (layerOf(b) == layer) return true;
  return false;
}

bool Area::hasObjectInTile(int32_t x, int32_t y, int32_t layer, const rt::Ref<rt::Object>& except) {
  bool met = false;
  objects->__objectsInTile(x, y, 1, 1, nullptr, [&](orvex::pack::Boundable& b, int32_t) {
    if (met || orvex::pack::AABBObjectList::inBounds(0, b) != orvex::pack::HitBehavior::INCLUDE)
      return orvex::pack::HitBehavior::SKIP;
    if (except && static_cast<rt::Object*>(&b) == except.get()) return orvex::pack::HitBehavior::SKIP;
    if (layer != -1) {
      auto o = dynamic_cast<world::Object*>(&b);
      if (!o || o->getLayer() != layer) return orvex::pack::HitBehavior::SKIP;
    }
    met = true;
    return orvex::pack::HitBehavior::STOP;
  });
  return met;
}

bool Area::hasObjectIdInTile(const rt::String& defId, int32_t x, int32_t y) {
  bool met = false;
  objects->__objectsInTile(x, y, 1, 1, nullptr, [&](orvex::pack::Boundable& b, int32_t) {
    if (met || orvex::pack::AABBObjectList::inBounds(0, b) != orvex::pack::HitBehavior::INCLUDE)
      return orvex::pack::HitBehavior::SKIP;
    auto o = dynamic_cast<world::Object*>(&b);
    if (!o || o->infoId() != defId) return orvex::pack::HitBehavior::SKIP;
    met = true;
    return orvex::pack::HitBehavior::STOP;
  });
  return met;
}

int32_t Area::getLiveCount(const rt::String& defId) { return objects->getLiveCount(defId); }

void Area::addProjectile(const rt::Ref<Projectile>& p) {
  if (!p) rt::throwNullReference();
  projectiles->push(p);
  rt::Ref<rt::Object> old = p->area.lock();
  if (old.get() != this) {
    if (old) p->removedFromArea(old);
    p->area = rt::Ref<rt::Object>(this);
    p->addedToArea();
  }
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(ADD_PROJECTILE), rt::Dynamic(p)));
}

void Area::removeProjectile(const rt::Ref<Projectile>& p) {
  if (!p || !projectiles->remove(p)) return;
  if (p->area.unsafeGet() == this) {
    p->wrap([&] { p->__runEvent(rt::String("removed"), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()); });
    p->area = nullptr;
    p->removedFromArea(rt::Ref<rt::Object>(this));
  }
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_PROJECTILE), rt::Dynamic(p)));
}

rt::Ref<rt::Object> Area::getProjectiles() { return projectiles->iterator(); }
// ==== end objects ====

}  // namespace mining::world

RT_REGISTER(mining::world::Area, "com.tamsinvoll.mining.world.Area", tiles::TileMap)
void mining::world::Area::__reflect(rt::ClassBuilder<mining::world::Area>& b) {
  using A = mining::world::Area;
  // ==== reflect definition ====
  b.ctor<rt::String, int32_t>(rt::opt(rt::Dynamic(-1)))
      .field("id", &A::id)
      .field("structures", &A::structures)
      .field("objects", &A::objects)
      .field("spawner", &A::spawner)
      .field("projectiles", &A::projectiles)
      .field("runInit", &A::runInit)
      .field("__name", &A::__name)
      .property("name", &A::get_name, &A::set_name)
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
      .method("readXml", &A::readXml)
      .method("set_name", &A::set_name)
      .method("get_name", &A::get_name)
      .method("shouldLight", &A::shouldLight)
      .method("canFly", &A::canFly)
      .method("isLooping", &A::isLooping)
      .method("viewHidden", &A::viewHidden)
      .method("fixedCamera", &A::fixedCamera)
      .method("shouldRunInit", &A::shouldRunInit)
      .method("getVars", &A::getVars)
      .method("isTemporary", &A::isTemporary)
      .method("hasOxygen", &A::hasOxygen)
      .staticMethod("reset", &A::reset)
      .method("getDisplay", &A::getDisplay)
      .staticMethod("getXML", &A::getXML)
      .staticMethod("getNameFromId", &A::getNameFromId)
      .staticMethod("getName", &A::getName);
  // ==== end reflect definition ====
  // ==== reflect lifecycle ====
  b.method("load", &A::load)
      .method("unload", &A::unload)
      .method("init", &A::init)
      .method("destroy", &A::destroy)
      .method("enter_frame", &A::enter_frame)
      .method("onLoad", &A::onLoad, rt::opt(rt::Dynamic(81)));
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
  b.method("isOrbit", &A::isOrbit)
      .method("isOrbitInterior", &A::isOrbitInterior)
      .method("getInterior", &A::getInterior)
      .method("getPlanet", &A::getPlanet, rt::opt(true))
      .method("getSystem", &A::getSystem)
      .method("isVisitable", &A::isVisitable)
      .method("getExit", &A::getExit)
      .method("getDropoff", &A::getDropoff)
      .method("clearReturn", &A::clearReturn)
      .method("setVehicle", &A::setVehicle)
      .staticField("onSetArea", &A::onSetArea);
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
  // ==== reflect defined-tiles ====
  b.method("getCrack", &A::getCrack)
      .method("getTileBreak", &A::getTileBreak)
      .method("getTileAnim", &A::getTileAnim)
      .method("getTileScale", &A::getTileScale)
      .method("getOreAnim", &A::getOreAnim)
      .method("getWaterTile", &A::getWaterTile)
      .method("getWaterAltTile", &A::getWaterAltTile)
      .method("getWaterAnim", &A::getWaterAnim)
      .method("getWaterBlock", &A::getWaterBlock)
      .method("getWaterBlockAnim", &A::getWaterBlockAnim)
      .method("getInvisibleBlock", &A::getInvisibleBlock)
      .method("getInvisibleBlockAnim", &A::getInvisibleBlockAnim);
  // ==== end reflect defined-tiles ====
  // ==== reflect digging ====
  b.staticMethod("getMineCost", &A::getMineCost, rt::opt(false))
      .method("canShovel", &A::canShovel)
      .method("mine", &A::mine)
      .method("breakBrick", &A::breakBrick, rt::opt(1), rt::opt(false), rt::opt(rt::Ref<world::Object>()))
      .staticMethod("onDig", &A::onDig)
      .field("__crackDamage", &A::__crackDamage)
      .field("__crackSprite", &A::__crackSprite);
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
  b.method("getActionObject",
           static_cast<rt::Ref<world::Object> (A::*)(const rt::Ref<platform::geom::Rectangle>&, const rt::Ref<rt::Object>&,
                                                     const rt::Dynamic&, double)>(&A::getActionObject),
           rt::opt(0.5))
      .method("getClosestPlayer", &A::getClosestPlayer)
      .method("hasPlayer", &A::hasPlayer)
      .method("hasActivePlayer", &A::hasActivePlayer)
      .method("isActivePlayer", &A::isActivePlayer)
      .method("objectHasPlayer", &A::objectHasPlayer)
      .method("hasHostile", &A::hasHostile)
      .method("getNPC", &A::getNPC)
      .method("canGetNPC", &A::canGetNPC)
      .method("forceNPCWander", &A::forceNPCWander)
      .method("getInventory", &A::getInventory)
      .method("getMainStorehouse", &A::getMainStorehouse, rt::opt(false), rt::opt(2));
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
  b.method("isPowered", &A::isPowered);
  // ==== end reflect power ====
  // ==== reflect loop ====
  b.method("getStartX", &A::getStartX)
      .method("getEndX", &A::getEndX)
      .method("__loopX", &A::__loopX)
      .method("intersectsLoop", &A::intersectsLoop, rt::opt(rt::Dynamic(0.0)))
      .method("getLoop", &A::getLoop)
      .method("getWidth", &A::getWidth)
      .method("adjustDx", &A::adjustDx)
      .staticMethod("parseLoop", &A::parseLoop);
  // ==== end reflect loop ====
  // ==== reflect structures ====
  b.method("addStructure", &A::addStructure)
      .method("__addStructure", &A::__addStructure)
      .method("_addStructure", &A::_addStructure)
      .method("removeStructure", &A::removeStructure, rt::opt(rt::Dynamic()))
      .method("removeStructures", &A::removeStructures, rt::opt(rt::Dynamic()))
      .method("getStructures", &A::getStructures)
      .method("getStructure", &A::getStructure, rt::opt(true), rt::opt(rt::Dynamic()), rt::opt(0))
      .method("getStructureInTile", &A::getStructureInTile)
      .method("getStructuresInBounds", &A::getStructuresInBounds)
      .method("overlapsStructure", &A::overlapsStructure, rt::opt(1), rt::opt(1))
      .method("getStructureById", &A::getStructureById)
      .method("getStructuresById", &A::getStructuresById)
      .method("getStructureByClass", &A::getStructureByClass)
      .staticMethod("getTileRect", &A::getTileRect, rt::opt(1), rt::opt(1))
      .staticMethod("isSleep", &A::isSleep);
  // ==== end reflect structures ====
  // ==== reflect objects ====
  b.method("addObject", &A::addObject)
      .method("removeObject", &A::removeObject, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .method("removeObjects", &A::removeObjects, rt::opt(-1), rt::opt(0))
      .method("removeObjectsInLayer", &A::removeObjectsInLayer, rt::opt(-1))
      .method("moveObject", &A::moveObject)
      .method("getObject", &A::getObject)
      .method("getObjectsById", &A::getObjectsById)
      .method("getObjects", &A::getObjects, rt::opt(rt::Dynamic()), rt::opt(0.5))
      .method("getObjectsInBounds", &A::getObjectsInBounds)
      .method("getObjectsInTile", &A::getObjectsInTile)
      .method("getAllObjects", &A::getAllObjects)
      .method("hasObject", &A::hasObject, rt::opt(-1))
      .method("hasObjectInBounds", &A::hasObjectInBounds, rt::opt(-1))
      .method("hasObjectInLayer", &A::hasObjectInLayer)
      .method("hasObjectInTile", &A::hasObjectInTile, rt::opt(-1), rt::opt(rt::Dynamic()))
      .method("hasObjectIdInTile", &A::hasObjectIdInTile)
      .method("getLiveCount", &A::getLiveCount)
      .method("addProjectile", &A::addProjectile)
      .method("removeProjectile", &A::removeProjectile)
      .method("getProjectiles", &A::getProjectiles);
  // ==== end reflect objects ====
}
