// The job base's away time, day and night, sleeping place, storing at the
// storehouse (or a vehicle's hold), death and respawn.
#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/Session.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/DefaultNPCIdleInternal.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

namespace {

using idle_detail::attr;
using idle_detail::falseText;
using idle_detail::kFadeFrames;
using idle_detail::Replicated;
using idle_detail::showAtom;

const rt::String kNight("night");
const rt::String kSleepDay("sleepDay");
const rt::String kCollectAway("collectAway");
const rt::String kSleepPos("sleepPos");
const rt::String kSleepStructure("sleepStructure");
const rt::String kDefaultNPCIdleAwayTrue("true");
const rt::String kForceNPCWander("forceNPCWander");

constexpr int32_t kRespawnFrames = 300;

// Runs a definition script with the job's variables; a failure is reported
// as a failure of the job (which then stands idle) and `threw` is set.
rt::Dynamic runScript(DefaultNPCIdle& job, const rt::String& script, bool& threw) {
  threw = false;
  try {
    return orvexfl::events::EventHandler::_execute(script, job.getVars());
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    threw = true;
    job.reportScriptFailure(script);
    return rt::Dynamic();
  }
}

rt::Ref<orvex::common::Node> tileOfStructure(const rt::Ref<structure::Structure>& s) {
  rt::Ref<platform::geom::Rectangle> r = s->getInnerBounds(true);
  const int32_t x = static_cast<int32_t>(std::floor((r->x + r->width / 2) / 16.0));
  const int32_t y = static_cast<int32_t>(std::floor(s->yPos / 16.0 + 0.5));
  return rt::make<orvex::common::Node>(x, y);
}

}  // namespace

// ---- day and night ----

bool DefaultNPCIdle::isAwake() {
  rt::Ref<NPC> n = getNPC();
  // Asked by every NPC on every tick away: the running game's clock is read
  // without taking a reference to the game.
  const auto* app = dynamic_cast<const Main*>(orvexfl::Application::instance.get());
  const double h = app ? app->game_time : 12.0;
  if (h < 5 || h > 20) return attr(n, kNight) == kDefaultNPCIdleAwayTrue;
  return attr(n, kSleepDay) != kDefaultNPCIdleAwayTrue;
}

// ---- away time ----

namespace {

// Whether the area's definition makes its NPCs wander ("forceNPCWander").
// Every NPC of an area asks this on every tick of the area, so the answer
// is kept for the last area (by address and id) until a definition changes.
// An area without a definition is asked anew each time: its lookup reports
// the missing definition ("No Area found: "), and the work runs.
bool forcesWandering(const world::Area& a) {
  struct Kept {
    const world::Area* area = nullptr;
    rt::String id;
    uint64_t changes = 0;
    bool force = false;
  };
  thread_local Kept kept;
  const uint64_t changes = Registry::changes();
  if (kept.area == &a && kept.changes == changes && kept.id == a.id) return kept.force;
  rt::Ref<orvexfl::IXml> def = world::Generate::get(a.id);
  if (!def) {
    kept.area = nullptr;
    return false;
  }
  kept.area = &a;
  kept.id = a.id;
  kept.changes = changes;
  kept.force = def->get(kForceNPCWander) == kDefaultNPCIdleAwayTrue;
  return kept.force;
}

}  // namespace

void DefaultNPCIdle::handleAway(const rt::Ref<NPC>& who, double delta) {
  // A failed job stands idle.
  if (failed) return;
  // A joined game leaves the simulation to the host.
  if (seam::Session::current().joined()) return;
  if (!isAwake()) return;
  // The area's tick hands in the job's own NPC: no need to reach it again.
  rt::Ref<NPC> n = who && who.get() == npc.unsafeGet() && !npc.expired() ? who : getNPC();
  if (!n || attr(n, kCollectAway) == falseText()) return;
  rt::Ref<world::Area> a = n->getArea();
  if (!a || forcesWandering(*a)) return;
  rt::Ref<DefaultNPCIdle> self(this);
  Replicated on;
  try {
    _handleAway(who, delta);
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    reportFailure("away work");
  }
}

