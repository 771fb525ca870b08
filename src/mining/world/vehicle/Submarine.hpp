#pragma once
// The submarine: a vehicle that moves only through water and carries an
// oxygen store that keeps its rider breathing under water. Its rider may
// leave under water only through a free, dry cell beside the hull on the
// side it faces (or when it is out of fuel, overweight, or its definition
// says underwaterDismount="true"; a drone's rider leaves as a drone). The
// local rider sees the dismount hint whenever leaving is possible.
//
// The store holds 0 to `max_oxygen` units (the definition's "oxygen", 100
// without one, never more than the 65,535 its record field holds). Only
// `addOxygen`, `loseOxygen` and `setOxygen` keep `hasO2` (air for the rider)
// and dispatch "change_oxygen"; scripts writing the fields by name are held
// to the same range. Reading the record restores the store and derives
// `hasO2` from it again.
//
// Record: the vehicle's, then u16 oxygen (from version 55; older saves load
// with an empty store).
//
// Its controller is a `SubmarineRenderer`: it refills and drains the store
// for the local rider, dives, surfaces, sinks while overweight and rocks on
// the waves at the water line.

#include "mining/world/IOxygen.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/display/IPoint2D.hpp"

namespace mining::world::vehicle {

class Submarine : public Vehicle, public world::IOxygen {
 public:
  static constexpr int32_t MAX_STORE = 0xFFFF;
  static inline const rt::Atom CHANGE_OXYGEN{"change_oxygen"};

  Submarine(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y);
  explicit Submarine(rt::EmptyTag) : Vehicle(rt::EmptyTag{}) {}

  // The cell (column, row) where the rider would step off; null when none.
  rt::Ref<orvex::display::IPoint2D> pos;
  int32_t oxygen = 0;
  int32_t max_oxygen = 0;
  // Set at construction and by every change `addOxygen` makes.
  bool oxygenWarning = true;

  // The fields as scripts write them: the store within 0..max_oxygen, the
  // capacity within 0..65,535 (lowering the store to it).
  int32_t get_oxygen() const { return oxygen; }
  int32_t get_max_oxygen() const { return max_oxygen; }
  int32_t set_oxygen(int32_t v);
  int32_t set_max_oxygen(int32_t v);

  // The air face: the store, the capacity, their ratio (0 without a
  // capacity) and a new level (through addOxygen or loseOxygen).
  double getOxygen() override { return oxygen; }
  double getMaxOxygen() override { return max_oxygen; }
  double getOxygenPercent() override;
  void setOxygen(double value) override;
  void addOxygen(int32_t amount);
  void loseOxygen(int32_t amount);

  // The hull sits on the water line.
  bool atSurface();
  // The hatch is in open air: the top cell has no front tile and no water.
  bool isSurface();
  // The hatch is in open air and the area has air.
  bool hasOxygen();
  bool canPlacePlayer(int32_t column, int32_t row);
  void checkDismount();

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Only water cells.
  bool canEnterTile(int32_t column, int32_t row) override;
  bool isFlying(int32_t x, int32_t y) override;
  bool isBack() override;
  // A step down is stopped by front tiles only (never dug). Always false.
  bool hitTileFall(double delta, const rt::Ref<rt::Function>& callback, int32_t i, int32_t column,
                   int32_t row) override;
  // A parked submarine counts any overlap.
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) override;
  void updateFuel(int32_t change) override;
  bool canDismount() override;
  void dismountPos(const rt::Ref<rt::Object>& player) override;
  bool dismountPriority() override;
  bool canInteract(const rt::Ref<rt::Object>& object, int32_t layer) override;
  bool canInteractStructure(const rt::Ref<rt::Object>& s) override;
  // The bounds moved one tile towards the side the hull faces.
  rt::Ref<platform::geom::Rectangle> getInteractBounds() override;
  void onFlip() override;
  void onMount() override;
  void onPositionChanged() override;
  void writeInner(const rt::Ref<rt::io::Output>& out, bool withHealth) override;
  void readInner(const rt::Ref<rt::io::Input>& in, int32_t version, bool withHealth) override;

  RT_CLASS(Submarine)

 private:
  void changed();
};

}  // namespace mining::world::vehicle
