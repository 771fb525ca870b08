#pragma once
// The credits roll, on layer 3 of the application container: the texts of
// the data ("credits" elements, `segments`, in data order; the game's name
// when there are none) one below the other on a black screen, rising from
// below the screen until the last has left it over `duration` frames, then
// the roll takes itself off. "select" or "cancel" ends it at once. Whatever
// lies below (the title screen) shows again afterwards.
// The further value given with the roll is kept in `value`; `onComplete`
// (when set) runs once when the roll ends, and then the value too when it
// is a function (the caller's continuation).
// Interim: plain text only (no markup, pictures or per-segment timing).

#include "controls/ClickableSprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class Credits : public controls::ClickableSprite {
 public:
  RT_CLASS(Credits)

  static constexpr double LINE_GAP = 12;

  // `container` is the application container the roll covers.
  Credits(const rt::Ref<rt::Object>& container, const rt::Dynamic& value);

  rt::Dynamic value;
  rt::Ref<rt::Function> onComplete;
  // The sprite holding the texts, which rises.
  rt::Ref<lerps::LerpSprite> roll;

  // Takes the roll off its parent and runs onComplete (once).
  void finish();
  // Joins the controller one above the open windows' priority, so the roll
  // hears "select" and "cancel" before the screen it covers.
  void init(const rt::Ref<rt::Event>& event) override;
  void onCancel() override;
  void onEmptySelect() override;
  bool canSelect(const rt::Ref<rt::Object>& clickable) override;

  // The texts in data order; null until the first.
  static rt::Ref<rt::Array<rt::String>> segments;
  // The roll's length in frames.
  static int32_t duration;
  // Appends a text and adds 60 frames per unit of time to the length.
  static void addSegment(const rt::String& text, int32_t time);
  // No segments, length 1000.
  static void reset();
};

}  // namespace mining::ui
