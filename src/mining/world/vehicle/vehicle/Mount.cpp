// Getting into and out of a vehicle: the checks and their warnings, the
// presented sequences (fades, the first-ride explanation, camera glides,
// the HUD), the silent ones used for remote riders, loading and saving, and
// drone mode, in which the rider's body stays where it stood while the
// rider steers the vehicle elsewhere.

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::world::vehicle {

namespace {

constexpr int32_t kTile = 16;
constexpr int32_t kAreaFade = 15;
constexpr int32_t kMountInteriorFade = 30;
constexpr int32_t kGlide = 10;

// Null while no game is running, so isLocal() then answers false for every player.
rt::Ref<Player> localPlayer() {
  rt::Ref<Main> app = Main::running();
  return app ? rt::as<Player>(app->player) : nullptr;
}

// The null test matters: without it, "no player" would equal "no local player" and an empty seat
// would count as controlled here.
bool isLocal(const rt::Ref<Player>& p) { return p && localPlayer().get() == p.get(); }

rt::Ref<renderer::AreaRenderer> areaView(const rt::Ref<Area>& a) { return a ? a->renderer : nullptr; }

// The running track of a keyframe kind on a sprite, or null.
rt::Ref<lerps::LerpTrack> runningTrack(const rt::Ref<lerps::LerpSpriteBase>& s, const rt::String& key) {
  // A track without a target keyframe counts as not running, so callers may use the target of what
  // they get back.
  if (!s || !s->tracks || !s->tracks->tracks) return nullptr;
  rt::Ref<lerps::LerpTrack> t = s->tracks->tracks->get(key);
  return t && t->to ? t : nullptr;
}

const rt::String& yTrackKey() {
  static const rt::String key = lerps::Tracks::keyOf(lerps::YKeyframe::__staticClass());
  return key;
}

}  // namespace

// ---- small answers ----

rt::Ref<Player> Vehicle::seated() const { return rt::as<Player>(player); }

bool Vehicle::isDrone() {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  return xml && xml->get(rt::String("drone")) == rt::String("true");
}

bool Vehicle::hasControl() { return isLocal(seated()); }

bool Vehicle::isMounted() { return static_cast<bool>(player); }

bool Vehicle::canDismount() { return _canDismount; }

bool Vehicle::dismountPriority() { return false; }

// Passes on what the rider's own warning returns; with nobody seated nothing is shown and the
// answer is null.
rt::Ref<rt::Object> Vehicle::showWarning(const rt::Dynamic& text) {
  rt::Ref<Player> p = seated();
  return p ? p->showWarning(text) : nullptr;
}

// ---- mounting ----

void Vehicle::mount(const rt::Ref<rt::Object>& playerObject) {
  // Three ways lead on from here: a player in another area goes through a fade and
  // mountFromAfar(), a local first ride through the explanation box, and everyone else straight to
  // doMount(). The first two finish later, so they test everything again before seating anybody.
  rt::Ref<Player> p = rt::as<Player>(playerObject);
  if (!p || !p->getArea() || !getArea()) return;
  if (!canMount(p, true)) return;
  // The drone record has to be taken while the player still stands where its body will stay; once
  // doMount() has run it is in no area.
  preMount(p);
  rt::Ref<Vehicle> self(this);
  if (p->getArea().get() != getArea().get()) {
    // Copied by value for the callback: another attempt to mount can overwrite or clear the fields
    // of the vehicle while the fade runs.
    const DroneRecord body = droneRecord();
    rt::make<orvexfl::transition::FadeOut>(rt::fn([self, p, body]() { self->mountFromAfar(p, body); }), kAreaFade);
    return;
  }
  // The flag is set before the box opens, so a second attempt while it is still open mounts
  // directly instead of opening another box.
  if (isLocal(p) && p->state && !p->state->getFlag(rt::String("vehicle.explain"))) {
    p->state->setFlag(rt::String("vehicle.explain"), true);
    rt::Ref<orvexfl::ContainerSprite> container = Main::getContainer();
    rt::Ref<orvex::common::MutableString> text =
        orvex::common::Lang::getText(rt::String("vehicle"), rt::String("explain"));
    auto closed = rt::fn([self, p]() {
      // The world may have moved on while the box was open.
      rt::Ref<Area> here = self->getArea();
      if (!here || p->getArea().get() != here.get() || !self->canMount(p, true)) {
        self->abandonMount();
        return;
      }
      // Recorded anew, because the player may have walked on while reading and a drone's body must
      // stay at the present place.
      self->preMount(p);
      self->doMount(p);
    });
    auto box = mining::seam::WindowOpener::open("dialogue.open", {container, text ? text->get().toString() : rt::String(""),
                                                                closed, rt::Dynamic()});
    if (container) container->addDisplay(box, 3);
    return;
  }
  doMount(p);
}

void Vehicle::mountFromAfar(const rt::Ref<Player>& p, const DroneRecord& body) {
  // Both must still be in an area and the vehicle free; otherwise nothing
  // happens and the player stays where it is.
  rt::Ref<Area> target = getArea();
  if (!target || !p->getArea() || p->vehicle || !canMount(p, true)) {
    abandonMount();
    return;
  }
  // Puts back the position from before the fade, whatever has happened to the fields since.
  // preMount() is not called again here.
  if (isDrone()) applyDroneRecord(body);
  // Skipped if the player has reached the vehicle's area by itself during the fade.
  if (p->getArea().get() != target.get()) {
    const bool moved = p->doTeleport(target->id, p->xPos, p->yTile, false, target);
    // The returned flag alone is not enough: player and vehicle must both be in the target area
    // afterwards, or the mount is given up.
    if (!moved || p->getArea().get() != target.get() || getArea().get() != target.get()) {
      abandonMount();
      return;
    }
  }
  doMount(p, true);
}

// With a rider seated the record is left alone, since somebody else may have mounted in the
// meantime and the record then belongs to that ride.
void Vehicle::abandonMount() {
  // A drone record of a mount that did not happen keeps no area counted.
  if (!player) set_droneArea(nullptr);
}

// With warn false the same question is answered without showing anything. A taken seat is tested
// first, then the weapon in hand.
bool Vehicle::canMount(const rt::Ref<rt::Object>& playerObject, bool warn) {
  rt::Ref<Player> p = rt::as<Player>(playerObject);
  if (!p) return false;
  if (player) {
    if (warn) p->showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("vehicle"), rt::String("in_use"))));
    return false;
  }
  rt::Ref<item::Item> weapon = p->equipment ? p->equipment->getItemUsed(rt::String("weapon")) : nullptr;
  rt::Ref<orvexfl::IXml> xml = weapon && weapon->info ? weapon->info->xml : nullptr;
  const rt::String fail = xml ? xml->get(rt::String("vehicleFail")) : rt::String();
  // The attribute is an expression, run with "this" set to the weapon, and its result is the title
  // of a warning text. Only a title that leads to a text refuses the mount; a null result lets the
  // player in.
  if (!fail.isNull()) {
    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    npc::NPCEventHandler::setPlayerVariables(vars, p);
    vars->set(rt::String("this"), rt::Dynamic(weapon));
    const rt::String reference = npc::NPCEventHandler::evalString(fail, vars);
    rt::Ref<orvex::common::mutables::Mutable> text =
        reference.isNull() ? nullptr : orvex::common::Lang::getTextFromTitle(reference);
    if (text) {
      if (warn) p->showWarning(rt::Dynamic(text));
      return false;
    }
  }
  return true;
}

