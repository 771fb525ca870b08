#pragma once
// The flying vehicle, and the base of the spaceship. It is either landed
// (`_dismount` true; sideways moves only for a definition that may go
// underground) or airborne (`_dismount` false, sideways moves allowed).
// Take-off and landing are its controller's animations, which call
// `onFlight` and `onLand` when they end; the rider may leave only while
// landed unless the definition says dismountFlying="true". Water carries it
// only with landOnWater="true", and then its overlap box reaches half a tile
// into the sea while its controller holds it there. While landed above
// ground its local rider sees a hint that "up" takes off.
//
// Between the start of a take-off and the end of its animation it is
// neither: `_dismount` and `horizontal` are both false.
//
// Its controller is a `FlyingRenderer` (take-off, landing, upkeep in the air,
// resting on the sea).

#include "orvexfl/ui/Tooltip.hpp"
#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::world::vehicle {

class Flying : public Vehicle {
 public:
  Flying(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y);
  explicit Flying(rt::EmptyTag) : Vehicle(rt::EmptyTag{}) {}

  // Landed (true) or airborne (false); a new or loaded vehicle is landed.
  bool _dismount = true;
  // The take-off hint shown to the local rider, or null.
  rt::Ref<orvexfl::ui::Tooltip> flyTooltip;

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Water carries the vehicle only with landOnWater="true".
  bool flyWater() override;
  bool canDismount() override;
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) override;
  // A vehicle arriving in mid-air is airborne at once, its hints removed.
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& a) override;
  void onMount() override;
  // Airborne when nothing is beneath it, else landed; the hint goes.
  void onDismount(const rt::Ref<rt::Object>& p) override;

  // The ends of the controller's take-off and landing animations.
  void onFlight();
  void onLand();
  void showFlyTooltip();
  void hideFlyTooltip();

  RT_CLASS(Flying)

 protected:
  void makeAirborne();
  void makeLanded();
};

}  // namespace mining::world::vehicle
