/*
 * Builds the record of how an item sits on an object and registers its fields for reflection.
 */
#include "mining/item/EquipOn.hpp"

#include "runtime/ClassBuilder.hpp"

namespace mining::item {

// The parameter order differs from the field order: append comes third and delay last. Reflected
// construction uses this order too.
EquipOn::EquipOn(double x, double y, rt::String append, double projX, double projY, double delay)
    : x(x), y(y), delay(delay), projX(projX), projY(projY), append(std::move(append)) {}

}  // namespace mining::item

RT_REGISTER(mining::item::EquipOn, "com.tamsinvoll.mining.item.EquipOn", rt::Object)
void mining::item::EquipOn::__reflect(rt::ClassBuilder<EquipOn>& b) {
  b.ctor<double, double, rt::String, double, double, double>()
      .field("x", &EquipOn::x)
      .field("y", &EquipOn::y)
      .field("delay", &EquipOn::delay)
      .field("projX", &EquipOn::projX)
      .field("projY", &EquipOn::projY)
      .field("append", &EquipOn::append);
}
