#pragma once
// The equippable through which a player who does not ride a vehicle manages
// its equipment: the vehicle's slots, id and definition, owned by that
// player, drawing items from the cargo and the player's own inventory
// together (a drone's only from the player's). Abilities the worn items
// bring go to the vehicle itself.
//
// The inventory joins its members' item events only until the next frame,
// when `destroyInv` drops its member listeners; adding and taking items
// through it works on afterwards. The vehicle is held strongly (the window
// showing it owns this), the player weakly.

#include "mining/item/BaseInventory.hpp"
#include "mining/world/IEquippable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world::vehicle {

class Vehicle;

class VEquip : public rt::Object, public IEquippable {
 public:
  RT_CLASS(VEquip)

  VEquip(const rt::Ref<Vehicle>& vehicle, const rt::Ref<rt::Object>& player);
  VEquip() = default;

  rt::Ref<Vehicle> vehicle;
  rt::Ref<rt::Object> get_player() const { return player_.lock(); }
  void set_player(const rt::Ref<rt::Object>& p) { player_ = p; }
  // What equipping draws items from and returns them to.
  rt::Ref<item::BaseInventory> inv;

  // `inv`.
  rt::Dynamic getInventory() override;
  // The vehicle's equipment slots (null without).
  rt::Dynamic getEquipment() override;
  // The vehicle definition's id.
  rt::String getId() override;
  // The managing player.
  rt::Dynamic getOwner() override;
  rt::Ref<orvexfl::IXml> getXml() override;
  // On the vehicle, as its own `setAbility` / `removeAbility`.
  void setAbility(const rt::Dynamic& ability) override;
  void removeAbility(const rt::Dynamic& ability) override;
  // Drops the member listeners of a joined inventory.
  void destroyInv();

 private:
  rt::WeakRef<rt::Object> player_;
};

}  // namespace mining::world::vehicle
