#pragma once
// The interface option "notifications": which popups are hidden, 0 to 7
// (bit 0 the notification queue, bit 1 element popups, bit 2 critical
// popups). Setting a value writes NotificationQueue.OPTIONS and stores the
// setting "notifications"; stepping wraps around. Each value is named by a
// text of section "options".
//
// Interim: the option on its own; the options screen that lists it comes
// with the options menu.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class HideNotifications : public rt::Object {
 public:
  RT_CLASS(HideNotifications)

  static constexpr int32_t VALUES = 8;
  static constexpr const char* SETTING = "notifications";

  HideNotifications() = default;
  explicit HideNotifications(rt::EmptyTag) {}

  int32_t getValue();
  // Any integer, brought into 0 to 7 by wrapping.
  void setValue(int32_t v);
  // One value up (dir > 0) or down (dir < 0), wrapping around.
  void step(int32_t dir);
  // The text naming a value (section "options").
  rt::Ref<orvex::common::mutables::Mutable> getName(int32_t v);
  // The text ids of the values, in order.
  static const char* nameId(int32_t v);
};

}  // namespace mining::ui
