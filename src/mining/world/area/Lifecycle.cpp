#include "mining/world/Area.hpp"

#include "mining/Main.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/RunAction.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Trace.hpp"

#include <cmath>
#include <vector>

namespace mining::world {

namespace {

// The object that stands for a player in the area: the vehicle it rides, or itself.
rt::Dynamic bodyOf(const rt::Dynamic& player) {
  rt::Dynamic v = area_detail::playerVehicle(player);
  return v.isNull() ? player : v;
}

bool inArea(const rt::Dynamic& player, const Area* area) {
  if (player.isNull()) return false;
  rt::Dynamic where = area_detail::objectArea(bodyOf(player));
  return where.isObject() && where.object() == area;
}

// The bounds of the object that stands for a player (a player object a
// script put in the game's `player` answers by name).
rt::Ref<platform::geom::Rectangle> boundsOf(const rt::Dynamic& body) {
  if (rt::Ref<BaseObject> o = body.as<BaseObject>()) return o->getBounds();
  return rt::ByName::callScript(body, rt::Atom("getBounds")).as<platform::geom::Rectangle>();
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
  // No more ticks: each structure's folded tick failures are told now, as
  // when it leaves (an area dropped whole takes its structures with it).
  if (structures && structures->objectList)
    for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items())
      if (rt::Ref<structure::Structure> s = rt::as<structure::Structure>(b)) s->flushTickFailures();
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
    if (p) p->removeFromArea(rt::Ref<rt::Object>(this));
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

void Area::dispatchTick(double dt) {
  struct Scope {
    int8_t& state;
    int8_t saved;
    ~Scope() { state = saved; }
  } scope{tickActivePlayer_, tickActivePlayer_};
  tickActivePlayer_ = 2;
  dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(TICK), dt));
}

void Area::enter_frame(double dt) {
  rt::Ref<Main> app = Main::current();
  const rt::Dynamic local = app ? rt::Dynamic(app->player) : rt::Dynamic();
  if (!seam::Session::live().joined()) {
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
          rt::Ref<platform::geom::Rectangle> b = boundsOf(bodyOf(watched));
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
      if (rt::Ref<Areas> registry = area_detail::playerAreas(local))
        registry->__removeArea(rt::Ref<Area>(this));
      return;
    }
    temporaryTime += 60;
  }
  dispatchTick(dt);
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

}  // namespace mining::world
