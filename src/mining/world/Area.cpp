#include "mining/world/Area.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/network/Client.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/RunAction.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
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
  // Until the id pool numbers areas, every new area takes the next number.
  __id = __current_id++;
  if (!__areas) __areas = rt::make<rt::IntMap<rt::Ref<Area>>>();
  __areas->set(__id, rt::Ref<Area>(this));
}

Area::~Area() = default;

rt::Ref<orvexfl::IXml> Area::getXML(const rt::String& areaId) { return Generate::get(areaId); }

void Area::readXml() {
  if (!readXmlForRecord()) rt::throwString(kNoDefinition);
}

bool Area::readXmlForRecord() {
  // The water level comes from the background the definition names.
  waterLevel = 2147483647;
  {
    rt::Ref<orvexfl::IXml> def = getXML(id);
    rt::String background = def ? def->get(rt::String("background")) : rt::String();
    rt::Ref<orvexfl::IXml> sky =
        background.isNull() ? nullptr : Registry::find(renderer::Parallax::skies, background, nullptr);
    if (sky && sky->exists(rt::String("waterLevel"))) waterLevel = definitionInt(sky, "waterLevel");
  }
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
    // The vehicle's own air flag (by name: the vehicle classes come with the objects).
    if (rt::Reflect::field(rt::Dynamic(vehicle), rt::Atom("hasO2")).toBool()) return true;
    rt::Ref<Area> outside = rt::as<Area>(rt::Reflect::field(rt::Dynamic(vehicle), rt::Atom("area")).as<rt::Object>());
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
// ==== end definition ====

// ==== lifecycle ====
namespace {

// A member of another class reached by name; a member that is not there yet
// is logged once per name and answers null.
rt::Dynamic callIfThere(const rt::Dynamic& target, const char* name, std::initializer_list<rt::Dynamic> args) {
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(target, rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
  if (!found) {
    static std::set<std::string> told;
    if (told.insert(name).second) RT_TRACE(rt::Dynamic(rt::String(name) + rt::String(" is not available yet")));
  }
  return r;
}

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
  const rt::Dynamic self(rt::Ref<Area>(this));
  // A copy: the projectiles' own hooks may touch the list.
  std::vector<rt::Ref<Projectile>> list;
  for (int32_t i = 0; i < projectiles->length(); ++i) list.push_back(projectiles->get(i));
  for (const rt::Ref<Projectile>& p : list) {
    const rt::Dynamic pd(p);
    if (p && rt::Reflect::field(pd, rt::Atom("area")) == self) {
      rt::Ref<rt::Function> removed = rt::nativeFunction([pd](rt::Args) {
        return callIfThere(pd, "__runEvent", {rt::Dynamic(rt::String("removed")), rt::Dynamic(), rt::Dynamic(),
                                              rt::Dynamic()});
      }, 0);
      callIfThere(pd, "wrap", {rt::Dynamic(removed)});
      rt::Reflect::setField(pd, rt::Atom("area"), rt::Dynamic());
      callIfThere(pd, "removedFromArea", {self});
    }
    dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_PROJECTILE), pd));
  }
  projectiles->resize(0);
  dispatchEvent(rt::make<rt::Event>(rt::Atom(UNLOAD)));
}

void Area::onLoad(const rt::Ref<renderer::AreaRenderer>& r, const rt::Dynamic& player, int32_t version) {
  auto action = rt::make<RunAction>(rt::String(runInit ? "init" : "onLoad"), nullptr, r, player, version);
  action->run();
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
        !callIfThere(rt::Dynamic(rt::Ref<Area>(this)), "hasPlayer", {}).toBool()) {
      rt::Dynamic registry = rt::Reflect::field(local, rt::Atom("areas"));
      callIfThere(registry, "__removeArea", {rt::Dynamic(rt::Ref<Area>(this))});
      return;
    }
    temporaryTime += 60;
  }
  dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(TICK), dt));
  if (openTiles) {
    flood_time -= dt;
    if (flood_time <= 0) {
      callIfThere(rt::Dynamic(rt::Ref<Area>(this)), "flood", {});
      flood_time += FLOOD_SPEED;
    }
  } else {
    flood_time = FLOOD_SPEED;
  }
}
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
  rt::Ref<Area> outer = connMemberOf(rt::Dynamic(vehicle), "area").as<Area>();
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
    rt::Ref<Area> outer = connMemberOf(rt::Dynamic(vehicle), "area").as<Area>();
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

