#pragma once
// The option "storehouse_priority": whether the area's main storehouse comes before the player's own inventory
// (Player.STOREHOUSE_PRIORITY). getValue reads the static; setValue sets it and writes the setting
// "storehouse_priority"; only a change does anything, and then the local player's combined inventory is rebuilt
// in the new order at once.

#include "mining/ui/BoolValue.hpp"

namespace mining::ui {

class StorehousePriority : public BoolValue {
 public:
  RT_CLASS(StorehousePriority)

  StorehousePriority();
  explicit StorehousePriority(rt::EmptyTag e) : BoolValue(e) {}

  bool getValue() override;
  void setValue(bool value) override;
};

}  // namespace mining::ui
