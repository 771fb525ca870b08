#pragma once
// The game's queue of short notices. Callers build a Tooltip with the text
// (it puts itself on the UI layer) and hand it over at once; the queue owns
// its placement, scale, timing and removal from then on. A notice fades in
// over 20 frames, holds for 80, fades out over 20 and leaves its parent;
// notices on screen stand one above the other, the oldest with its bottom at
// y 142, all at x 128 and half scale. When a notice leaves the stage (at the
// end of its life or earlier, by anyone), the newer ones slide down over 5
// frames into the freed space. Slides start from where a sliding notice is
// heading, not from where it stands, so two removals close together, or a
// notice handed over during a slide, never leave notices overlapping; a new
// notice stands above the newest by its own height, so notices of different
// heights do not overlap either.
//
// Bit 0 of OPTIONS (the "notifications" setting) hides the queue: a notice
// handed over then is removed at once and never queued; notices already on
// screen run their course.

#include <cstdint>

#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class NotificationQueue : public rt::Object {
 public:
  RT_CLASS(NotificationQueue)

  static constexpr double X = 128;
  static constexpr double BOTTOM = 142;
  static constexpr double SCALE = 0.5;
  static constexpr int32_t FADE_FRAMES = 20;
  static constexpr int32_t HOLD_FRAMES = 80;
  static constexpr int32_t SLIDE_FRAMES = 5;

  // The "notifications" interface option, 0 to 7; bit 0 hides the queue (the
  // other bits belong to other popups).
  static int32_t OPTIONS;
  // The notices on screen, oldest first; null until the first.
  static rt::Ref<rt::Array<rt::Ref<orvexfl::ui::Tooltip>>> notifications;
  // How many notices were handed over since start (hidden ones included).
  static int32_t handedOver;

  // Takes a freshly built notice over (see above).
  static void showNotification(const rt::Ref<orvexfl::ui::Tooltip>& t);
  // After the fade-in: holds t for 80 frames, then hides it.
  static void next(const rt::Ref<orvexfl::ui::Tooltip>& t);
  // Fades t out over 20 frames, then removes it from its parent.
  static void hide(const rt::Ref<orvexfl::ui::Tooltip>& t);
  // Takes t out of the queue and slides the newer notices down by half its
  // height (its "removedFromStage" does this).
  static void remove(const rt::Ref<orvexfl::ui::Tooltip>& t);

  // A text notice (wear and breakage of equipment, deliveries): the rich
  // text as a formatted tooltip in the given text and box colours, queued.
  static void showFormatted(const rt::String& text, int32_t color, int32_t bg);
  // While not null, every text of showFormatted is appended (tests read it).
  static rt::Ref<rt::Array<rt::String>> texts;

  // The y a notice is at or heading to (the target of a running slide).
  static double targetY(const rt::Ref<orvexfl::ui::Tooltip>& t);

 private:
  NotificationQueue() = default;
};

}  // namespace mining::ui