void Vehicle::preMount(const rt::Ref<rt::Object>& playerObject) {
  rt::Ref<Player> p = rt::as<Player>(playerObject);
  // Anything but a drone clears the record, so a leftover home area cannot send the rider there on
  // leaving.
  if (!p || !isDrone()) {
    set_droneArea(nullptr);
    return;
  }
  // The previous location is kept along with the position because releaseDrone() hands both back
  // to the rider.
  applyDroneRecord(DroneRecord{p->get_area(), p->xPos, p->yTile, p->prevLocation, p->prevX, p->prevY});
}

Vehicle::DroneRecord Vehicle::droneRecord() const {
  return DroneRecord{droneArea, droneX, droneY, dronePrevArea, dronePrevX, dronePrevY};
}

void Vehicle::applyDroneRecord(const DroneRecord& r) {
  // Goes through the setter so that the count of drone bodies in the old and new area stays right;
  // the other fields are plain values.
  set_droneArea(r.area);
  droneX = r.x;
  droneY = r.y;
  dronePrevArea = r.prevArea;
  dronePrevX = r.prevX;
  dronePrevY = r.prevY;
}

void Vehicle::doMount(const rt::Ref<rt::Object>& playerObject, bool instant) {
  rt::Ref<Player> p = rt::as<Player>(playerObject);
  if (!p) rt::throwNullReference();
  // Set first, because seated() reads it and both updateFullInventory() and onMount() build on
  // seated().
  player = p;
  // A rider belongs to no area while it rides; the dismounting methods put it back into one.
  if (rt::Ref<Area> from = p->getArea(); from && from->objects) from->objects->destroyObject(p, nullptr, nullptr);
  // Whoever hears "mount" already finds the rider's inventories joined.
  updateFullInventory();
  p->set_vehicle(rt::Ref<Vehicle>(this));
  if (instant && p->renderer) orvexfl::OrvexFL::remove(p->renderer);
  p->renderer = nullptr;
  onMount();
  const bool local = isLocal(p);
  if (local) showGUI();
  // yTile is the top of the lowest tile row, so this gives the vehicle's top edge: with yTile 160
  // and a height of 32 it is 160 + 16 - 32 = 144.
  updateOverlap(xPos, yTile + kTile - _height);
  rt::Ref<Area> a = getArea();
  if (!a) return;
  // The view's place is noted before updateScroll() below can move it; smoothCamera() needs it as
  // the start of the glide.
  double camX = 0, camY = 0;
  rt::Ref<renderer::AreaRenderer> view = areaView(a);
  if (view) {
    camX = view->get_x();
    camY = view->get_y();
  }
  if (rt::Ref<VehicleRenderer> sprite = rt::as<VehicleRenderer>(renderer); sprite && local) {
    rt::Ref<platform::geom::Rectangle> b = getBounds();
    // Centres the sprite on the bounds, rounded to a whole number: x 100 and width 33 give 116.5
    // and so 117, before offX is added.
    sprite->set_x(std::floor(b->x + b->width * 0.5 + 0.5) + offX);
    sprite->updateScroll(true);
  }
  if (view && !instant) smoothCamera(camX, camY);
  familiarOnMount(p);
}

