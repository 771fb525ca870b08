#include "mining/item/EquipmentSlots.hpp"

#include <array>

namespace mining::item {

EquipmentSlots::EquipmentSlots() : slots(rt::make<rt::StringMap<rt::Ref<ItemInfo>>>()) {}

void EquipmentSlots::equip(const rt::String& slot, const rt::Ref<ItemInfo>& item) {
  if (item) slots->set(slot, item);
  else slots->remove(slot);
}

rt::Ref<ItemInfo> EquipmentSlots::get(const rt::String& slot) { return slots->get(slot); }

void EquipmentSlots::destroy() {
  auto held = slots;
  slots = rt::make<rt::StringMap<rt::Ref<ItemInfo>>>();
  rt::Ref<rt::Function> hook = onUnequip;
  if (!hook) return;
  for (const auto& e : *held) {
    std::array<rt::Dynamic, 2> args{rt::Dynamic(e.key), rt::Dynamic(e.value)};
    hook->call(args);
  }
}

}  // namespace mining::item

RT_REGISTER(mining::item::EquipmentSlots, "com.tamsinvoll.mining.item.EquipmentSlots", rt::Object)
void mining::item::EquipmentSlots::__reflect(rt::ClassBuilder<EquipmentSlots>& b) {
  b.ctor<>()
      .field("slots", &EquipmentSlots::slots)
      .field("slot_xml", &EquipmentSlots::slot_xml)
      .field("onUnequip", &EquipmentSlots::onUnequip)
      .method("equip", &EquipmentSlots::equip)
      .method("get", &EquipmentSlots::get)
      .method("destroy", &EquipmentSlots::destroy);
}
