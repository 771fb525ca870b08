#pragma once
// A lift: a winch housing at the top of a vertical shaft, with a car that
// hangs from a chain below it. A player standing on the car rides it with
// the ordinary up and down moves (the movement rules ask `consumePlayerMove`,
// remote riders' moves come through `moveRemotePlayer`); a player lower down
// in a clear shaft operates it to call the car to their own level; a rider
// who operates it runs the definition's "operate" script instead.
//
// The car's offset below its top position (`elevator_dy`, pixels, never
// negative) is the elevator's state: it is saved after the base payload as
// a u24, drawn by the car renderer (`_Elevator::ElevatorRenderer`) and
// announced as "call_elevator" (an IntEvent with the target) when the car is
// called, so that the other players' games move it too. An elevator whose
// definition has powered="true" does not move while unpowered.
//
// Definition: "speed" (pixels per time unit, 1 when absent; a value that is
// not a positive number counts as 1), "sfx" (the looping sound while the car
// moves), "powered"; the first "lift" element's "floor" plus the first
// "chain" element's "offsetY" give `floor`, the pixels from the housing top
// down to the car's floor while the car is at the top. The renderer reads
// the rest of "lift" and "chain".
//
// Geometry (area pixels): housing top = yPos + offsetY + 16 - height; car
// floor = housing top + floor + elevator_dy (a rider's feet); the car band
// is the 16-pixel row above the car floor across the width; the centre
// column is cen_x(); the shaft reaches 16384 pixels below the bounds.

#include "mining/structure/Structure.hpp"

namespace mining::structure {

namespace _Elevator {
class ElevatorRenderer;
}

class Elevator : public Structure {
 public:
  RT_CLASS(Elevator)
  Elevator() = default;
  Elevator(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Elevator(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // How far the shaft reaches below the housing: 1024 tiles.
  static constexpr int32_t SHAFT = 16 * 1024;
  // The longest call animation, in frames.
  static constexpr int32_t MAX_CALL_FRAMES = 200;

  // ---- fields, in declaration order ----
  int32_t elevator_dy = 0;
  int32_t floor = 0;
  double speed = 1;

  static const rt::Atom CALL_ELEVATOR;
  // While a test has set it, each refused call pushes the warning text shown.
  static rt::Ref<rt::DynArray> warnings;

  // ---- overrides, in the slot order of Structure ----
  void _onOperate(const rt::Ref<rt::Object>& player) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  bool consumePlayerMove(const rt::Ref<rt::Object>& player, int32_t dx, int32_t dy, double delta) override;
  bool moveRemotePlayer(const rt::Ref<rt::Object>& player, int32_t dx, int32_t dy) override;
  rt::Dynamic getTooltip(const rt::Ref<rt::Object>& player) override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  rt::Ref<platform::geom::Rectangle> getHitBounds(bool applyHitbox = false) override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  rt::Dynamic accessInventory() override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  rt::Ref<platform::geom::Rectangle> getBounds() override;
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) override;

  // ---- own operations ----
  int32_t cen_x() const;
  // False while the definition asks for power and there is none.
  bool canOperate();
  // Whether the player stands on the car.
  bool onElevator(const rt::Ref<rt::Object>& player);
  // Whether nothing solid lies between the housing and the player in the centre column.
  bool canCall(const rt::Ref<rt::Object>& player);
  // Brings the car to the offset (clamped at 0): animated with a renderer,
  // at once without; announces "call_elevator" unless the car is there.
  void callElevator(int32_t target);
  // Puts the car at the offset (clamped at 0); delta turns the winch.
  void setElevatorY(int32_t dy, double delta);
  // Starts the looping sound when none plays and keeps it going for 10 frames.
  void __playSfx();

  // The car renderer, or null while there is none (or the renderer is of another kind).
  rt::Ref<_Elevator::ElevatorRenderer> carRenderer() const;
  // The top of the housing: yPos + offsetY + 16 - height.
  int32_t housingTop() const;
  // A view of the definition's first child element of that name, or null.
  rt::Ref<orvexfl::IXml> element(const char* name) const;
  // An integer attribute of an element: 0 when missing or not a number.
  static int32_t intAttr(const rt::Ref<orvexfl::IXml>& element, const char* name);

 private:
  bool blocked();
  // Whether the front layer of the cell in the centre column is empty (a
  // missing chunk is empty); the cell is read without making its chunk.
  bool clearAt(const rt::Ref<rt::Object>& player, int32_t row) const;
  void warnNotPowered();
  // The looping "sfx" sound of the definition, started when none plays.
  void startSfx();
};

}  // namespace mining::structure