void Vehicle::familiarOnMount(const rt::Ref<Player>& p) {
  rt::Ref<familiar::FamiliarHandler> f = p->familiar;
  if (!f) return;
  if (_allowFamiliar)
    f->init();
  else
    f->hide();
}

void Vehicle::onMount() {
  // Shared by presented, silent and restored mounts, so fades, HUD and camera stay with the
  // callers. The "mount" script runs before UPDATE_MOUNT is sent, and equipment is initialised
  // last, with the rider seated and the inventories joined.
  rt::Ref<Player> p = seated();
  if (p) p->__last_projectile = nullptr;
  playAnim(rt::String("mount"));
  updateFullInventory();
  if (isLocal(p)) moveToFront();
  runEvent(p, rt::String("mount"));
  dispatchEvent(rt::make<rt::Event>(UPDATE_MOUNT));
  updateMusic();
  if (equipment) equipment->init(rt::Dynamic(rt::Ref<Vehicle>(this)));
}

void Vehicle::updateFullInventory() {
  rt::Ref<Player> p = seated();
  if (!fullInventory)
    fullInventory = rt::make<item::CompoundInventory>(rt::make<rt::Array<rt::Ref<item::BaseInventory>>>());
  // The compound is emptied and refilled rather than replaced, so whoever holds it keeps a valid
  // object. It is shut down before its list changes and started again when the list is complete.
  fullInventory->destroy();
  fullInventory->inventories->resize(0);
  // The cargo comes before the rider's own inventory. A drone's cargo is left out, so its rider
  // sees only what it carries itself.
  if (!isDrone() && inventory) fullInventory->inventories->push(inventory);
  if (p && p->inventory) fullInventory->inventories->push(p->inventory);
  fullInventory->init();
}

