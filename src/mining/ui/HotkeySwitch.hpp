#pragma once
// The option "hotkey_switch": whether an item a hotkey takes off goes into that hotkey (Player.HOTKEY_SWITCH).
// getValue reads the static; setValue sets it and writes the setting "hotkey_switch".

#include "mining/ui/BoolValue.hpp"

namespace mining::ui {

class HotkeySwitch : public BoolValue {
 public:
  RT_CLASS(HotkeySwitch)

  HotkeySwitch();
  explicit HotkeySwitch(rt::EmptyTag e) : BoolValue(e) {}

  bool getValue() override;
  void setValue(bool value) override;
};

}  // namespace mining::ui
