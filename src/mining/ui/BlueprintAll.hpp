#pragma once
// The interface option "blueprint_all": whether the item lists show
// blueprints among all items. getValue reads InventoryList.BLUEPRINT_ALL;
// setValue sets it and stores the setting "blueprint_all", so the start-up
// reads it back. Lists take a change at their next rebuild.

#include "runtime/ClassBuilder.hpp"

namespace mining::ui::_UIOptions {

class BlueprintAll : public rt::Object {
 public:
  RT_CLASS(BlueprintAll)

  BlueprintAll() = default;

  bool getValue();
  void setValue(bool value);
};

}  // namespace mining::ui::_UIOptions