void Vehicle::fakeMount(const rt::Ref<rt::Object>& playerObject) {
  rt::Ref<Player> p = rt::as<Player>(playerObject);
  if (!p) rt::throwNullReference();
  // The silent counterpart of mount(): no canMount(), fade, explanation, HUD or camera glide. The
  // steps that change state keep the order they have in doMount().
  preMount(p);
  player = p;
  if (rt::Ref<Area> from = p->getArea(); from && from->objects) from->objects->destroyObject(p, nullptr, nullptr);
  // Whoever hears "mount" already finds the rider's inventories joined.
  updateFullInventory();
  p->set_vehicle(rt::Ref<Vehicle>(this));
  p->renderer = nullptr;
  onMount();
  updateOverlap(xPos, yTile + kTile - _height);
  familiarOnMount(p);
}

void Vehicle::setPlayer(const rt::Ref<rt::Object>& playerObject) {
  rt::Ref<Player> p = rt::as<Player>(playerObject);
  // Null empties the seat, and a new player replaces the old one. The rider already seated changes
  // nothing, apart from a fresh HUD if it is the local player.
  if (p.get() != player.get()) {
    if (rt::Ref<Player> old = seated()) {
      // Another rider is taken off at once, so nothing of its leaving can
      // land on the new one later; a vehicle in no area just lets it go.
      doDismount(true);
      // doDismount() does nothing for a vehicle in no area, so the old rider may still be seated
      // here and is released by hand. Its own link is cleared only if it still points to this
      // vehicle.
      if (player.get() == old.get()) {
        player = nullptr;
        if (old->vehicle.get() == this) old->set_vehicle(nullptr);
        updateFullInventory();
      }
    }
    if (!p) return;
    player = p;
    updateFullInventory();
    p->set_vehicle(rt::Ref<Vehicle>(this));
    onMount();
    if (_allowFamiliar && p->familiar) p->familiar->init();
  }
  if (isLocal(seated())) {
    destroyGUI();
    showGUI();
  }
}

// ---- dismounting ----

void Vehicle::dismount(bool instant) {
  rt::Ref<Player> p = seated();
  if (!p) return;
  rt::Ref<Vehicle> self(this);
  // The actual leaving is handed to the "onDismount" script as its continuation, so it waits for
  // that event to pass control on.
  auto leave = rt::fn([self, p, instant]() {
    self->runEvent(p, rt::String("onDismount"), rt::fn([self, instant]() { self->__dismount(instant); }));
  });
  // Must come before the comparison, since it can move the drone's home to another area and so
  // decide whether a fade is needed.
  checkDroneArea();
  if (droneArea && droneArea.get() != get_area().get()) {
    rt::make<orvexfl::transition::FadeOut>(leave, kAreaFade);
    return;
  }
  leave->call(rt::Args());
}

void Vehicle::__dismount(bool instant) {
  // The seat may have been emptied between the request and this point, by the script or during the
  // fade.
  if (!player) return;
  rt::Ref<RideableInfo> ri = getRideableInfo();
  // A vehicle with an interior lets its rider out into that interior. At health 0 or below this is
  // skipped and the rider leaves to the outside.
  if (ri && ri->interior && health > 0) {
    rt::make<orvexfl::transition::EllipseFade>(rt::self(this, &Vehicle::dismountInterior), kMountInteriorFade, 0, 0);
    return;
  }
  doDismount(instant);
}

