#pragma once
// The thin bar under a durable item's icon: the remaining fraction
// (durability - value) / durability, visible while the value is above 0.
// A live bar follows the item's "update_value" while on stage; one made
// without an item is drawn once.

#include <cstdint>

#include "controls/ProgressBar.hpp"
#include "mining/item/Item.hpp"
#include "runtime/Event.hpp"

namespace mining::item {
namespace _Item {

class ValueBar : public controls::ProgressBar {
 public:
  RT_CLASS(ValueBar)

  ValueBar(rt::Ref<Item> item, int32_t durability, int32_t value);
  explicit ValueBar(rt::EmptyTag) : controls::ProgressBar(rt::EmptyTag{}) {}

  rt::Ref<Item> item;
  int32_t durability = 0;

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  // Recomputes the fill from the item's value.
  void update(const rt::Ref<rt::Event>& event);

  // The fill for a value: (durability - min(value, durability)) / durability,
  // 0 when the durability is 0 or less.
  static double fraction(int32_t durability, int32_t value);
};

}  // namespace _Item
}  // namespace mining::item
