#pragma once
// The notification queue's shared options.
// Interim: the option the start-up sets; `showNotification` keeps each
// notification in `shown` (oldest first) instead of stacking it in the HUD.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class NotificationQueue : public rt::Object {
 public:
  RT_CLASS(NotificationQueue)

  // Which notifications show.
  static int32_t OPTIONS;
  // The notifications shown, oldest first.
  static rt::Ref<rt::Array<rt::Ref<rt::Object>>> shown;
  static void showNotification(const rt::Ref<rt::Object>& sprite);

 private:
  NotificationQueue() = default;
};

}  // namespace mining::ui