void Vehicle::dismountInterior() {
  rt::Ref<Player> p = seated();
  if (!p) return;
  doDismount(true);
  // Only a rider that really left goes inside: one still seated (the
  // vehicle is in no area) would take the vehicle into itself.
  if (player || p->vehicle) return;
  rt::Ref<RideableInfo> ri = getRideableInfo();
  // Health is read again because the vehicle may have been destroyed during the fade.
  if (ri && ri->interior && health > 0) enter(p, true);
}

void Vehicle::doDismount(bool instantArg) {
  rt::Ref<Area> a = getArea();
  rt::Ref<Player> p = seated();
  // Without an area there is nowhere to put the rider, so it stays seated. Callers that need an
  // empty seat have to check afterwards, as setPlayer() and dismountInterior() do.
  if (!a || !p) return;
  bool instant = instantArg;
  rt::Ref<Vehicle> self(this);
  if (equipment) equipment->destroy(rt::Dynamic(self), false);
  double camX = 0, camY = 0;
  if (rt::Ref<renderer::AreaRenderer> view = areaView(a)) {
    // The scale goes back to 1 before the view's position is read, so the glide further down
    // starts from an unscaled view.
    if (Main::getGameScale() != 1) {
      Main::setGameScale(1);
      if (rt::Ref<VehicleRenderer> sprite = rt::as<VehicleRenderer>(renderer)) sprite->updateScroll(true);
    }
    camX = view->get_x();
    camY = view->get_y();
  }
  if (p->equipment) p->equipment->destroy(rt::Dynamic(p), false);
  p->set_vehicle(nullptr);
  destroyGUI();
  clearOverlap();
  checkDroneArea();
  // Held in a local because releaseDrone() clears the field before the rider's placing is checked.
  rt::Ref<Area> home = rt::as<Area>(droneArea);
  if (!home) {
    dismountPos(p);
    a->addObject(p);
  } else {
    bool placed = true;
    if (home.get() != a.get()) {
      placed = p->doTeleport(rt::String(), droneX, droneY, false, home);
      // The rider has left the area this vehicle is in, so the fade-in and the camera glide there
      // are dropped.
      instant = true;
    } else {
      p->setPosition(droneX, droneY, true);
      home->addObject(p);
    }
    // Comes after the placing, so that the previous location it restores is the one that remains
    // after a teleport.
    releaseDrone(p);
    // A body that cannot be reached (a refused teleport) is not left
    // nowhere: the rider steps off beside the vehicle instead.
    if (!placed && !p->getArea()) {
      dismountPos(p);
      a->addObject(p);
    }
  }
  if (!instant && p->renderer) {
    p->renderer->set_alpha(0);
    p->renderer->lerp(rt::make<lerps::AlphaKeyframe>(1.0), kGlide);
  }
  rt::Ref<Player> old = p;
  // Emptied only now, since the steps above still find the rider through the seat. onDismount()
  // gets it as an argument and rebuilds the inventories without it.
  player = nullptr;
  if (rt::Ref<renderer::AreaRenderer> view = areaView(a)) {
    if (!instant) {
      smoothCamera(camX, camY);
    } else {
      if (rt::Ref<renderer::PlayerObjectRenderer> own = rt::as<renderer::PlayerObjectRenderer>(old->renderer))
        own->updateScroll();
      // A vertical glide still running would go on moving the view after the jump.
      if (runningTrack(view, yTrackKey())) view->tracks->tracks->remove(yTrackKey());
    }
  }
  if (instant)
    if (rt::Ref<VehicleRenderer> sprite = rt::as<VehicleRenderer>(renderer)) sprite->playIdle();
  onDismount(old);
}

