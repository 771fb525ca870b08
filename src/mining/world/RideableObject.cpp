/*
 * Ties a second area, the interior, to the area an object stands in, and moves players between the
 * two. `interior` is filled by getInterior, which generates it or waits for the host, or by
 * readInterior from a record; attach then passes the outer area's init and destroy on to it.
 * Entering goes from script to getInterior to teleport. Leaving goes from exit through a script
 * and a fade to _exit, an optional structure script and doExit. These steps are chained as
 * callbacks, and removedFromArea remembers the area left so that players inside still have
 * somewhere to go.
 */
#include "mining/world/RideableObject.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/Session.hpp"
#include "mining/seam/SessionEvents.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

constexpr const char* kAbstract = "abstract method, must override";
constexpr const char* kMissingArea = "missing_area";
// Takes the place of the id's u16 length, so one read in readInterior tells "none" from an id.
constexpr int32_t kNoInterior = 0xFFFF;

// Dismounts the vehicle the player rides, if any.
void dismount(const rt::Ref<mining::Player>& p) {
  if (!p || !p->vehicle) return;
  p->vehicle->doDismount(true);
}

// The definition's named script for the player, with `then` as its
// continuation (run at once when there is no script).
void runScript(RideableObject& self, const rt::Ref<rt::Object>& player, const char* name,
               const rt::Ref<rt::Function>& then) {
  self.runEvent(player, rt::String(name), then);
}

}  // namespace

RideableObject::RideableObject(const rt::Ref<ObjectInfo>& definition, int32_t x, int32_t y)
    : AttackableObject(definition, rt::Dynamic(x), rt::Dynamic(y)) {
  // Only the exact text "true" counts: no definition, no xml or another value such as "1" gives
  // false.
  hasO2 = info && info->xml && info->xml->get(rt::String("hasO2")) == rt::String("true");
}

rt::Dynamic RideableObject::getBaseInventory() { rt::throwString(rt::String(kAbstract)); }
rt::String RideableObject::getName() { rt::throwString(rt::String(kAbstract)); }
rt::String RideableObject::getBGAnim() { rt::throwString(rt::String(kAbstract)); }
rt::Ref<rt::Object> RideableObject::getOwner() { return nullptr; }

rt::Ref<RideableInfo> RideableObject::getRideableInfo() const { return rt::as<RideableInfo>(info); }

// A null definition falls back to the object's own. The null string covers both a definition that
// is no RideableInfo and one without an interior, so callers need a single test.
rt::String RideableObject::interiorAreaId(const rt::Ref<ObjectInfo>& definition) const {
  rt::Ref<ObjectInfo> def = definition ? definition : info;
  if (auto ri = rt::as<RideableInfo>(def)) return ri->interior ? ri->interior->area : rt::String();
  return rt::String();
}

void RideableObject::attach() {
  rt::Ref<Area> a = getArea();
  rt::Ref<Area> inside = rt::as<Area>(interior);
  if (!a) return;
  a->addEventListener(rt::Atom("init"), rt::self(this, &RideableObject::_init));
  a->addEventListener(rt::Atom("destroy"), rt::self(this, &RideableObject::_destroy));
  // An area that is already initialised is not waited on for its "init" event, so the interior is
  // started here; otherwise _init does it later.
  if (a->isInit) {
    if (!inside) rt::throwString(rt::kNullObjectReference);
    inside->init();
  }
  // Sent in both cases, so it means the interior is attached, not that it is running yet.
  dispatchEvent(rt::make<rt::Event>(INTERIOR_INIT));
}

// Throws without an area, where attach alone would return silently.
void RideableObject::interiorInit() {
  if (!getArea()) rt::throwString(rt::kNullObjectReference);
  attach();
}

void RideableObject::_init(const rt::Ref<rt::Event>&) {
  // Checked at event time, because readInterior can clear the interior while the listeners stay in
  // place.
  if (rt::Ref<Area> inside = rt::as<Area>(interior)) inside->init();
}

void RideableObject::_destroy(const rt::Ref<rt::Event>&) {
  if (rt::Ref<Area> inside = rt::as<Area>(interior)) inside->destroy();
}

// Replaces the attackable layer's hook: kinds put their lights into the area themselves.
void RideableObject::addedToArea() {
  TooltipObject::addedToArea();
  destroyedArea = nullptr;
  // An interior read or made before the object had an area is linked only now.
  if (interior) attach();
}

