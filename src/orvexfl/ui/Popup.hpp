#pragma once
// A short message on the user-interface layer: a tooltip that fades in,
// holds at full opacity, fades out and removes itself, optionally drifting
// vertically over its whole life. Nothing is needed from its maker after
// construction; popups do not wait for each other.
//
// Popup(x, y, drift, text, color, bg, fadeIn, hold, fadeOut, font, formatted,
// halfWidth, align): the Tooltip (drawn, placed at the rounded position, on
// the UI layer), alpha 0; a drift other than 0 (NaN counts as other) starts
// a position keyframe to (x, y + drift) from the unrounded arguments over
// fadeIn + hold + fadeOut frames; then alpha to 1 over fadeIn frames, then
// next: alpha 1 for `hold` frames, then hide: alpha 0 over `fadeOut`
// frames, then remove: off its parent, and `onComplete` (taken and cleared
// before it is called, so it runs once). Frames are keyframe frames (50 a
// second nominal), stepped on the stage's frames like every LerpSprite's.

#include <cstdint>

#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/Function.hpp"

namespace orvexfl::ui {

class Popup : public Tooltip {
 public:
  RT_CLASS(Popup)

  Popup(double x, double y, double drift, const rt::Ref<Mutable>& text, int32_t color = DEFAULT_COLOR,
        int32_t bg = DEFAULT_BG, int32_t fadeIn = 20, int32_t hold = 20, int32_t fadeOut = 20,
        const rt::Ref<Mutable>& font = nullptr, bool formatted = false, bool halfWidth = false, int32_t align = 1);
  explicit Popup(rt::EmptyTag) : Tooltip(rt::EmptyTag{}) {}

  int32_t hold = 20;
  int32_t fadeOut = 20;
  rt::Ref<rt::Function> onComplete;

  void next();
  void hide();
  void remove();
};

}  // namespace orvexfl::ui