void Vehicle::releaseDrone(const rt::Ref<Player>& p) {
  // Only the area is cleared by this; the saved previous location stays readable for the lines
  // below.
  set_droneArea(nullptr);
  p->prevLocation = dronePrevArea;
  p->prevX = dronePrevX;
  p->prevY = dronePrevY;
}

void Vehicle::onDismount(const rt::Ref<rt::Object>& playerObject) {
  rt::Ref<Player> p = rt::as<Player>(playerObject);
  if (isLocal(p)) moveToFront();
  updateFullInventory();
  playAnim(rt::String("dismount"));
  if (rt::Ref<VehicleRenderer> sprite = rt::as<VehicleRenderer>(renderer)) sprite->onDismount();
  // The script is kept for a vehicle that still has health, while UPDATE_MOUNT goes out in either
  // case.
  if (health > 0) runEvent(p, rt::String("dismount"));
  dispatchEvent(rt::make<rt::Event>(UPDATE_MOUNT));
}

void Vehicle::fakeDismount() {
  rt::Ref<Player> p = seated();
  if (!p) return;
  rt::Ref<Vehicle> self(this);
  if (equipment) equipment->destroy(rt::Dynamic(self), false);
  if (p->equipment) p->equipment->destroy(rt::Dynamic(p), false);
  p->set_vehicle(nullptr);
  destroyGUI();
  clearOverlap();
  checkDroneArea();
  rt::Ref<RideableInfo> ri = getRideableInfo();
  // The order of places is the vehicle's interior, then the drone's home, then beside the vehicle.
  // The interior wins even for a drone.
  rt::Ref<Area> inside = ri && ri->interior && health >= 1 ? rt::as<Area>(getInterior(p->areas)) : nullptr;
  if (inside) {
    p->setPosition(ri->interior->operateX, ri->interior->operateY, true);
    inside->addObject(p);
    // A drone's body is home now too: its area is no longer held and the
    // return point is the one the rider had before.
    if (droneArea) releaseDrone(p);
  } else if (rt::Ref<Area> home = rt::as<Area>(droneArea)) {
    // The position is set and the rider added directly, without doTeleport(), even if the home is
    // another area.
    p->setPosition(droneX, droneY, true);
    home->addObject(p);
    releaseDrone(p);
  } else {
    dismountPos(p);
    if (rt::Ref<Area> a = getArea()) a->addObject(p);
  }
  rt::Ref<Player> old = p;
  player = nullptr;
  // No teleport has run, so the rider's stored location is brought up to date by hand.
  if (rt::Ref<Area> at = old->getArea()) old->location = at->id;
  onDismount(old);
  // Only a HUD the rider already has is taken down: a remote rider gets none.
  if (rt::Ref<mining::seam::Hud> hud = rt::as<mining::seam::Hud>(old->gui)) hud->destroy();
}

void Vehicle::dismountPos(const rt::Ref<rt::Object>& playerObject) {
  rt::Ref<BaseObject> p = rt::as<BaseObject>(playerObject);
  if (!p) rt::throwNullReference();
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  // Centres a figure one tile wide on the vehicle: bounds at 100 with width 48 give 100 + 24 - 8 =
  // 116. The rider stands on the vehicle's own tile row.
  p->setPosition(rt::floatToInt(std::floor(b->x + b->width * 0.5 - kTile * 0.5 + 0.5)), yTile, true);
}

bool Vehicle::canPlacePlayer(int32_t column, int32_t row) {
  rt::Ref<Player> p = seated();
  if (!p) return false;
  // The rider stands in no area while it rides; it borrows the vehicle's
  // for the question and gives it back however the question ends.
  struct Borrow {
    Player& who;
    rt::Ref<rt::Object> had;
    ~Borrow() { who.area = had; }
  } borrow{*p, p->get_area()};
  p->area = get_area();
  return p->canEnterTile(column, row);
}

