/*
 * Finds the main storehouse of the area a vehicle is in and returns both as one record. An object
 * that is no world object, has no area or whose area has no storehouse gives null, so a returned
 * record has both fields set.
 */
#include "mining/item/VehicleInventory.hpp"

#include "mining/structure/Storehouse.hpp"
#include "mining/world/Area.hpp"

namespace mining::item {

rt::Ref<rt::Anon> VehicleInventory::getStorehouse(const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>& vehicle) {
  auto v = rt::as<world::BaseObject>(vehicle);
  rt::Ref<world::Area> a = v ? v->getArea() : nullptr;
  if (!a) return nullptr;
  rt::Ref<structure::Storehouse> s = a->getMainStorehouse(false, 0);
  if (!s) return nullptr;
  return rt::make<rt::Anon>(std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{
      {rt::Atom("storehouse"), rt::Dynamic(s)}, {rt::Atom("area"), rt::Dynamic(a)}});
}

}  // namespace mining::item

RT_REGISTER(mining::item::VehicleInventory, "com.tamsinvoll.mining.item.VehicleInventory", rt::Object)
void mining::item::VehicleInventory::__reflect(rt::ClassBuilder<mining::item::VehicleInventory>& b) {
  b.staticMethod("getStorehouse", &mining::item::VehicleInventory::getStorehouse);
}
