#pragma once
// The boat: a vehicle that stays on the water surface. It may sit on rows
// down to its area's water level and moves only over cells with neither
// ground nor a background wall beneath; it is drawn in front of the world
// (layer 0) and never digs. Its rider may leave at a free cell at the end
// of the hull the boat faces (anywhere when the boat is out of fuel or
// overweight); while leaving is not possible, a fishing hint takes the
// dismount hint's place over fishable water. Scripts may set, move and reset
// the hull's drawing offset, at once or animated over a number of time
// units (an `OffsetKeyframe` run by the hull sprite). Its controller is a
// `BoatRenderer` (water line, bobbing on the waves, fishing from the boat).

#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/display/IPoint2D.hpp"

namespace mining::world::vehicle {

class Boat : public Vehicle {
 public:
  Boat(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y);
  explicit Boat(rt::EmptyTag) : Vehicle(rt::EmptyTag{}) {}

  // The cell (column, row) where the rider would step off; null when none.
  rt::Ref<orvex::display::IPoint2D> pos;

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  bool isFlying(int32_t x, int32_t y) override;
  bool isBack() override;
  int32_t getLayer() override;
  // Reports (through the callback) the cells a boat may not enter: below
  // the water level, or over ground or a background wall. Always false.
  bool hitTile(double delta, const rt::Ref<rt::Function>& callback, int32_t i, int32_t column, int32_t row) override;
  // The bounds reach half a tile deeper, into the water.
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) override;
  // Only objects of layer value 0.
  bool canInteract(const rt::Ref<rt::Object>& object, int32_t layer) override;
  bool canDismount() override;
  void dismountPos(const rt::Ref<rt::Object>& player) override;
  // The dismount hint when leaving is allowed, the fishing hint over
  // fishable water when it is not, nothing elsewhere.
  void checkTooltip() override;
  void updateFuel(int32_t change) override;
  void onFlip() override;
  void onMount() override;
  void onPositionChanged() override;

  // Finds the cell at the hull's end (the end it faces) where the local
  // rider could step off, keeps it in `pos` and refreshes the hint.
  void checkDismount();
  // Whether the rider could stand in the cell of the boat's area.
  bool canPlacePlayer(int32_t column, int32_t row);
  // The hull's drawing offset: set at once, moved by an amount, reset to 0.
  // A move or reset over frames other than 0 is animated by the hull
  // sprite and calls onComplete at its end; without a sprite it does
  // nothing. Over 0 frames it takes effect at once (and calls nothing).
  void setOffsetY(int32_t offset);
  void moveY(int32_t dy, int32_t frames, const rt::Ref<rt::Function>& onComplete);
  void resetY(int32_t frames, const rt::Ref<rt::Function>& onComplete);

  RT_CLASS(Boat)

 private:
  void placeHull();
};

}  // namespace mining::world::vehicle