void Vehicle::droneDismount(const rt::Ref<rt::Function>& f) {
  // The function runs behind a fade if the body is in another area and at once otherwise. A null
  // function is tolerated only on the direct path.
  checkDroneArea();
  if (droneArea && droneArea.get() != get_area().get()) {
    rt::make<orvexfl::transition::FadeOut>(f, kAreaFade);
    return;
  }
  if (f) f->call(rt::Args());
}

// ---- drone bookkeeping ----

rt::Ref<rt::Object> Vehicle::set_droneArea(const rt::Ref<rt::Object>& next) {
  // Each area counts the vehicles whose drone body it holds, so droneArea must be changed only
  // through here. Setting the same area again takes one off and adds it back, leaving the count as
  // it was.
  if (rt::Ref<Area> old = rt::as<Area>(droneArea)) --old->dronePlayers;
  droneArea = next;
  if (rt::Ref<Area> now = rt::as<Area>(next)) ++now->dronePlayers;
  return next;
}

void Vehicle::checkDroneArea() {
  rt::Ref<Area> home = rt::as<Area>(droneArea);
  // Only a home that is itself the inside of a vehicle can be lost this way. While that vehicle is
  // in some area the record stands.
  if (!home || !home->vehicle) return;
  rt::Ref<RideableObject> owner = home->vehicle;
  if (owner->get_area()) return;
  // The outer vehicle is gone, so the body moves to where it last stood, in the area it was
  // destroyed in. If that area is null, the drone has no home left and the rider will step off
  // beside it.
  droneX = owner->xPos;
  droneY = owner->yTile;
  set_droneArea(owner->destroyedArea);
}

// ---- the HUD, hints and camera ----

void Vehicle::showGUI() {
  rt::Ref<Player> p = seated();
  rt::Ref<mining::seam::Hud> hud = rt::as<mining::seam::Hud>(gui);
  // A HUD made for another rider is destroyed and forgotten, while one belonging to the same rider
  // is kept and initialised again.
  if (hud && hud->hudPlayer().get() != p.get()) {
    hud->destroy();
    hud = nullptr;
    gui = nullptr;
  }
  if (!p) return;
  if (!hud) {
    hud = mining::seam::Hud::makeVehicleHud(p, rt::Ref<rt::Object>(this));
    gui = hud;
  }
  hud->init();
  checkTooltip();
}

void Vehicle::destroyGUI() {
  rt::Ref<mining::seam::Hud> hud = rt::as<mining::seam::Hud>(gui);
  if (!hud) return;
  // The reference in gui stays, which lets showGUI() start the same HUD again for the same rider.
  hud->destroy();
  if (tooltip) hideTooltip();
}

void Vehicle::showDismount() {
  if (!get_area()) return;
  showTooltip(rt::String("select"), orvex::common::Lang::getText(rt::String("vehicle"), rt::String("dismount")));
}

void Vehicle::smoothCamera(double oldX, double oldY) {
  rt::Ref<Area> a = getArea();
  rt::Ref<renderer::AreaRenderer> view = areaView(a);
  if (!view) return;
  // The view already stands at its new place. That place becomes the goal, and the view is set
  // back to the old one to glide from there.
  const double curX = view->get_x();
  const double fromX = Object::fixOldX(a, oldX, curX);
  double targetY = view->get_y();
  // A vertical track in progress has its own goal, which replaces the momentary y: a view at -40
  // on its way to -80 glides to -80. The track is removed so that two movements do not drive y at
  // once.
  if (rt::Ref<lerps::LerpTrack> t = runningTrack(view, yTrackKey())) {
    if (auto* to = dynamic_cast<lerps::YKeyframe*>(t->to.get())) targetY = to->y;
    view->tracks->tracks->remove(yTrackKey());
  }
  view->set_x(fromX);
  view->set_y(oldY);
  view->lerp(rt::make<lerps::PositionKeyframe>(curX, targetY), kGlide);
}

}  // namespace mining::world::vehicle
