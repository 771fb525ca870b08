/*
 * Answers how an area relates to the world around it and swaps the vehicle an interior belongs to.
 * An interior has no place of its own: questions about its planet or orbit go through `vehicle` to
 * the area that vehicle stands in, and fall back to the area's own data when it stands nowhere.
 * Orbit checks, exits and return rules are read from the definition on each call. setVehicle is
 * the one method here that changes the world, and its order of unlinking, moving, relinking and
 * notifying matters.
 */
#include "mining/world/Area.hpp"

#include "ember/Interp.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

#include <cmath>
#include <string>

namespace mining::world {

namespace {

// The area a player is in: its vehicle's area when it rides one.
rt::Ref<Area> connAreaOfPlayer(const rt::Ref<rt::Object>& player) {
  const rt::Dynamic p(player);
  // Null when the player is on foot; the player's own area is then the answer.
  const rt::Dynamic v = area_detail::playerVehicle(p);
  return area_detail::objectArea(v.isNull() ? p : v).as<Area>();
}

rt::Ref<Areas> connRegistryOf(const rt::Ref<rt::Object>& player) { return area_detail::playerAreas(rt::Dynamic(player)); }

// The sprite of what the player rides, null on foot (what a script's player
// rides answers by name).
rt::Dynamic connRendererOf(const rt::Dynamic& ridden) {
  // A native object answers from its field; anything else, such as a scripted object, is asked for
  // "renderer" by name.
  if (rt::Ref<BaseObject> o = ridden.as<BaseObject>()) return o->renderer ? rt::Dynamic(o->renderer) : rt::Dynamic();
  return rt::ByName::scriptField(ridden, rt::Atom("renderer"));
}

bool connDefinitionIsOrbit(const rt::String& areaId) {
  if (areaId.isNull()) return false;
  rt::Ref<orvexfl::IXml> def = Generate::get(areaId);
  return def && def->nodeName() == rt::String("orbit");
}

}  // namespace

bool Area::isOrbit() { return connDefinitionIsOrbit(id); }

// True for an orbit itself and for the inside of a vehicle that stands in one. Only one step
// outward is taken.
bool Area::isOrbitInterior() {
  if (isOrbit()) return true;
  if (!vehicle) return false;
  rt::Ref<Area> outer = rt::as<Area>(vehicle->area.lock());
  return outer && connDefinitionIsOrbit(outer->id);
}

rt::Ref<Area> Area::getInterior(const rt::Ref<rt::Object>& player) {
  if (!isOrbit()) return nullptr;
  // An orbit with id "moon" has its interior registered as "moon.station". The result is null
  // without a player, since the registry is reached through one.
  const rt::String station(id.std() + ".station");
  rt::Ref<Areas> areas = player ? connRegistryOf(player) : nullptr;
  if (!areas || !areas->exists(station)) return nullptr;
  return areas->get(station);
}

rt::Ref<Planet> Area::getPlanet(bool followExternal) {
  // The outer area decides for an interior, even over a planet of its own; `planet` below counts
  // only when the vehicle stands nowhere.
  if (vehicle) {
    rt::Ref<Area> outer = rt::as<Area>(vehicle->area.lock());
    if (outer) return outer->getPlanet(followExternal);
  }
  if (planet) return planet;
  // An area naming itself as `external` would lead straight back here.
  if (!followExternal || external.isNull() || external == id) return nullptr;
  rt::Ref<rt::Object> local = mining::Main::getLocalPlayer();
  rt::Ref<Areas> areas = local ? connRegistryOf(local) : nullptr;
  if (!areas || !areas->exists(external)) return nullptr;
  rt::Ref<Area> ext = areas->get(external);
  // Passing false ends the search after one hop, so two areas naming each other as external cannot
  // recurse forever.
  return ext ? ext->getPlanet(false) : nullptr;
}

rt::Ref<SolarSystem> Area::getSystem() {
  rt::Ref<Planet> p = getPlanet(true);
  return p ? p->system : nullptr;
}

// Evaluates the orbit's enterPlanet condition for the player. Areas without a planet, orbits and
// planets without a condition are open; once there is a condition, only a boolean true opens the
// planet.
bool Area::isVisitable(const rt::Ref<rt::Object>& player) {
  if (!planet || isOrbit()) return true;
  // A planet without an orbit definition has no condition to meet.
  if (!planet->orbit) return true;
  rt::Ref<ember::Expr> condition = planet->orbit->enterPlanet;
  if (!condition) return true;
  using orvexfl::events::EventHandler;
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  rt::Ref<ember::Interp> interp = EventHandler::interp;
  // The interpreter is shared, so its variables are swapped for this one run. Restore puts the
  // previous map back on each way out, including a return from the catch block; without it later
  // scripts would see this player's variables.
  rt::Ref<rt::DynStringMap> previous = interp->variables;
  struct Restore {
    rt::Ref<ember::Interp> interp;
    rt::Ref<rt::DynStringMap> vars;
    ~Restore() { interp->variables = vars; }
  } restore{interp, previous};
  try {
    rt::Ref<rt::DynStringMap> vars = EventHandler::createVariables();
    if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
    interp->variables = vars;
    const rt::Dynamic value = ember::ScriptRunner::run(*interp, condition, rt::String("enterPlanet"));
    return value.isBool() && value.toBool();
  } catch (...) {
    // A condition that throws is logged and counts as not met.
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("enterPlanet failed for " + id.std())));
    return false;
  }
}

