#pragma once
// The popup of gained or lost items near the middle of the screen: the
// item's icon, then its name and, unless the count is 1, " x" and the count
// (" " and the count for a negative one), the count in the large-number
// format. What shows is a Popup (`popup`): it moves into place, holds,
// fades and removes itself. The name follows language changes (an
// observable concatenation). The popup joins the running application's UI
// layer; without an application (a server, a test) nothing is drawn and
// `popup` stays null, the rest is kept all the same.
//
// `item`, `count` and `offset` keep what it shows; while a test asks for it
// (sets `shown` to an empty array) every popup appends itself to `shown`,
// oldest first.

#include <cstdint>

#include "orvexfl/ui/Popup.hpp"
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
  rt::Ref<orvex::common::mutables::Mutable> label;  // name and suffix
  rt::Ref<orvexfl::ui::Popup> popup;               // what shows, or null
  rt::Ref<platform::display::DisplayObject> icon;  // the item's icon in it, or null

  // Whether the popup mentions the count (any count but 1).
  bool showsCount() const { return count != 1; }
  // The text after the name: "" for 1, " x5", " -3".
  static rt::String suffixOf(int32_t count);

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<ItemPopup>>> shown;
};

}  // namespace mining::ui