void RideableObject::removedFromArea(const rt::Ref<rt::Object>& left) {
  TooltipObject::removedFromArea(left);  // not the attackable layer's: no lights taken out
  if (rt::Ref<Area> a = rt::as<Area>(left)) {
    a->removeEventListener(rt::Atom("init"), rt::self(this, &RideableObject::_init));
    a->removeEventListener(rt::Atom("destroy"), rt::self(this, &RideableObject::_destroy));
  }
  // If the object already has another area, the interior keeps running; it is stopped only when no
  // area is left.
  if (!area.lock()) {
    if (rt::Ref<Area> inside = rt::as<Area>(interior)) inside->destroy();
  }
  destroyedArea = left;
}

// The current area wins over the remembered one. When both are null, exit and doExit do nothing.
rt::Ref<rt::Object> RideableObject::getExitArea() {
  if (rt::Ref<rt::Object> a = area.lock()) return a;
  return destroyedArea;
}

rt::Ref<rt::Object> RideableObject::getInterior(const rt::Ref<rt::Object>& areas, const rt::Ref<ObjectInfo>& def) {
  // An existing interior is returned whatever `def` names; another definition does not rebuild it.
  if (interior) return interior;
  const rt::String id = interiorAreaId(def);
  // A definition without an interior has none to make or ask for.
  if (id.isNull() || id.length() == 0) return nullptr;
  seam::Session& session = seam::Session::current();
  rt::Ref<Area> here = getArea();
  if (!session.joined() || (here && here->__id < 0)) {
    rt::Ref<Area> made = Generate::create(id, rt::Dynamic(areas), rt::Ref<RideableObject>(this));
    // Stored ahead of attach, which reads it and throws on null when the outer area is already
    // running.
    interior = made;
    if (!made) return nullptr;
    // The id is assigned before the interior is sent to the others. In a joined game a negative id
    // stays as it is, and retire and __recycleId give back only ids from 0 up.
    if (!session.joined() && made->__id < 0) made->__assignId();
    // Without an outer area there is nothing to listen to yet; addedToArea attaches it later.
    if (here) attach();
    if (session.hosting())
      session.sendToAll(seam::SessionEvents::receiveInterior(rt::Ref<Object>(this), made));
    return interior;
  }
  const double t0 = session.now();
  session.sendToHost(seam::SessionEvents::requestInterior(rt::Ref<Object>(this)));
  orvexfl::transition::ActionKeyScope key(false);
  // Work handled during the wait may drop other references to this object; this one keeps it alive
  // while the loop reads `interior`.
  rt::Ref<RideableObject> hold(this);
  // Nothing in the loop sets `interior`; it changes through the work that handleFrame runs. With
  // steps of 0.01 s and a limit of 12 s, that is at most about 1200 rounds.
  while (session.joined() && !interior) {
    if (session.now() - t0 >= WAIT_LIMIT) {
      // Running out of time fails the session as a whole, not just this request.
      session.fail(rt::String(kMissingArea));
      return nullptr;
    }
    session.handleFrame();
    // Tested again right after the frame, so an interior that has arrived does not cost one more
    // sleep.
    if (interior || !session.joined()) break;
    session.sleep(WAIT_STEP);
  }
  // Still null when the session ended during the wait, so callers must check.
  return interior;
}

void RideableObject::enter(const rt::Ref<rt::Object>& playerObject, bool operate) {
  rt::Ref<mining::Player> player = rt::as<mining::Player>(playerObject);
  if (!player) rt::throwString(rt::kNullObjectReference);
  // Done at once, ahead of the script, so the player is off the vehicle even if no interior is
  // obtained later.
  dismount(player);
  rt::Ref<RideableObject> self(this);
  // Holds strong references to the object and the player, since the script may continue after
  // enter has returned.
  auto go = rt::nativeFunction(
      [self, player, operate](rt::Args) {
        rt::Ref<Area> inside = rt::as<Area>(self->getInterior(player->areas, self->info));
        // Without an interior the player stays where they are.
        if (!inside) return rt::Dynamic();
        int32_t x = 0, y = 0;
        if (rt::Ref<RideableInfo> ri = self->getRideableInfo(); ri && ri->interior) {
          x = operate ? ri->interior->operateX : ri->interior->enterX;
          y = operate ? ri->interior->operateY : ri->interior->enterY;
        }
        player->doTeleport(inside->id, x, y, false, inside);
        return rt::Dynamic();
      },
      0);
  runScript(*this, playerObject, "enterInterior", go);
}