rt::Ref<rt::Anon> Area::getExit() {
  rt::Ref<orvexfl::IXml> def = id.isNull() ? nullptr : Generate::get(id);
  if (!def) return nullptr;
  const rt::Dynamic it = def->elementsNamed(rt::String("exit"));
  // Only the first "exit" child is used.
  if (!orvex::common::iteratorHasNext(it)) return nullptr;
  // The iterator gives raw elements (or views, for other kinds of definition).
  const rt::Dynamic exit = orvex::common::iteratorNext(it);
  auto attr = [&](const char* name) -> rt::String {
    if (auto x = exit.as<rt::Xml>()) return x->get(rt::String(name));
    if (auto v = exit.as<orvexfl::IXml>()) return v->get(rt::String(name));
    return rt::String();
  };
  // Checked before building the result, because attr would answer null for each attribute of an
  // unknown element type and give an exit at 0, 0.
  if (!exit.as<rt::Xml>() && !exit.as<orvexfl::IXml>()) return nullptr;
  auto number = [&](const char* name) {
    const rt::String text = attr(name);
    // A missing coordinate is 0, while a missing area stays null in the result.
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
  // A clearReturn attribute decides alone, and any text but "true" means no. Without it, the area
  // needs both a left and a right connection.
  if (def && def->exists(rt::String("clearReturn"))) return def->get(rt::String("clearReturn")) == rt::String("true");
  return left && right;
}

void Area::setVehicle(const rt::Ref<RideableObject>& v) {
  // This reference keeps the old vehicle alive after the field is reassigned, for the event and
  // the removal further down.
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
      // The new vehicle leaves its current area before it joins the old one's, so it is not listed
      // in both.
      if (current) current->objects->destroyObject(v, nullptr, nullptr);
      outer->addObject(v);
    }
  }
  // Both links, area to vehicle and vehicle to area, are set before CHANGE_VEHICLE goes out, so
  // its listeners already see the new pairing.
  vehicle = v;
  if (v) {
    v->interior = self;
    v->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(CHANGE_VEHICLE), rt::Dynamic(self)));
  }
  old->dispatchEvent(rt::make<rt::Event>(rt::Atom("stop_watch")));
  outer->objects->destroyObject(old, nullptr, nullptr);
  // With a null `v` the interior is left without a vehicle, and there is nothing more to hook up
  // or show.
  if (!v) return;
  if (rt::Ref<Area> standing = rt::as<Area>(v->area.lock())) {
    // Method values read by name compare equal, so the vehicle's hooks can be
    // taken off again by whoever moves it next.
    if (auto onInit = rt::ByName::reflectField(rt::Dynamic(v), rt::Atom("_init")).as<rt::Function>())
      standing->addEventListener(rt::Atom(INIT), onInit);
    if (auto onDestroy = rt::ByName::reflectField(rt::Dynamic(v), rt::Atom("_destroy")).as<rt::Function>())
      standing->addEventListener(rt::Atom(DESTROY), onDestroy);
    // If the outer area is already initialised, the interior is started here rather than left
    // waiting for the INIT listener just attached.
    if (standing->isInit && !isInit) Areas::startArea(self);
  }
  v->dispatchEvent(rt::make<rt::Event>(rt::Atom("interior_init")));
  rt::Ref<rt::Object> local = mining::Main::getLocalPlayer();
  // The display is touched only when the local player is in this interior.
  if (!local || connAreaOfPlayer(local) != self) return;
  // Keep the zoom the game display shows now.
  double scale = 1.0;
  if (auto box = mining::Main::getContainer(); box && box->get_numChildren() > 0)
    scale = box->getChildAt(0)->get_scaleX();
  // The zoom is the inverse of the scale, rounded to the nearest whole number: scale 0.5 gives
  // floor(2.0 + 0.5) = 2, scale 0.4 gives floor(2.5 + 0.5) = 3.
  const int32_t zoom = rt::floatToInt(std::floor(1.0 / scale + 0.5));
  const rt::Dynamic vehicleRenderer = connRendererOf(area_detail::playerVehicle(rt::Dynamic(local)));
  const rt::Dynamic args[] = {rt::Dynamic(zoom), rt::Dynamic(self), rt::Dynamic(81), vehicleRenderer};
  // The running game shows the interior again; without one the hook (or
  // the log) stands in for it.
  if (mining::Main::running())
    mining::Main::setArea(zoom, self, 81, vehicleRenderer.as<rt::Object>());
  else if (onSetArea)
    onSetArea->call(rt::Args(args));
  else
    RT_TRACE(rt::Dynamic(rt::String("Main.setArea is not available yet")));
}

}  // namespace mining::world
