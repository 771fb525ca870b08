// Who rides the vehicle (the rider's sprite in its seat, the name tag and
// the lights), the replay of moves of vehicles that remote players drive,
// and the local rider's "select" taps.

#include <cmath>

#include "controls/CEvent.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/item/Item.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/NameTag.hpp"
#include "mining/renderer/SimplePlayerRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Xml.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::vehicle {

namespace {

// moveTrack and stopMove share this key, so the walk that one finds is the walk the other removes.
const rt::String kMoveKey = lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass());

// Gives null when there are no tracks, none under the key, or one whose `to` is unset; setPos
// takes null as leave to move at once.
rt::Ref<lerps::LerpTrack> moveTrack(const VehicleRenderer& s) {
  if (!s.tracks || !s.tracks->tracks) return nullptr;
  const rt::Ref<lerps::LerpTrack>* t = s.tracks->tracks->find(kMoveKey);
  return t && *t && (*t)->to ? *t : nullptr;
}

void stopMove(VehicleRenderer& s) {
  if (s.tracks && s.tracks->tracks) s.tracks->tracks->remove(kMoveKey);
}

// Replays a position later, when the running walk has finished.
class PendingPos : public rt::Object {
 public:
  RT_CLASS(PendingPos)
  PendingPos() = default;
  PendingPos(const rt::Ref<VehicleRenderer>& s, int32_t x, int32_t y, int32_t scale, double time)
      : sprite(s), x(x), y(y), scale(scale), time(time) {}
  // Weak, so a waiting position does not keep a discarded sprite alive; run() then does nothing.
  rt::WeakRef<VehicleRenderer> sprite;
  int32_t x = 0, y = 0, scale = 0;
  double time = 0;
  // Goes through the whole of setPos again, so the distance is measured from where the vehicle
  // stands after the walk, not from where it stood when the position arrived.
  void run() {
    if (rt::Ref<VehicleRenderer> s = sprite.lock()) s->setPos(x, y, scale, time);
  }
};

}  // namespace

void VehicleRenderer::removeSelf(const rt::Ref<platform::display::DisplayObject>& object) {
  if (object) orvexfl::OrvexFL::remove(object);
}

// ---- remote moves ----

void VehicleRenderer::setPos(int32_t x, int32_t y, int32_t scale, double time) {
  // Keeps the sprite alive for the length of the call, whatever the calls below let go of.
  rt::Ref<VehicleRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  // 1. One walk at a time: this position waits for the running one.
  if (rt::Ref<lerps::LerpTrack> t = moveTrack(*this)) {
    // The track has a single onComplete, so a newer position replaces one already waiting: if B
    // and then C arrive while A is being walked, only C is replayed.
    auto next = rt::make<PendingPos>(hold, x, y, scale, time);
    t->onComplete = rt::bind(next, &PendingPos::run);
    return;
  }
  // 2. A hit, block or attack keeps its animation.
  const bool keep =
      animation == getAnim(rt::String("hit")) || animation == getAnim(rt::String("block")) || attacking;
  // 3. The short way across a looping area's seam.
  int32_t dx = x - v->xPos;
  const int32_t dy = v->yTile - y;
  if (rt::Ref<Area> a = v->getArea(); a && a->getLoop() > 0) {
    // With a loop of 100, w is 1600. From x 1590 to x 10, dx is -1580, which is below -800 and
    // becomes 20: a short step over the seam instead of a trip through the whole area.
    const int32_t w = a->getLoop() * 16;
    if (dx > w / 2)
      dx -= w;
    else if (dx < -w / 2)
      dx += w;
  }
  // nextScale holds only the sign of the facing, and 0 means that none is waiting; the size comes
  // from scaleY. Clearing it makes each facing apply once.
  auto applyScale = [this] {
    if (nextScale != 0) {
      set_scaleX(get_scaleY() * nextScale);
      nextScale = 0;
    }
  };
  // 4. Jumps.
  const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
  // Anything beyond 96 units is a jump: 80 across and 60 down is a distance of 100 and jumps,
  // while 60 and 60 give 7200 against 9216 and walk. A sprite that is off the stage jumps too.
  if ((dx == 0 && dy == 0) || d2 > 96.0 * 96.0 || !get_stage()) {
    stopMove(*this);
    v->setPosition(x, y, true);
    nextScale = scale;
    applyScale();
    if (!keep) playIdle();
    return;
  }
  // 5. Walks.
  applyScale();
  // The facing of this position waits for finishWalk, or for the instant path below; the call
  // above has just used up one left by an earlier position.
  nextScale = scale;
  // A part of a step counts as a whole one, so 0.2 gives 1. Zero, negative, NaN and infinite times
  // give less than 1 and place the vehicle at once.
  const double steps = std::isfinite(time) ? std::ceil(time) : 0;
  if (steps < 1) {
    v->setPosition(x, y, true);
    applyScale();
    if (!keep) playIdle();
    return;
  }
  // The target is xPos + dx and not x, because across a seam the two differ by the loop's width
  // and x would lead the long way round. The cap keeps the step count within int32_t.
  lerp(rt::make<world::MoveKeyframe>(v, v->xPos + dx, y), rt::floatToInt(std::min(steps, 1e6)), finishWalkFn_);
  if (!keep) playMove(dx, dy);
}