rt::Ref<rt::Object> Area::getSystem() {
  rt::Ref<Planet> p = getPlanet(true);
  return p ? connMemberOf(rt::Dynamic(p), "system").as<rt::Object>() : nullptr;
}

bool Area::isVisitable(const rt::Ref<rt::Object>& player) {
  if (!planet || isOrbit()) return true;
  // A planet without an orbit definition has no condition to meet.
  const rt::Dynamic orbit = connMemberOf(rt::Dynamic(planet), "orbit");
  if (orbit.isNull()) return true;
  const rt::Dynamic condition = connMemberOf(orbit, "enterPlanet");
  if (condition.isNull()) return true;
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
    rt::Dynamic value;
    if (rt::Ref<ember::Expr> tree = condition.as<ember::Expr>())
      value = ember::ScriptRunner::run(*interp, tree, rt::String("enterPlanet"));
    else
      value = ember::ScriptRunner::run(*interp, condition.toString(), rt::String("enterPlanet"));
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
  rt::Ref<orvexfl::IXml> exit = rt::Reflect::callField(it, rt::Atom("next"), {}).as<orvexfl::IXml>();
  if (!exit) return nullptr;
  auto number = [&](const char* name) {
    const rt::String text = exit->get(rt::String(name));
    return text.isNull() ? 0.0 : rt::parseFloat(text.view());
  };
  auto result = rt::make<rt::Anon>();
  result->set(rt::Atom("x"), rt::Dynamic(number("x")));
  result->set(rt::Atom("y"), rt::Dynamic(number("y")));
  result->set(rt::Atom("area"), rt::Dynamic(exit->get(rt::String("area"))));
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
  rt::Ref<Area> outer = connMemberOf(rt::Dynamic(old), "area").as<Area>();
  if (!outer) return;
  const rt::Ref<Area> self(this);
  rt::Reflect::setProperty(rt::Dynamic(old), rt::Atom("interior"), rt::Dynamic());
  if (v) {
    rt::Ref<Area> current = connMemberOf(rt::Dynamic(v), "area").as<Area>();
    if (current != outer) {
      if (current)
        connCallByName(rt::Dynamic(current->objects), "destroyObject", {rt::Dynamic(v), rt::Dynamic(), rt::Dynamic()});
      connCallByName(rt::Dynamic(outer), "addObject", {rt::Dynamic(v)});
    }
  }
  vehicle = v;
  if (v) {
    rt::Reflect::setProperty(rt::Dynamic(v), rt::Atom("interior"), rt::Dynamic(self));
    v->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(CHANGE_VEHICLE), rt::Dynamic(self)));
  }
  old->dispatchEvent(rt::make<rt::Event>(rt::Atom("stop_watch")));
  connCallByName(rt::Dynamic(outer->objects), "destroyObject", {rt::Dynamic(old), rt::Dynamic(), rt::Dynamic()});
  if (!v) return;
  rt::Ref<Area> standing = connMemberOf(rt::Dynamic(v), "area").as<Area>();
  if (standing) {
    rt::Ref<rt::Function> onInit = connMemberOf(rt::Dynamic(v), "_init").as<rt::Function>();
    rt::Ref<rt::Function> onDestroy = connMemberOf(rt::Dynamic(v), "_destroy").as<rt::Function>();
    if (onInit) standing->addEventListener(rt::Atom(INIT), onInit);
    if (onDestroy) standing->addEventListener(rt::Atom(DESTROY), onDestroy);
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
  if (!shown && onSetArea) onSetArea->call(rt::Args(args));
  else if (!shown) RT_TRACE(rt::Dynamic(rt::String("Main.setArea is not available yet")));
}
// ==== end connections ====

// ==== tiles ====
// ==== end tiles ====

// ==== special-tiles ====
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
// ==== end structures ====

// ==== objects ====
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
  // ==== end reflect tiles ====
  // ==== reflect special-tiles ====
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
  // ==== end reflect structures ====
  // ==== reflect objects ====
  // ==== end reflect objects ====
}
