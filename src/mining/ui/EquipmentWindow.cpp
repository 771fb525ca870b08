#include "mining/ui/EquipmentWindow.hpp"

#include "mining/Player.hpp"
#include "mining/item/EquipmentSlot.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Use.hpp"
#include "mining/ui/Equippable.hpp"
#include "mining/world/Vehicle.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Dynamic>> EquipmentWindow::used;

bool EquipmentWindow::firstAction(const rt::Ref<rt::Object>& equippable, const rt::String& slot) {
  rt::Ref<item::Item> worn = Equippable::equipped(Equippable::slotsOf(equippable), slot);
  if (!worn || !worn->info) return false;
  rt::Ref<rt::Object> player = equippable;
  if (auto* v = dynamic_cast<world::Vehicle*>(equippable.get())) player = v->player;
  if (used) {
    auto entry = rt::make<rt::Array<rt::Dynamic>>();
    entry->push(rt::Dynamic(equippable));
    entry->push(rt::Dynamic(slot));
    entry->push(rt::Dynamic(worn));
    used->push(rt::Dynamic(entry));
  }
  auto holder = rt::make<item::EquipmentSlot>(rt::Dynamic(equippable), slot);
  rt::Ref<item::Use> use =
      worn->info->getFirstAction(player, worn->value, worn->getCustomName(), rt::Dynamic(), rt::Dynamic(holder));
  if (!use) return false;
  use->use();
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::EquipmentWindow, "com.tamsinvoll.mining.ui.EquipmentWindow", rt::Object)
void mining::ui::EquipmentWindow::__reflect(rt::ClassBuilder<EquipmentWindow>& b) {
  using C = EquipmentWindow;
  b.ctor<>().staticMethod("firstAction", &C::firstAction).staticField("used", &C::used);
}
