#include "mining/world/Area.hpp"

#include <cmath>

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/AreaCodec.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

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
  b.method("write", &A::write).staticMethod("readArea", &A::readArea).staticField("codec", &A::codec);
  // ==== end reflect record ====
  // ==== reflect id-pool ====
  b.staticMethod("reset", &A::reset)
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