double DefaultNPCIdle::awayInterval(double perTile, double extra) {
  rt::Ref<NPC> n = getNPC();
  const double speed = n ? n->speed : 0;
  if (!(speed > 0) || !std::isfinite(speed)) return -1;
  const double v = extra + speed * perTile * 16;
  return std::isfinite(v) && v > 0 ? v : -1;
}

bool DefaultNPCIdle::awayTimer(double& timer, double delta, double interval) {
  timer += delta;
  if (interval < 0 || !(timer > interval)) return false;
  timer = 0;
  return true;
}

// ---- sleeping place ----

rt::Ref<orvex::common::Node> DefaultNPCIdle::getSleepPos(const rt::Ref<NPCRenderer>&) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return nullptr;
  const rt::String script = attr(n, kSleepPos);
  if (!script.isNull()) {
    // A job whose rule failed asks it no more.
    if (failed) return nullptr;
    bool threw = false;
    const rt::Dynamic v = runScript(*this, script, threw);
    // A failed job sleeps nowhere: it stands idle.
    if (threw) return nullptr;
    if (rt::Ref<rt::DynArray> arr = v.as<rt::DynArray>()) {
      const int32_t x = arr->length() > 0 ? arr->get(0).toInt() : 0;
      const int32_t y = arr->length() > 1 ? arr->get(1).toInt() : 0;
      if (n->canEnterTile(x, y)) return rt::make<orvex::common::Node>(x, y);
    }
  }
  const rt::String id = attr(n, kSleepStructure);
  rt::Ref<structure::Structure> s =
      !id.isNull() ? getClosestStructureById(id)
                   : n->findClosestStructure(rt::Dynamic(rt::nativeFunction([](rt::Args args) {
                       return rt::Dynamic(world::Area::isSleep((args.empty() ? rt::Ref<structure::Structure>() : args[0].as<structure::Structure>())));
                     })));
  if (!s) return nullptr;
  return tileOfStructure(s);
}

bool DefaultNPCIdle::goToSleep(const rt::Ref<NPCRenderer>& renderer) {
  onCancel();
  rt::Ref<NPC> n = getNPC();
  if (!n) return true;
  rt::Ref<orvex::common::Node> p = getSleepPos(renderer);
  if (failed) return true;
  int32_t nx, ny;
  npcTile(nx, ny);
  if (!p || (p->x == nx && p->y == ny)) {
    n->dispatchEvent(rt::make<orvexfl::events::IntEvent>(showAtom(), 0));
    if (renderer) renderer->lerp(rt::make<lerps::AlphaKeyframe>(0), kFadeFrames);
    return true;
  }
  if (pathfind(p->x, p->y)) return playIdle(renderer);
  return true;
}

// ---- structures ----

rt::Ref<structure::Structure> DefaultNPCIdle::getClosestStructureByClass(const rt::Dynamic& t) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return nullptr;
  rt::WeakRef<DefaultNPCIdle> self(rt::Ref<DefaultNPCIdle>(this));
  return n->findClosestStructure(rt::Dynamic(rt::nativeFunction([self, t](rt::Args args) {
    rt::Ref<DefaultNPCIdle> j = self.lock();
    return rt::Dynamic(j && j->isClass(t, (args.empty() ? rt::Dynamic() : args[0])));
  })));
}

rt::Ref<structure::Structure> DefaultNPCIdle::getClosestStructureById(const rt::String& id) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return nullptr;
  return n->findClosestStructure(rt::Dynamic(rt::nativeFunction([id](rt::Args args) {
    rt::Ref<structure::Structure> s = (args.empty() ? rt::Ref<structure::Structure>() : args[0].as<structure::Structure>());
    return rt::Dynamic(s && s->info && s->info->id == id);
  })));
}

bool DefaultNPCIdle::isClass(const rt::Dynamic& t, const rt::Dynamic& s) {
  rt::Ref<rt::ClassValue> cv = t.as<rt::ClassValue>();
  return cv && cv->info() && rt::Reflect::isInstance(s, cv->info());
}

bool DefaultNPCIdle::isId(const rt::String& id, const rt::Dynamic& s) {
  rt::Ref<structure::Structure> st = s.as<structure::Structure>();
  return st && st->info && st->info->id == id;
}

// ---- storing ----

