// What the cargo window uses of a vehicle: the weight of its cargo and
// opening the cargo and equipment windows.
#include "mining/Player.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "mining/ui/VehicleInventory.hpp"
#include "mining/world/vehicle/VEquip.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"

namespace mining::world::vehicle {

// Stays null until code elsewhere assigns an array; while it is null, manageEquipment records
// nothing.
rt::Ref<rt::Array<rt::Ref<rt::Object>>> Vehicle::equipmentCalls;

// The argument is ignored, and a vehicle without an inventory weighs in at 0.
int32_t Vehicle::getAddWeight(const rt::Ref<rt::Object>&) { return inventory ? inventory->weight : 0; }

void Vehicle::manageInventory(const rt::Ref<rt::Object>& player) {
  // A drone gets a window built on the player, not on this vehicle. This branch returns even when
  // no window could be opened, so a drone never falls through to the vehicle inventory below.
  if (vinfo && vinfo->xml && vinfo->xml->get(rt::String("drone")) == rt::String("true")) {
    // (Not through GUI.showInventory: for a rider that comes back here.)
    rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
    rt::Ref<mining::Player> p = rt::as<mining::Player>(player);
    if (p && app && app->container)
      app->container->addDisplay(rt::make<ui::WeightInventoryWindow>(p, rt::Ref<rt::Object>(app->container)), 2);
    return;
  }
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  // The cast serves purely as a type check: a null or non-Player argument opens nothing, while the
  // window receives the uncast reference.
  if (!app || !app->container || !rt::as<mining::Player>(player)) return;
  rt::Ref<ui::VehicleInventory> window =
      rt::create<ui::VehicleInventory>(player, rt::Ref<rt::Object>(this), rt::Ref<rt::Object>(app->container));
  app->container->addDisplay(window, 2);
}

void Vehicle::manageEquipment(const rt::Ref<rt::Object>& player) {
  // Recorded before the fallback and the checks below, so the list holds the argument as passed,
  // including null, even if no window opens.
  if (equipmentCalls) equipmentCalls->push(player);
  rt::Ref<rt::Object> p = player ? player : this->player;
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!p || !app || !app->container) return;
  // For the vehicle's own player the vehicle itself is what gets equipped. Anyone else gets a
  // VEquip joining this vehicle with that player.
  rt::Ref<rt::Object> equippable =
      p == this->player ? rt::Ref<rt::Object>(this) : rt::Ref<rt::Object>(rt::make<VEquip>(rt::Ref<Vehicle>(this), p));
  app->container->addDisplay(rt::make<ui::VehicleEquipment>(rt::Ref<Vehicle>(this), equippable,
                                                              rt::Ref<rt::Object>(app->container)),
                             2);
}

}  // namespace mining::world::vehicle
