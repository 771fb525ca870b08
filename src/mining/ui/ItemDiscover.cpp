/*
 * Backs an on/off option with one static flag, so every instance reads the same value, and a
 * change applies at once as well as being stored.
 */
#include "mining/ui/ItemDiscover.hpp"

#include "mining/Player.hpp"
#include "mining/ui/OptionSettings.hpp"

namespace mining::ui {

// The same string is the key setValue() stores under.
ItemDiscover::ItemDiscover() : BoolValue(rt::String("item_discover")) {}

bool ItemDiscover::getValue() { return Player::ITEM_DISCOVER; }

void ItemDiscover::setValue(bool value) {
  Player::ITEM_DISCOVER = value;
  option_settings::store("item_discover", rt::Dynamic(value));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemDiscover, "com.tamsinvoll.mining.ui.ItemDiscover", mining::ui::BoolValue)
void mining::ui::ItemDiscover::__reflect(rt::ClassBuilder<ItemDiscover>& b) {
  b.ctor<>().method("getValue", &ItemDiscover::getValue).method("setValue", &ItemDiscover::setValue);
}