// Does nothing when there is no area to step out to or the definition describes no interior.
void RideableObject::exit(const rt::Ref<rt::Object>& playerObject, int32_t dx) {
  if (!getExitArea()) return;
  rt::Ref<RideableInfo> ri = getRideableInfo();
  if (!ri || !ri->interior) return;
  rt::Ref<RideableObject> self(this);
  auto out = rt::nativeFunction(
      [self, playerObject, dx](rt::Args) {
        // Goes to the fade as its last argument. It becomes 72 - 1.5 * 16 = 48 when the pickaxe's
        // definition names a flag that the player's state lacks or has unset. No equipment, no
        // pickaxe or no flag leaves it 0.
        double v = 0;
        if (rt::Ref<mining::Player> p = rt::as<mining::Player>(playerObject); p && p->equipment) {
          rt::Ref<item::Item> tool = p->equipment->getItem(rt::String("pickaxe"));
          rt::Ref<item::ItemInfo> pick = tool ? tool->info : nullptr;
          rt::String flag = pick && pick->xml ? pick->xml->get(rt::String("flag")) : rt::String();
          const bool held = !flag.isNull() && p->state && p->state->flags && p->state->flags->exists(flag) &&
                            p->state->flags->get(flag);
          if (!flag.isNull() && !held) v = 72 - 1.5 * 16;
        }
        auto then = rt::nativeFunction(
            [self, playerObject, dx](rt::Args) {
              self->_exit(playerObject, dx);
              return rt::Dynamic();
            },
            0);
        rt::make<orvexfl::transition::EllipseFade>(then, 30, 0.0, v);
        return rt::Dynamic();
      },
      0);
  runScript(*this, playerObject, "exitInterior", out);
}

void RideableObject::_exit(const rt::Ref<rt::Object>& playerObject, int32_t dx) {
  // Asked again here, because the object may have moved or left its area during the script and the
  // fade.
  rt::Ref<Area> a = rt::as<Area>(getExitArea());
  rt::Ref<structure::Structure> s = a ? a->getStructure(getBounds()) : nullptr;
  // With no structure at the object's bounds there is no script to wait for; otherwise doExit is
  // that script's continuation.
  if (!s) {
    doExit(playerObject, dx);
    return;
  }
  rt::Ref<RideableObject> self(this);
  auto then = rt::nativeFunction(
      [self, playerObject, dx](rt::Args) {
        self->doExit(playerObject, dx);
        return rt::Dynamic();
      },
      0);
  // The structure's script sees this object as "rideable".
  static const rt::String kEvent("rideableExit"), kRideable("rideable");
  s->runEvent(kEvent, playerObject, then, a, kRideable, rt::Dynamic(self));
}

bool RideableObject::doExit(const rt::Ref<rt::Object>& playerObject, int32_t dx) {
  rt::Ref<Area> a = rt::as<Area>(getExitArea());
  rt::Ref<mining::Player> player = rt::as<mining::Player>(playerObject);
  if (!a || !player) return false;
  int32_t ex = 0, ey = 0;
  if (rt::Ref<RideableInfo> ri = getRideableInfo(); ri && ri->interior) {
    ex = ri->interior->exitX;
    ey = ri->interior->exitY;
  }
  // The exit offsets and dx add up in the outer area's coordinates: xPos 320, exitX 24 and dx -8
  // give 336. The result is doTeleport's own answer.
  return player->doTeleport(a->id, xPos + ex + dx, yTile + ey, false, a);
}

// Looks only at the area the object is in now and throws without one, unlike getExitArea, which
// falls back to the area last left.
bool RideableObject::exitFlying() {
  rt::Ref<Area> a = getArea();
  if (!a) rt::throwString(rt::kNullObjectReference);
  int32_t ex, ey;
  if (rt::Ref<RideableInfo> ri = getRideableInfo(); ri && ri->interior) {
    ex = ri->interior->exitX;
    ey = ri->interior->exitY;
  } else {
    // Centres a span of 16 in the object's width, rounded to the nearest whole: a width of 48
    // gives floor(24 - 8 + 0.5) = 16.
    ex = static_cast<int32_t>(std::floor(_width * 0.5 - 16 * 0.5 + 0.5));
    ey = 0;
  }
  // The column is rounded to the nearest tile: xPos 100 with ex 16 gives floor(7.25 + 0.5) = 7.
  const int32_t tx = static_cast<int32_t>(std::floor((xPos + ex) / 16.0 + 0.5));
  // yTile counts in the same units as xPos, 16 to a tile. The added 1 moves a position on a tile
  // border to the next row: with ey 0, 31 gives 2 and 32 gives ceil(33 / 16) = 3.
  const int32_t ty = static_cast<int32_t>(std::ceil((yTile + 1 + ey) / 16.0));
  // A water tile will do only if the object's own row is out of the water in that column.
  // Elsewhere both the base and the back layer must be empty.
  if (a->isWater(tx, ty)) return !a->isWater(tx, get_tile_y());
  return !a->tileAt(tx, ty, Area::BASE_LAYER) && !a->tileAt(tx, ty, Area::BACK_LAYER);
}

