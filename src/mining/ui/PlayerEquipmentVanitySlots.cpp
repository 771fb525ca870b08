/*
 * Lets the vanity rows reuse the equipment window's hover and selection code, though that code
 * works on whatever the window's `object` is. For a filled slot, hovering swaps the vanity adapter
 * into `object`, forwards the hover and swaps the player's own object back. Selection passes the
 * adapter directly and needs no swap. Hovering does nothing once the window is gone.
 */
#include "mining/ui/PlayerEquipmentVanitySlots.hpp"

#include "mining/Player.hpp"
#include "mining/ui/EquipmentSlotRenderer.hpp"
#include "mining/ui/Equippable.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/VanityEquip.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::ui::_PlayerEquipment {

VanitySlots::VanitySlots(const rt::Ref<PlayerEquipment>& window, const rt::Ref<Player>& player)
    : equipment_(window) {
  object = rt::make<VanityEquip>(player);
  renderer = rt::make<EquipmentSlotRenderer>(rt::Ref<rt::Object>(this), player ? player->vanity : nullptr, nullptr,
                                             true);
}

// The id must be defined and also have a cell; the cell is looked up only after the first test
// succeeds.
bool VanitySlots::knows(const rt::String& slot) {
  rt::Ref<item::EquipmentSlots> slots = object ? object->getEquipment().as<item::EquipmentSlots>() : nullptr;
  return Equippable::knows(slots, slot) && slots->get(slot);
}

void VanitySlots::onHover(const rt::Dynamic& data) {
  rt::Ref<PlayerEquipment> window = equipment_.lock();
  if (!window) return;
  // Written directly because the window's own onHover ignores null and would keep the old row. It
  // comes before the forwarded calls since centreDetails reads it to keep the pane off this row.
  window->hovered = data.isNull() ? rt::String() : data.toString();
  const rt::String slot = data.isNull() ? rt::String() : data.toString();
  if (slot.isNull() || !knows(slot)) {
    window->onHover(rt::Dynamic());
    return;
  }
  rt::Ref<item::EquipmentSlots> slots = object->getEquipment().as<item::EquipmentSlots>();
  if (Equippable::equipped(slots, slot)) {
    // The window looks at the vanity slots for this one call.
    rt::Ref<rt::Object> own = window->object;
    window->object = object;
    try {
      window->onHover(data);
    } catch (...) {
      // Restored on the failing path too; otherwise the window would go on treating the vanity
      // slots as its own equipment.
      window->object = own;
      throw;
    }
    window->object = own;
    return;
  }
  window->onHover(rt::Dynamic());
  if (window->details) {
    // The text goes in before centring, because centreDetails uses the pane's height to find its
    // y.
    window->details->setText(orvex::common::Lang::getText("equipment", "vanity"));
    window->centreDetails();
  }
}

void VanitySlots::onSelect(const rt::Dynamic& data) {
  const rt::String slot = data.isNull() ? rt::String() : data.toString();
  rt::Ref<Player> player = object ? object->get_player() : nullptr;
  if (!slot.isNull() && knows(slot)) {
    EquipmentWindow::_onSelect(rt::String("vanity"), object, slot, rt::Ref<rt::Object>(this));
    return;
  }
  // A null selection also ends here and gives the same warning.
  if (player) player->showWarning(rt::Dynamic(orvex::common::Lang::getText("equipment", "vanity_fail")));
}

bool VanitySlots::isEnabled(const rt::Dynamic&) { return true; }

}  // namespace mining::ui::_PlayerEquipment

RT_REGISTER(mining::ui::_PlayerEquipment::VanitySlots, "com.tamsinvoll.mining.ui._PlayerEquipment.VanitySlots",
            rt::Object)
void mining::ui::_PlayerEquipment::VanitySlots::__reflect(rt::ClassBuilder<VanitySlots>& b) {
  using V = VanitySlots;
  b.ctor<rt::Ref<PlayerEquipment>, rt::Ref<Player>>()
      .implements(controls::ItemHandler::__staticClass())
      .field("renderer", &V::renderer)
      .property("equipment", &V::get_equipment, &V::set_equipment)
      .field("object", &V::object)
      .method("onSelect", &V::onSelect)
      .method("onHover", &V::onHover)
      .method("isEnabled", &V::isEnabled);
}
