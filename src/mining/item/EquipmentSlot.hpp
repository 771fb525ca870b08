#pragma once
// The item in one named equipment slot of an equipment owner (player or
// vehicle). Wear and removal go through the owner's equipment, whose rules
// apply; renaming touches no inventory count.

#include "mining/item/ItemValue.hpp"

namespace mining::item {

class EquipmentSlot : public rt::Object, public ItemValue {
 public:
  RT_CLASS(EquipmentSlot)

  EquipmentSlot(const rt::Dynamic& eq, const rt::String& slot);
  explicit EquipmentSlot(rt::EmptyTag) {}

  rt::Dynamic eq;
  rt::String slot;

  void setName(const rt::Dynamic& player, const rt::String& name) override;
  void increaseValue(const rt::Dynamic& player, int32_t amount) override;
  void remove(const rt::Dynamic& player) override;
  rt::Ref<Item> getItem(const rt::Dynamic& player) override;
};

}  // namespace mining::item