void RideableObject::writeInterior(const rt::Ref<rt::io::Output>& out) {
  rt::Ref<Area> inside = rt::as<Area>(interior);
  if (!inside) {
    out->writeUInt16(kNoInterior);
    return;
  }
  // A null id goes out as an empty one, with the area record still behind it, so the reader stays
  // in step.
  out->writeStr(inside->id.isNull() ? rt::String("") : inside->id);
  inside->write(out);
}

void RideableObject::retire(const rt::Ref<rt::Object>& old) {
  rt::Ref<Area> a = rt::as<Area>(old);
  if (!a) return;
  // Stopped first, so the id is not free for another area while this one still runs.
  a->destroy();
  if (a->__id >= 0) a->__recycleId();
}

void RideableObject::readInterior(const rt::Ref<rt::io::Input>& in, int32_t version) {
  const int32_t n = in->readUInt16();
  // A record without an interior leaves the present one untouched.
  if (n == kNoInterior) return;
  const rt::String id = in->readString(n);
  // Read in full before the id is judged, because its bytes must be consumed for whatever follows
  // in the record.
  rt::Ref<Area> read = Area::readArea(id, in, version, rt::Ref<RideableObject>(this));
  const rt::String wanted = interiorAreaId(nullptr);
  rt::Ref<rt::Object> old = interior;
  if (!read || wanted.isNull() || wanted != id) {
    if (read) {
      RT_TRACE(rt::Dynamic(rt::String("Stored interior dropped: " + id.std() + " of " + infoId().std())));
      retire(read);
    }
    // The present interior goes too, so the next getInterior obtains a fresh one.
    interior = nullptr;
    if (old) retire(old);
    return;
  }
  // Only stored here; addedToArea or interiorInit links it to the outer area.
  interior = read;
  // The comparison keeps an area that was read back into the same object from being destroyed.
  if (old && old != interior) retire(old);
  if (read->__id < 0) read->__assignId();
}

void RideableObject::__recycleId() {
  AttackableObject::__recycleId();
  rt::Ref<Area> inside = rt::as<Area>(interior);
  if (!inside) return;
  rt::Ref<mining::Main> app = mining::Main::running();
  if (rt::Ref<mining::Player> p = app ? rt::as<mining::Player>(app->player) : nullptr) {
    // A riding player is where the vehicle is, so the vehicle's area decides.
    rt::Ref<rt::Object> where = p->vehicle ? p->vehicle->area.lock() : p->area.lock();
    if (where == rt::Ref<rt::Object>(inside)) {
      dismount(p);
      // Checked again because the dismount may already have moved the player. The exit can finish
      // after this method returns; its later steps work with the exit area, not the interior's id.
      if (p->area.lock() == rt::Ref<rt::Object>(inside)) exit(p);
    }
  }
  if (inside->__id >= 0) inside->__recycleId();
}

bool RideableObject::isPlayer(bool local) {
  rt::Ref<BaseObject> r = rt::as<BaseObject>(rider.lock());
  // The comparison with `this` stops endless recursion should the object be its own rider.
  return r && r.get() != this && r->isPlayer(local);
}

int32_t RideableObject::getLayer() { return ObjectLayer::PLAYER_LAYER; }

bool RideableObject::isBlocking(const rt::Ref<ObjectInfo>&) { return false; }

RT_REGISTER(RideableObject, "com.tamsinvoll.mining.world.RideableObject", AttackableObject)
void RideableObject::__reflect(rt::ClassBuilder<RideableObject>& b) {
  using R = RideableObject;
  // The optional values repeat the header's default arguments for calls made by name; change both
  // together.
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>(rt::opt(rt::Dynamic()), rt::opt(0), rt::opt(0))
      .field("interior", &R::interior)
      .field("hasO2", &R::hasO2)
      .field("destroyedArea", &R::destroyedArea)
      .method("getBaseInventory", &R::getBaseInventory)
      .method("getName", &R::getName)
      .method("getBGAnim", &R::getBGAnim)
      .method("getOwner", &R::getOwner)
      .method("getInterior", &R::getInterior, rt::opt(rt::Dynamic()))
      .method("getRideableInfo", &R::getRideableInfo)
      .method("interiorInit", &R::interiorInit)
      .method("_init", &R::_init)
      .method("_destroy", &R::_destroy)
      .method("getExitArea", &R::getExitArea)
      .method("enter", &R::enter, rt::opt(false))
      .method("exit", &R::exit, rt::opt(0))
      .method("_exit", &R::_exit, rt::opt(0))
      .method("doExit", &R::doExit, rt::opt(0))
      .method("exitFlying", &R::exitFlying)
      .method("writeInterior", &R::writeInterior)
      .method("readInterior", &R::readInterior);
}

}  // namespace mining::world