// ---- rider display ----

void VehicleRenderer::updateMountEvent(const rt::Ref<rt::Event>&) { updateMount(true); }

// Rebuilds what depends on the rider. With an empty seat it still runs far enough to take the
// lights away and fade the last rider out.
void VehicleRenderer::updateMount(bool animate) {
  rt::Ref<VehicleRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return;
  rt::Ref<Player> owner = rider();
  // 1.
  if (vlight) removeSelf(vlight);
  if (nameTag) nameTag->setPlayer(owner);
  // 2. The local rider's facing.
  if (owner && isLocalRider()) {
    // A replayed walk left running would go on moving the vehicle against the local rider's own
    // control.
    stopMove(*this);
    // Bit 0 of the player's flags is the facing that set_scaleX stores there, so the vehicle turns
    // the way its rider last faced.
    nextScale = (owner->__flags & 1) != 0 ? 1 : -1;
    set_scaleX(get_scaleY() * nextScale);
    nextScale = 0;
  }
  rt::Ref<Area> area = v->getArea();
  rt::Ref<renderer::AreaRenderer> view = area ? rt::as<renderer::AreaRenderer>(area->renderer) : nullptr;
  rt::Ref<renderer::DarkLight> layer = view ? view->light : nullptr;
  // 3. The vehicle's own light.
  if (owner && layer) {
    // The light object is made once and then reused. It was removed above and returns to the layer
    // only while there is a rider, so an empty vehicle sheds no light of its own.
    rt::Ref<AttackableInfo> def = v->getAttackInfo();
    if (!vlight)
      vlight = rt::make<effects::Torchlight>(rt::Ref<platform::display::DisplayObject>(this),
                                             def ? def->light : nullptr);
    updateLight();
    layer->addChild(vlight);
  }
  // 4. The seat.
  if (!player) return;
  const bool drone = attrIs("drone", "true");
  if (plight) removeSelf(plight);
  if (drone) {
    // A drone's rider is drawn beside the vehicle sprite, at the drone's position, and only while
    // the drone is in the vehicle's own area. Otherwise the whole container is taken off the
    // display.
    if (owner && v->droneArea && v->droneArea.get() == area.get() && get_parent()) {
      player->set_x(v->droneX + 8);
      player->set_y(v->droneY + 8);
      get_parent()->addChild(player);
    } else {
      removeSelf(player);
      return;
    }
  }
  // 5. Earlier riders fade out.
  if (!player->get_parent()) return;
  // Runs backwards because removeSelf takes a child out at once, which shifts the ones after it.
  for (int32_t i = player->get_numChildren() - 1; i >= 0; --i) {
    rt::Ref<platform::display::DisplayObject> old = player->getChildAt(i);
    if (auto seat = rt::as<renderer::SimplePlayerRenderer>(old)) {
      if (updateEquipmentFn_) seat->removeEventListener(rt::Atom("update_equipment"), updateEquipmentFn_);
      // The callback is handed to a lerp on the seat itself, so a strong capture would make the
      // seat hold on to itself.
      rt::WeakRef<renderer::SimplePlayerRenderer> weak(seat);
      seat->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10, rt::nativeFunction([weak](rt::Args) {
                   if (auto gone = weak.lock()) VehicleRenderer::removeSelf(gone);
                   return rt::Dynamic();
                 }, 0));
    } else {
      removeSelf(old);
    }
  }
  if (!owner) return;
  // 6. The new rider.
  if (layer && !plight) {
    plight = rt::make<effects::Torchlight>(drone ? nullptr : rt::Ref<platform::display::DisplayObject>(this),
                                           owner->info ? owner->info->light : nullptr);
  }
  equipmentChanged(owner);
  auto seat = rt::make<renderer::SimplePlayerRenderer>(owner, 15, false);
  if (playerXml && playerXml->exists(rt::String("animation")))
    seat->setAnimation(playerXml->get(rt::String("animation")));
  if (playerXml && playerXml->exists(rt::String("movement"))) {
    // Must be set before updateMovement, which returns at once without it; from then on
    // setAnimation keeps the rider's movement in step.
    playerMovement = seat;
    updateMovement();
  }
  // Created once and kept, so that the next change of rider can remove the very function that was
  // added here.
  if (!updateEquipmentFn_) updateEquipmentFn_ = rt::self(this, &VehicleRenderer::update_equipment);
  seat->addEventListener(rt::Atom("update_equipment"), updateEquipmentFn_);
  if (animate) {
    seat->set_alpha(0);
    seat->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10, rt::self(this, &VehicleRenderer::addLight));
  } else {
    addLight();
  }
  player->addChild(seat);
}

