#pragma once
// How an item sits on one world object it can be worn on (a vehicle): the
// offsets of the item and of its projectiles, a delay (-1: none given) and
// the suffix appended to the item's animation names (null: none).

#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining::item {

class EquipOn : public rt::Object {
 public:
  RT_CLASS(EquipOn)

  EquipOn(double x, double y, rt::String append, double projX, double projY, double delay);
  explicit EquipOn(rt::EmptyTag) {}

  double x = 0.0;
  double y = 0.0;
  double delay = -1.0;
  double projX = 0.0;
  double projY = 0.0;
  rt::String append;
};

}  // namespace mining::item
