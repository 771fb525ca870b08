/*
 * Switches a craft between two states, airborne and landed, held in `_dismount` and `horizontal`.
 * `onFlight` and `onLand` change the state during a ride, while `addedToArea` and `onDismount`
 * derive it from whether the craft's position counts as flying. `canDismount` reads the state, and
 * the hint for taking off is shown on landing or on mounting a landed craft. `flyTooltip` refers
 * to the current hint only; one that is fading out is no longer tracked.
 */
#include "mining/world/vehicle/Flying.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/seam/KeyHintFactory.hpp"
#include "mining/world/vehicle/FlyingRenderer.hpp"
#include "mining/world/vehicle/VehicleKindsInternal.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world::vehicle {

using namespace kinds_detail;

Flying::Flying(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y) : Vehicle(info, x, y) {
  // The same value `makeLanded` sets, so a new craft with `aboveGround` set has no `horizontal`
  // until `makeAirborne` turns it on.
  horizontal = !aboveGround;
}

rt::Ref<lerps::LerpSpriteBase> Flying::createRenderer() { return rt::create<FlyingRenderer>(rt::Ref<Vehicle>(this)); }

bool Flying::flyWater() {
  static const rt::String landOnWater("landOnWater");
  return !says(info, landOnWater);
}

bool Flying::canDismount() {
  // A definition that says this lets the rider leave in mid-air; otherwise `_dismount`, set on
  // landing, decides. `_canDismount` must hold in both cases.
  static const rt::String dismountFlying("dismountFlying");
  return _canDismount && (says(info, dismountFlying) || _dismount);
}

// Inside the `if` below, `r` names the renderer and hides the parameter; the final overlap test
// uses the rectangle again. Without a `FlyingRenderer` the bounds stay as they are.
bool Flying::intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) {
  if (!r) rt::throwNullReference();
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  // Resting on the sea, the hull reaches half a tile into the water.
  if (rt::Ref<FlyingRenderer> r = rt::as<FlyingRenderer>(renderer); r && r->onWater) b->height += 8;
  return orvex::pack::Boundable::overlaps(*b, *r, fraction);
}

void Flying::makeAirborne() {
  _dismount = false;
  horizontal = true;
}

void Flying::makeLanded() {
  _dismount = true;
  horizontal = !aboveGround;
}

void Flying::addedToArea() {
  Vehicle::addedToArea();
  // A craft that is not flying keeps the state it already has; only the airborne case needs
  // correcting here.
  if (!isFlying(xPos, yTile)) return;
  makeAirborne();
  hideFlyTooltip();
  // A craft that may be left in flight keeps its dismount hint.
  if (!canDismount()) hideTooltip();
}

void Flying::removedFromArea(const rt::Ref<rt::Object>& a) {
  Vehicle::removedFromArea(a);
  hideFlyTooltip();
}

void Flying::onMount() {
  Vehicle::onMount();
  if (_dismount) showFlyTooltip();
}

void Flying::onDismount(const rt::Ref<rt::Object>& p) {
  Vehicle::onDismount(p);
  // The state is taken from the position, not from the last flight event, so it is right for the
  // next rider even if the craft was left in mid-air.
  if (isFlying(xPos, yTile))
    makeAirborne();
  else
    makeLanded();
  hideFlyTooltip();
}

void Flying::onFlight() { makeAirborne(); }

void Flying::onLand() {
  // Read before `makeLanded` sets `_dismount`, which feeds into the answer. A craft that could
  // already be left in flight does not have its hint put up again.
  const bool couldLeave = canDismount();
  makeLanded();
  if (!couldLeave && getArea()) showTooltip(rt::String("select"), dismountText());
  showFlyTooltip();
}

void Flying::showFlyTooltip() {
  if (!getArea() || !aboveGround || !riderIsLocal(*this)) return;
  // Lets go of an earlier hint first, since the field can track just one and the old one would
  // otherwise stay on screen.
  hideFlyTooltip();
  auto hint = mining::seam::KeyHintFactory::make(
      true, rt::String("up"), 128.0, 112.0, orvex::common::Lang::getText(rt::String("vehicle"), rt::String("fly")));
  flyTooltip = hint;
  hint->set_alpha(0);
  // Invisible for 20 time units, then in over 10.
  rt::WeakRef<orvexfl::ui::Tooltip> weak(hint);
  // The hint is already at 0, so this first lerp serves purely as a delay. Its callback holds the
  // hint weakly, because a strong reference would let the hint keep itself alive through its own
  // animation.
  hint->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 20, rt::nativeFunction([weak](rt::Args) {
               if (rt::Ref<orvexfl::ui::Tooltip> shown = weak.lock()) shown->lerp(rt::make<lerps::AlphaKeyframe>(), 10);
               return rt::Dynamic();
             }, 0));
}

void Flying::hideFlyTooltip() {
  rt::Ref<orvexfl::ui::Tooltip> old = flyTooltip;
  if (!old) return;
  // Cleared before the fade starts, so a second call returns early and a new hint can use the
  // field while the old one is still fading.
  flyTooltip = nullptr;
  // Held weakly: what keeps a fading hint is the display it is on.
  rt::WeakRef<orvexfl::ui::Tooltip> weak(old);
  old->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10, rt::nativeFunction([weak](rt::Args) {
              if (rt::Ref<orvexfl::ui::Tooltip> gone = weak.lock()) orvexfl::OrvexFL::remove(gone);
              return rt::Dynamic();
            }, 0));
}

RT_REGISTER(Flying, "com.tamsinvoll.mining.world.vehicle.Flying", Vehicle)
void Flying::__reflect(rt::ClassBuilder<Flying>& b) {
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>()
      .field("_dismount", &Flying::_dismount)
      .field("flyTooltip", &Flying::flyTooltip)
      .method("onLand", &Flying::onLand)
      .method("onMount", &Flying::onMount)
      .method("onFlight", &Flying::onFlight)
      .method("flyWater", &Flying::flyWater)
      .method("onDismount", &Flying::onDismount)
      .method("intersects", &Flying::intersects)
      .method("addedToArea", &Flying::addedToArea)
      .method("canDismount", &Flying::canDismount)
      .method("createRenderer", &Flying::createRenderer)
      .method("showFlyTooltip", &Flying::showFlyTooltip)
      .method("hideFlyTooltip", &Flying::hideFlyTooltip)
      .method("removedFromArea", &Flying::removedFromArea);
}

}  // namespace mining::world::vehicle
