#include "mining/world/StorehouseObject.hpp"

#include "mining/world/ObjectLayer.hpp"

namespace mining::world {

StorehouseObject::StorehouseObject(rt::Ref<ObjectInfo> i, double px, double py)
    : Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)), inventory(rt::make<item::Inventory>()) {}

int32_t StorehouseObject::getLayer() { return ObjectLayer::ITEM_LAYER; }

bool StorehouseObject::isBlocking(const rt::Ref<ObjectInfo>&) { return false; }

}  // namespace mining::world

RT_REGISTER(mining::world::StorehouseObject, "com.tamsinvoll.mining.world.StorehouseObject", mining::world::Object)
void mining::world::StorehouseObject::__reflect(rt::ClassBuilder<mining::world::StorehouseObject>& b) {
  b.field("inventory", &mining::world::StorehouseObject::inventory);
}
