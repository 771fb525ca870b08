#pragma once
// The credits roll, on layer 3 of the application container: one block of
// markup text (the built-in roles with their portraits and names, then the
// segments the data adds, then the closing block) scrolling upward through a
// band clipped to the gradient backdrop while the music "credits" plays.
//
// Holding "down" runs the roll five times as fast, holding "up" runs it
// backwards (never before its start). When the text has scrolled out, the
// settings key "complete_credits" is set and the store written at once, the
// music fades back to what played before and the roll closes, running its
// close callback (the constructor's `onClose`, a function or null) once.
// Select and cancel end the roll early, unmarked, but only on the title
// screen or once the credits have been watched to the end: credits that an
// event script starts in a game cannot be skipped the first time.
//
// `addSegment` (the data kind "credits") appends a segment and lengthens the
// scroll by 60 frames per second of its time (negative times count as 0);
// `reset` (before a data reload) drops them all.

#include "lerp/LerpSprite.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "orvexfl/transition/Transition.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {



class Credits : public orvexfl::transition::Transition {
 public:
  RT_CLASS(Credits)

  static constexpr const char* HEADING_COLOR = "000066";
  static constexpr double MARGIN = 32;
  static constexpr int32_t START_TIME = 1000;
  static constexpr int32_t FRAMES_PER_SECOND = 60;
  static constexpr const char* GRADIENT = "data/ui/gradient.png";
  static constexpr const char* SETTING = "complete_credits";

  // `container` is the container whose width the roll spans; `onClose` a
  // function of no arguments or null.
  Credits(const rt::Ref<rt::Object>& container, const rt::Dynamic& onClose);
  explicit Credits(rt::EmptyTag) {}

  // The music to return to at the end; null when none was known.
  rt::String bgm;
  // The moving sprite holding the text, and the text block.
  rt::Ref<lerps::LerpSprite> scroller;
  rt::Ref<MyFormattedText> text;

  // The scroll has reached its end: marks the credits as watched, then closes.
  void onEnd();
  // Restores the music and closes the roll.
  void _onEnd();
  // Select, and cancel through the transition base.
  void onEmptySelect() override;

  // The built-in credits and the closing block (markup).
  static rt::String prefix;
  static rt::String postfix;
  // The added segments in order; null until the first.
  static rt::Ref<rt::Array<rt::String>> segments;
  // The frames the scroll takes.
  static int32_t time;

  static void addSegment(const rt::String& text, int32_t time, const rt::String& title = rt::String());
  static void reset();
  // The whole markup of a roll: prefix, each segment after three line
  // breaks, postfix.
  static rt::String fullText();
  // Whether the settings record the credits as watched to the end.
  static bool watched();
};

namespace _Credits {

// The scroller: steps its keyframes by five times the frame's delta while
// "down" is held, and backwards while "up" is held.
class CreditsLerpSprite : public lerps::LerpSprite {
 public:
  RT_CLASS(CreditsLerpSprite)
  CreditsLerpSprite() = default;

  void advanceFrame(double delta) override;
  // Whether the controller holds the action (either of its bindings).
  static bool held(const rt::String& action);
};

}  // namespace _Credits

}  // namespace mining::ui
