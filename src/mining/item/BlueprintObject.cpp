#include "mining/item/BlueprintObject.hpp"

namespace mining::item {

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> BlueprintObject::heals;

BlueprintObject::BlueprintObject(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)) {}

void BlueprintObject::addHealth(int32_t amount) {
  if (heals) {
    auto rec = rt::make<rt::Anon>();
    rec->set("amount", rt::Dynamic(amount));
    heals->push(rec);
  }
  world::Object::addHealth(amount);
}

}  // namespace mining::item

RT_REGISTER(mining::item::BlueprintObject, "com.tamsinvoll.mining.item.BlueprintObject", mining::world::Object)
void mining::item::BlueprintObject::__reflect(rt::ClassBuilder<BlueprintObject>& b) {
  b.staticField("heals", &BlueprintObject::heals);
}
