#include "mining/ui/InventoryButton.hpp"

namespace mining::ui {

InventoryButton::InventoryButton(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onClick,
                                 const rt::String& key, double pos)
    : PlayerButton(rt::String("inventory"), onClick, key, pos, 0.5), player(player) {}

}  // namespace mining::ui

RT_REGISTER(mining::ui::InventoryButton, "com.tamsinvoll.mining.ui.InventoryButton", mining::ui::PlayerButton)
void mining::ui::InventoryButton::__reflect(rt::ClassBuilder<InventoryButton>& b) {
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Function>, rt::String, double>();
}
