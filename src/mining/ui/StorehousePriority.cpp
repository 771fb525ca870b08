#include "mining/ui/StorehousePriority.hpp"

#include "mining/Player.hpp"

namespace mining::ui {

StorehousePriority::StorehousePriority() : BoolValue(rt::String("storehouse_priority")) {}

bool StorehousePriority::getValue() { return Player::STOREHOUSE_PRIORITY; }

void StorehousePriority::setValue(bool value) {
  // The player's setter writes only a change and rebinds the local player's
  // storehouse, so the new order holds at once.
  Player::setStorehousePriority(value);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StorehousePriority, "com.tamsinvoll.mining.ui.StorehousePriority", mining::ui::BoolValue)
void mining::ui::StorehousePriority::__reflect(rt::ClassBuilder<StorehousePriority>& b) {
  b.ctor<>().method("getValue", &StorehousePriority::getValue).method("setValue", &StorehousePriority::setValue);
}
