#include "mining/world/TrapObject.hpp"

#include "mining/enemy/Enemy.hpp"

namespace mining::world {

TrapObject::TrapObject(rt::Ref<ObjectInfo> i, double px, double py) : item::ItemObject(std::move(i), px, py) {}

double TrapObject::getCapture() { return 0; }
int32_t TrapObject::getDamage() { return 0; }
void TrapObject::activate(const rt::Ref<enemy::Enemy>&) {}

}  // namespace mining::world

RT_REGISTER(mining::world::TrapObject, "com.tamsinvoll.mining.world.TrapObject", mining::item::ItemObject)
void mining::world::TrapObject::__reflect(rt::ClassBuilder<TrapObject>& b) {
  using T = mining::world::TrapObject;
  b.ctor<rt::Ref<ObjectInfo>, double, double>()
      .field("held", &T::held)
      .field("sprung", &T::sprung)
      .field("trapping", &T::trapping)
      .method("getCapture", &T::getCapture)
      .method("getDamage", &T::getDamage)
      .method("activate", &T::activate);
}
