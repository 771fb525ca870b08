#pragma once
// The notification queue's shared options.
// Interim: only the option the start-up sets; notifications come later.

#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class NotificationQueue : public rt::Object {
 public:
  RT_CLASS(NotificationQueue)

  // Which notifications show.
  static int32_t OPTIONS;

 private:
  NotificationQueue() = default;
};

}  // namespace mining::ui
