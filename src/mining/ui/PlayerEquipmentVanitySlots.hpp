#pragma once
// The handler of the vanity rows of the player's equipment window. Hovering
// a filled vanity row shows its item in the window's details pane (the
// window looks at the vanity slots for that one call), an empty one the
// "vanity" explanation of section "equipment"; a slot the vanity set lacks
// clears the pane. Selecting a vanity row opens the item choice for the
// vanity slot ("vanity" equippable, no availability test); a slot the
// vanity set lacks warns "vanity_fail". Vanity rows are never dimmed.
//
// The window is held weakly (it owns this handler through its `vanity`).

#include "controls/ItemHandler.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::ui {
class EquipmentSlotRenderer;
class VanityEquip;
}  // namespace mining::ui

namespace mining::ui::_PlayerEquipment {

class VanitySlots : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(VanitySlots)

  VanitySlots(const rt::Ref<PlayerEquipment>& window, const rt::Ref<Player>& player);
  VanitySlots() = default;

  rt::Ref<EquipmentSlotRenderer> renderer;
  rt::Ref<PlayerEquipment> get_equipment() const { return equipment_.lock(); }
  void set_equipment(const rt::Ref<PlayerEquipment>& w) { equipment_ = w; }
  rt::Ref<VanityEquip> object;

  void onSelect(const rt::Dynamic& slot) override;
  void onHover(const rt::Dynamic& slot) override;
  bool isEnabled(const rt::Dynamic& slot) override;

  // Whether the vanity slots define this id with a cell.
  bool knows(const rt::String& slot);

 private:
  rt::WeakRef<PlayerEquipment> equipment_;
};

}  // namespace mining::ui::_PlayerEquipment
