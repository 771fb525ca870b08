#pragma once
// The option "item_discover": whether the found-item popup shows on an item's first gain (Player.ITEM_DISCOVER).
// getValue reads the static; setValue sets it and writes the setting "item_discover".

#include "mining/ui/BoolValue.hpp"

namespace mining::ui {

class ItemDiscover : public BoolValue {
 public:
  RT_CLASS(ItemDiscover)

  ItemDiscover();
  explicit ItemDiscover(rt::EmptyTag e) : BoolValue(e) {}

  bool getValue() override;
  void setValue(bool value) override;
};

}  // namespace mining::ui
