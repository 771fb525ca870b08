#pragma once
// The popup of an obtained item over the player: the item's name and, when
// the count is not 1, the count, `offset` pixels to the side.
//
// Interim: a recording stand-in. Nothing is drawn; the popup keeps what it
// shows (`item`: an item or an item definition, `count`, `offset`) and, while
// a test asks for it (sets `shown` to an empty array), appends itself to
// `shown`, oldest first.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class ItemPopup : public rt::Object {
 public:
  RT_CLASS(ItemPopup)

  ItemPopup(const rt::Dynamic& item, int32_t count, double offset = 0);
  explicit ItemPopup(rt::EmptyTag) {}

  rt::Dynamic item;
  int32_t count = 1;
  double offset = 0;

  // Whether the popup mentions the count (any count but 1).
  bool showsCount() const { return count != 1; }

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<ItemPopup>>> shown;
};

}  // namespace mining::ui
