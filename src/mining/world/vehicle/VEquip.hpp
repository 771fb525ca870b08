#pragma once
// The equippable through which a player who is not riding a vehicle manages
// its equipment: the vehicle's slots, cargo, id and definition, owned by
// that player. The vehicle is held strongly (the window showing it owns
// this), the player weakly.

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

  // The vehicle's cargo and equipment slots (null without).
  rt::Dynamic getInventory() override;
  rt::Dynamic getEquipment() override;
  // The vehicle definition's id.
  rt::String getId() override;
  // The managing player.
  rt::Dynamic getOwner() override;
  rt::Ref<orvexfl::IXml> getXml() override;
  // Abilities of worn items belong to the rider's controls: a player who
  // only manages the vehicle gets none, so these do nothing.
  void setAbility(const rt::Dynamic& ability) override;
  void removeAbility(const rt::Dynamic& ability) override;

 private:
  rt::WeakRef<rt::Object> player_;
};

}  // namespace mining::world::vehicle
