#include "mining/item/EquipmentSlots.hpp"

#include <array>

#include "mining/item/Item.hpp"

namespace mining::item {

EquipmentSlots::EquipmentSlots() : slots(rt::make<rt::StringMap<rt::Ref<ItemInfo>>>()) {}

void EquipmentSlots::equip(const rt::String& slot, const rt::Ref<ItemInfo>& item, int32_t value,
                           const rt::String& name) {
  if (slot.isNull()) return;
  if (!slotIds->find(slot)) slotIds->set(slot, slotIds->size());
  if (item) {
    slots->set(slot, item);
    values->set(slot, value & 0xFFFF);
    names->set(slot, name);
  } else {
    slots->remove(slot);
    values->remove(slot);
    names->remove(slot);
  }
}

bool EquipmentSlots::hasSlot(const rt::String& slot) { return !slot.isNull() && slotIds->find(slot) != nullptr; }

int32_t EquipmentSlots::getValue(const rt::String& slot) {
  const int32_t* v = slot.isNull() ? nullptr : values->find(slot);
  return v ? *v : 0;
}

rt::String EquipmentSlots::getName(const rt::String& slot) {
  const rt::String* n = slot.isNull() ? nullptr : names->find(slot);
  return n ? *n : rt::String();
}

int32_t EquipmentSlots::getState(const rt::String& slot) {
  const int32_t* v = slot.isNull() ? nullptr : states->find(slot);
  return v ? *v : 0;
}

void EquipmentSlots::setState(const rt::String& slot, int32_t state) {
  if (!slot.isNull()) states->set(slot, state);
}

void EquipmentSlots::increaseValue(const rt::Ref<rt::Object>&, const rt::String& slot, int32_t amount) {
  rt::Ref<ItemInfo> item = slot.isNull() ? nullptr : slots->get(slot);
  if (!item || amount == 0) return;
  const int32_t max = item->getDurability();
  const int64_t old = getValue(slot);
  int64_t next = old + amount;
  if (amount > 0) {
    if (old >= max) return;
    if (next > max) next = max;
  }
  if (next < 0) next = 0;
  values->set(slot, static_cast<int32_t>(next));
  if (amount <= 0 || next < max) return;
  const rt::String breakable = item->get_attr(rt::String("breakable"));
  if (!breakable.isNull() && breakable.view() == "false") return;
  if (rt::Ref<Item> broken = item->getBroken(getName(slot)))
    equip(slot, broken->info, broken->value, broken->getCustomName());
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
      .field("slotIds", &EquipmentSlots::slotIds)
      .field("values", &EquipmentSlots::values)
      .field("names", &EquipmentSlots::names)
      .field("states", &EquipmentSlots::states)
      .method("equip", &EquipmentSlots::equip, rt::opt(0), rt::opt(rt::String()))
      .method("get", &EquipmentSlots::get)
      .method("hasSlot", &EquipmentSlots::hasSlot)
      .method("getValue", &EquipmentSlots::getValue)
      .method("getName", &EquipmentSlots::getName)
      .method("getState", &EquipmentSlots::getState)
      .method("setState", &EquipmentSlots::setState)
      .method("increaseValue", &EquipmentSlots::increaseValue)
      .method("destroy", &EquipmentSlots::destroy);
}
