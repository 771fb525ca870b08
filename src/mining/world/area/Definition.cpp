/*
 * Turns an area's XML definition into its live state and answers questions that depend on it. The
 * constructor creates the object containers first and then, for an area with an id, reads
 * connections, planet, oxygen and dropoff into fields. Other traits, such as flying or lighting,
 * are looked up in the definition on each call and not stored. For an interior, the name and the
 * oxygen supply can come from its vehicle, and oxygen also from the area outside. Scripts take
 * part through the runInit expression and the function named by hasO2Func.
 */
#include "mining/world/Area.hpp"

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

#include <optional>
#include <string>

namespace mining::world {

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
  // Null rather than 0 lets the caller tell a forced position of 0 from none at all.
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
  while (orvex::common::iteratorHasNext(it)) {
    // Children that are not raw XML elements are passed over.
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    if (e) f(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(e, def->getPathForAttr(rt::String("id")))));
  }
}

}  // namespace

Area::Area(const rt::String& areaId, int32_t loop) : id(areaId) {
  structures = rt::make<orvex::pack::AABBObjectList>(loop);
  lights = rt::make<orvex::pack::AABBObjectList>(loop);
  objects = rt::make<ObjectLayer>(rt::Ref<Area>(this), loop);
  projectiles = rt::make<rt::Array<rt::Ref<Projectile>>>();
  // An area without an id gets neither a spawner nor a definition, and its construction cannot
  // fail for lack of one.
  if (!id.isNull()) {
    spawner = rt::make<enemy::EnemySpawnerHandler>(rt::Ref<Area>(this));
    readXml();
  }
  // Numbers come from the id pool (__assignId, __loadId), not from here.
}

Area::~Area() = default;

rt::Ref<orvexfl::IXml> Area::getXML(const rt::String& areaId) { return Generate::get(areaId); }

// The strict form used on construction: an id without a definition throws, where readXmlForRecord
// only reports false.
void Area::readXml() {
  if (!readXmlForRecord()) rt::throwString(kNoDefinition);
}

bool Area::readXmlForRecord() {
  // The water level comes from the background the definition names.
  waterLevel = 2147483647;
  // Without a definition the water level keeps the largest 32-bit value set above.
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
    // Vertical connections run along Y and horizontal ones along X, so only the matching pair of
    // attributes is read. A missing or unknown `dir` counts as horizontal.
    const bool vertical = dir == rt::String("up") || dir == rt::String("down");
    const int32_t from = definitionInt(e, vertical ? "fromY" : "fromX");
    const int32_t to = definitionInt(e, vertical ? "toY" : "toX");
    auto c = rt::make<Connection>(from, to, e->get(rt::String("area")), !vertical);
    c->forceX = definitionOptInt(e, "forceX");
    c->forceY = definitionOptInt(e, "forceY");
    // For up and down the last child wins. For the sides the innermost wins: of left connections
    // at -20 and -5 the one at -5 stays, of right ones at 100 and 80 the one at 80. Without a
    // known `dir`, a negative fromX means left and anything else right.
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
      // A looping area wraps onto itself: with a loop of 400, left leads from 0 to 400 and right
      // from 400 to 0, both with this area's id. This comes after the children are read, so
      // connections from the definition take precedence.
      const int32_t l = getLoop();
      if (l > 0) {
        if (!left) left = rt::make<Connection>(0, l, id, true);
        if (!right) right = rt::make<Connection>(l, 0, id, true);
      }
      if (!up) up = planet->getConnection(id);
    }
  }
  definedWidth = definitionInt(def, "width");
  // Oxygen is on unless the text is exactly "false"; tidal locking is off unless it is exactly
  // "true".
  hasO2 = def->get(rt::String("hasO2")) != kFalse;
  tidallyLocked = def->get(rt::String("tidallyLocked")) == kTrue;
  // An explicit dropoff wins, even in an orbit. An area that is no orbit and names none keeps the
  // value it had.
  if (def->exists(rt::String("dropoff")))
    dropoff = rt::parseFloat(def->get(rt::String("dropoff")).view());
  else if (def->nodeName() == rt::String("orbit"))
    dropoff = 0.0;
  return true;
}

// canFly and shouldLight hold unless the definition says "false", so they also hold without a
// definition. The other four flags need their exact text and are off without one.
bool Area::canFly() { return getXML(id) == nullptr || getXML(id)->get(rt::String("canFly")) != kFalse; }
bool Area::fixedCamera() { return attributeIs(getXML(id), "camera", rt::String("fixed")); }
bool Area::isLooping() { return attributeIs(getXML(id), "looping", kTrue); }
bool Area::isTemporary() { return attributeIs(getXML(id), "temporary", kTrue); }
bool Area::shouldLight() {
  rt::Ref<orvexfl::IXml> def = getXML(id);
  return !def || def->get(rt::String("shouldLight")) != kFalse;
}
bool Area::viewHidden() { return attributeIs(getXML(id), "viewHidden", kTrue); }

// Runs the definition's runInit expression with fresh variables. A missing expression, a result
// that is not boolean and an exception all mean false; a null player only leaves the player
// variables unbound.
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
  npc::NPCEventHandler::setPlayerVariables(vars, player.as<rt::Object>());
}

rt::Ref<rt::DynStringMap> Area::getVars() {
  // Created on first use and then kept, so scripts given this map share what they store in it.
  // "this" refers to the area.
  if (!vars) {
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("this"), rt::Dynamic(rt::Ref<Area>(this)));
  }
  return vars;
}

// An interior breathes through its vehicle: the vehicle's own supply first, then whatever the area
// outside answers. The interior's own hasO2 and production are not consulted, and a vehicle
// standing nowhere gives none.
bool Area::hasOxygen() {
  if (vehicle) {
    if (vehicle->hasO2) return true;
    rt::Ref<Area> outside = vehicle->getArea();
    return outside ? outside->hasOxygen() : false;
  }
  // Production has to reach 1.0 in an area without natural oxygen: two trees giving 0.5 each are
  // enough, a single one is not.
  if (hasO2 || generateO2 >= 1.0) return true;
  if (hasO2Func.isNull()) return false;
  rt::Dynamic v = rt::Reflect::callMethod(rt::Dynamic(rt::Ref<Area>(this)), hasO2Func, rt::Args());
  // The function may answer with a boolean or a number, where any number but 0 means oxygen; other
  // results count as none.
  return v.isBool() || v.isNumber() ? v.toFloat() != 0 : false;
}

rt::String Area::get_name() {
  // A name given to the interior itself goes before the vehicle's.
  if (!__name.isNull() || !vehicle) return __name;
  return vehicle->getName();
}

rt::String Area::set_name(const rt::String& v) {
  // Going between null and a text counts as a change; setting the same name again sends no event.
  if (v == __name && v.isNull() == __name.isNull()) return v;
  // The limit counts bytes, not characters: 30000 characters of three bytes each make 90000 and
  // are refused. The old name is then kept and returned, and no event is sent.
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

// Tries sources in order: the given name as fixed text, a text titled by the definition's name or
// the id, the "world" text of that key, and last a general "unknown" text.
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

// Only replaces the field, and a value that is no RideableObject clears it. Moving the vehicles
// and telling listeners is done by setVehicle.
void Area::set_vehicle(const rt::Dynamic& v) { vehicle = v.as<RideableObject>(); }
void Area::reset() {
  dig_map = nullptr;
  Registry::reset(ore_map);
  enemy::EnemySpawnerHandler::map = nullptr;
}

}  // namespace mining::world
