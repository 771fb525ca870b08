/*
 * Presents Player::HOTKEY_SWITCH as an on/off option; the object holds no value of its own, so
 * every instance reads and changes the same static, and a change is also handed to the option
 * store.
 */
#include "mining/ui/HotkeySwitch.hpp"

#include "mining/Player.hpp"
#include "mining/ui/OptionSettings.hpp"

namespace mining::ui {

HotkeySwitch::HotkeySwitch() : BoolValue(rt::String("hotkey_switch")) {}

bool HotkeySwitch::getValue() { return Player::HOTKEY_SWITCH; }

void HotkeySwitch::setValue(bool value) {
  Player::HOTKEY_SWITCH = value;
  option_settings::store("hotkey_switch", rt::Dynamic(value));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::HotkeySwitch, "com.tamsinvoll.mining.ui.HotkeySwitch", mining::ui::BoolValue)
void mining::ui::HotkeySwitch::__reflect(rt::ClassBuilder<HotkeySwitch>& b) {
  b.ctor<>().method("getValue", &HotkeySwitch::getValue).method("setValue", &HotkeySwitch::setValue);
}
