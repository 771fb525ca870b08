#pragma once
// The notification queue's shared options.
// Interim: the option the start-up sets; `showNotification` keeps each
// notification in `shown` (oldest first) instead of stacking it in the HUD;
// `showFormatted` also keeps the text of each text notice in `texts`.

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

  // Text notices (wear and breakage of equipment): the rich text as a
  // formatted tooltip at (0, 0) in the given text and box colours.
  static rt::Ref<rt::Array<rt::String>> texts;
  static void showFormatted(const rt::String& text, int32_t color, int32_t bg);

 private:
  NotificationQueue() = default;
};

}  // namespace mining::ui