// The rider takes over the last part of the vehicle's animation name: with "cart.move" and a
// movement of "sit" the result is "sit.move". A name without a dot adds nothing.
void VehicleRenderer::updateMovement() {
  if (!playerMovement || !playerXml) return;
  const std::string full = animation.isNull() ? std::string() : animation.std();
  const size_t dot = full.rfind('.');
  const std::string tail = dot == std::string::npos ? std::string() : full.substr(dot);
  const rt::String name(playerXml->get(rt::String("movement")).std() + tail);
  const double speed = std::isfinite(deltaFrame) ? std::floor(deltaFrame * 60 + 0.5) : 0;
  playerMovement->setMovement(name, speed);
}

// ---- taps ----

void VehicleRenderer::onKey(const rt::Ref<rt::Event>& e) {
  // Operating something comes first, and dismounting is tried only if nothing was operated, so one
  // tap never does both.
  if (!checkObjectStructure(e)) checkDismount(e);
}

namespace {
bool isSelect(const rt::Ref<rt::Event>& e) {
  auto c = rt::as<controls::CEvent>(e);
  return c && c->key == rt::String("select");
}
}  // namespace

bool VehicleRenderer::checkObjectStructure(const rt::Ref<rt::Event>& e) {
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return false;
  rt::Ref<Area> area = v->getArea();
  rt::Ref<world::Object> object = rt::as<world::Object>(v->object);
  // An object remembered from another area is ignored, as is a structure below; if both remain,
  // the object wins.
  if (object && object->getArea().get() != area.get()) object = nullptr;
  rt::Ref<structure::Structure> structure = rt::as<structure::Structure>(v->structure);
  if (structure && structure->getArea().get() != area.get()) structure = nullptr;
  if (!isLocalRider() || !isSelect(e)) return false;
  if (object)
    operateObject(object);
  else if (structure)
    operateStructure(structure);
  else
    return false;
  v->checkTooltip();
  return true;
}

void VehicleRenderer::checkDismount(const rt::Ref<rt::Event>& e) {
  rt::Ref<Vehicle> v = vehicle;
  if (v && isLocalRider() && v->canDismount() && isSelect(e)) v->dismount();
}

void VehicleRenderer::operateObject(const rt::Ref<world::Object>& object) {
  if (vehicle && object) object->onOperate(rider());
}

void VehicleRenderer::operateStructure(const rt::Ref<structure::Structure>& structure) {
  if (vehicle && structure) structure->prepareOperate(rider());
}

void VehicleRenderer::onDismount() {
  if (!attacking) return;
  rt::Ref<tiles::render::PlayAnimation> sprite = equipment ? equipment->get(rt::String("attack")) : nullptr;
  rt::Ref<item::Item> it =
      vehicle && vehicle->equipment ? vehicle->equipment->getItem(rt::String("attack")) : nullptr;
  if (sprite && it) {
    // Zeroed before endAttack so that it runs with no repeats left, and again afterwards so that
    // nothing it sets outlasts the ride.
    eqAttackRepeat = 0;
    endAttack(it, rt::Dynamic(sprite));
  }
  eqAttackRepeat = 0;
  attacking = false;
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::PendingPos, "com.tamsinvoll.mining.world.vehicle.VehicleRendererPendingPos",
            rt::Object)
void mining::world::vehicle::PendingPos::__reflect(rt::ClassBuilder<PendingPos>& b) {
  b.ctor<>().method("run", &PendingPos::run);
}
