#pragma once
// The player's vanity slots seen as an equippable: the player's inventory,
// its `vanity` slots, the id and XML of the player's type, the player as
// owner; abilities are not taken. The player is held weakly (the vanity
// handler of the equipment window keeps this object).

#include "mining/Player.hpp"
#include "mining/world/IEquippable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class VanityEquip : public rt::Object, public world::IEquippable {
 public:
  RT_CLASS(VanityEquip)

  explicit VanityEquip(const rt::Ref<Player>& player);
  VanityEquip() = default;

  rt::Ref<Player> get_player() const { return player_.lock(); }
  void set_player(const rt::Ref<Player>& p) { player_ = p; }

  rt::Dynamic getInventory() override;
  rt::Dynamic getEquipment() override;
  rt::String getId() override;
  rt::Dynamic getOwner() override;
  rt::Ref<orvexfl::IXml> getXml() override;
  void setAbility(const rt::Dynamic&) override {}
  void removeAbility(const rt::Dynamic&) override {}

 private:
  rt::WeakRef<Player> player_;
};

}  // namespace mining::ui
