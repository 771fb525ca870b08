#pragma once
// How an item lets its wearer fly: how high (in tiles) and how fast, the
// carried weight it still lifts (before the difficulty curve) and the
// running cost that decides whether it may be used now.

#include "mining/item/EquipCost.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining::item {

class Flight : public rt::Object {
 public:
  RT_CLASS(Flight)

  // Reads "height", "cost", "speed", "maxWeight" and the first "equipCost"
  // child of the "flight" element.
  explicit Flight(const rt::Ref<orvexfl::IXml>& xml);
  explicit Flight(rt::EmptyTag) {}

  int32_t height = 0;
  double cost = 0.0;
  int32_t speed = 0;
  rt::Ref<EquipCost> equipCost;
  int32_t maxWeight = 100000;
};

}  // namespace mining::item
