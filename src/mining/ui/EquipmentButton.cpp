#include "mining/ui/EquipmentButton.hpp"

#include "mining/Main.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

EquipmentButton::EquipmentButton(const rt::Ref<rt::Object>& player, const rt::String& slot, const rt::String& key,
                                 int32_t n, const rt::Ref<rt::Object>& owner)
    : ItemButton(player, key), slot(slot), _key(key), equippable(owner ? owner : player) {
  if (n >= 4) {
    set_x(240);
    set_y(148 - 16 * n);
  } else if (Main::TOUCHSCREEN) {
    set_x(240 - 22 * n - tiles::Tile::SIZE);
  } else {
    set_x(240 - 22 * (n + 4));
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::EquipmentButton, "com.tamsinvoll.mining.ui.EquipmentButton", mining::ui::ItemButton)
void mining::ui::EquipmentButton::__reflect(rt::ClassBuilder<EquipmentButton>& b) {
  using C = EquipmentButton;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::String, int32_t, rt::Ref<rt::Object>>(rt::opt(rt::Ref<rt::Object>()))
      .field("slot", &C::slot)
      .field("_key", &C::_key);
}
