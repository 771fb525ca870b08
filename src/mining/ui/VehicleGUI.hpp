#pragma once
// The HUD shown while a player rides a vehicle: the HUD base, then the
// status bars chosen by the vehicle's kind (vehicle health; dual oxygen or
// the rider's oxygen; rider health and stamina, or rider health and fuel),
// the projectile display of the vehicle's "attack" slot, the attack and
// defend buttons with their cooldown bars, and the rider's clock. Hotkey
// slots carry the vehicle's abilities before the rider's items, and a hotkey
// holding equipment for this vehicle equips it into the vehicle.
//
// Which parts exist comes from the "gui" elements of the vehicle
// definition's XML, by the same rule as a player type's (`include`).
//
// The HUD holds its vehicle weakly (the vehicle keeps its HUD). `bars` is
// made anew at each build; `projectiles` and the buttons in `equipb` are made
// at the first build that includes them and shown again by later builds.

#include <cstdint>

#include "mining/ui/Bars.hpp"
#include "mining/ui/EquipmentButton.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/Projectiles.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Array.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world::vehicle {
class Vehicle;
}

namespace mining::ui {

class VehicleGUI : public GUI {
 public:
  RT_CLASS(VehicleGUI)

  VehicleGUI(const rt::Ref<rt::Object>& player, const rt::Ref<world::vehicle::Vehicle>& vehicle);
  explicit VehicleGUI(rt::EmptyTag) {}

  rt::WeakRef<world::vehicle::Vehicle> vehicle;
  rt::Ref<world::vehicle::Vehicle> get_vehicle() const { return vehicle.lock(); }
  rt::Ref<Bars> bars;
  rt::Ref<Projectiles> projectiles;
  rt::Ref<rt::Array<rt::Ref<EquipmentButton>>> equipb;

  // Ignores `tile`: the base parts are built with the vehicle's display tile.
  void _init(const rt::Ref<tiles::Tile>& tile) override;
  rt::Ref<platform::display::DisplayObject> makeHotkey(int32_t i) override;
  void useHotkey(int32_t i) override;
  bool include(const rt::String& name) override;

  bool includeBars() { return include(rt::String("bars")); }
  bool includeEquipB() { return include(rt::String("equipButtons")); }
  bool includeIdentify() { return include(rt::String("identify")); }
  bool showsIdentify() override { return includeIdentify(); }
  bool includeProjectiles() { return include(rt::String("projectiles")); }

  // Puts the cooldown bar of the vehicle's first attack of the kind (a
  // defend attack when `attack` is false) with a positive cooldown on the
  // button; nothing without an attack engine or such an attack.
  void getAttack(const rt::Ref<EquipmentButton>& button, bool attack);

 private:
  void buildBars(const rt::Ref<rt::Object>& rider, const rt::Ref<world::vehicle::Vehicle>& v);
  void buildEquipButtons(const rt::Ref<rt::Object>& rider, const rt::Ref<world::vehicle::Vehicle>& v);
  // Equips the best item of the hotkey's kind into the vehicle; false when
  // the hotkey holds no equipment for this vehicle.
  bool equipFromHotkey(int32_t i);
};

}  // namespace mining::ui