bool DefaultNPCIdle::canStore() {
  if (store.isNull()) return true;
  // A job whose rule failed asks it no more.
  if (failed) return false;
  bool threw = false;
  const rt::Dynamic v = runScript(*this, store, threw);
  if (threw) return false;
  return v.isBool() && v.toBool();
}

bool DefaultNPCIdle::canDropOff(const rt::Ref<structure::Structure>& s) {
  return canStore() && rt::as<structure::Storehouse>(s) != nullptr;
}

bool DefaultNPCIdle::finishPath(const rt::Ref<NPCRenderer>& renderer) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> a = npcArea();
  if (n && a && n->inventory && n->inventory->hasItem()) {
    rt::Ref<structure::Structure> s = a->getStructure(n->getBounds());
    if (s && s->hasInventory()) {
      if (canDropOff(s)) {
        s->addAll(n, n->inventory);
        s->openClose();
        n->inventory->clear();
        if (renderer) renderer->update();
        return true;
      }
      // A rule that failed refuses nothing: the NPC keeps its load.
      if (failed) return true;
      if (!canStore()) {
        // "storeIf" refuses the load here: it is discarded.
        n->inventory->clear();
        if (renderer) renderer->update();
        return true;
      }
    }
  }
  if (renderer) renderer->update();
  return playIdle(renderer);
}

bool DefaultNPCIdle::fakeFinishPath(const rt::Ref<NPCRenderer>& renderer) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> a = npcArea();
  if (n && a) {
    rt::Ref<structure::Structure> s = a->getStructure(n->getBounds());
    if (s && s->hasInventory() && canDropOff(s)) s->openClose();
  }
  if (renderer) renderer->update();
  return true;
}

void DefaultNPCIdle::addToStorehouse(const rt::Ref<item::ItemInfo>& item, int32_t count) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> a = npcArea();
  if (!n || !a || !item) return;
  rt::Ref<structure::Storehouse> s = a->getMainStorehouse(true);
  if (s && s->hasInventory() && canDropOff(s)) {
    s->addItem(n, item, count);
    return;
  }
  // A job whose rule failed stores nowhere else either.
  if (failed) return;
  rt::Ref<world::vehicle::Vehicle> v = rt::as<world::vehicle::Vehicle>(a->vehicle);
  if (!v) return;
  rt::Ref<item::Inventory> hold = v->getBaseInventory().as<item::Inventory>();
  if (!hold) return;
  v->dispatchEvent(rt::make<structure::NotifyEvent>(structure::Structure::NOTIFY_NPC, n, item, count, rt::String()));
  rt::Ref<Main> app = Main::running();
  rt::Ref<orvex::common::mutables::Mutable> title =
      rt::as<orvex::common::mutables::Mutable>(v->getTitle(app ? app->player : nullptr));
  const rt::String text = title ? title->get().toString() : rt::String("");
  structure::Structure::npcAddNotification(rt::String("[color=ff2222]" + text.std() + "[/color]"), n, item, count, 0,
                                           rt::String());
  hold->addItems(item, count);
}

// ---- death and respawn ----

void DefaultNPCIdle::onDeath(const rt::Ref<NPCRenderer>& renderer) { idle_detail::fadeOutToDeath(*this, getNPC(), renderer); }

void DefaultNPCIdle::_death(const rt::Ref<NPCRenderer>& renderer) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return;
  {
    Replicated on;
    rt::Ref<orvex::common::Node> p = getSleepPos(renderer);
    if (n->inventory) n->inventory->clear();
    if (p) n->setPosition(p->x * 16, p->y * 16);
  }
  if (!renderer) {
    _respawn(renderer);
    return;
  }
  // The sprite stays hidden; the keyframe is the respawn timer.
  idle_detail::fadeThen(*this, renderer, 0, kRespawnFrames, &DefaultNPCIdle::_respawn);
}

void DefaultNPCIdle::_respawn(const rt::Ref<NPCRenderer>& renderer) {
  rt::Ref<NPC> n = getNPC();
  if (n) n->dispatchEvent(rt::make<orvexfl::events::IntEvent>(showAtom(), 1));
  if (renderer) renderer->lerp(rt::make<lerps::AlphaKeyframe>(1), kFadeFrames);
}

int32_t DefaultNPCIdle::getRespawnTime() { return kRespawnFrames; }

}  // namespace mining::npc
