#pragma once
// The game's formatted text: a wrapped formatted text of a given width whose
// untagged runs take `default_color`, and which reports the height of its
// laid-out text.
//
// Interim: the engine's tags only (colour runs, icons); the game's own tags
// come with the widget kit.

#include "orvexfl/FormattedText.hpp"

namespace mining::ui {

class MyFormattedText : public orvexfl::FormattedText {
 public:
  RT_CLASS(MyFormattedText)

  explicit MyFormattedText(double width) : orvexfl::FormattedText(width, true) {}
  explicit MyFormattedText(rt::EmptyTag) : orvexfl::FormattedText(rt::EmptyTag{}) {}

  rt::String markup;  // the text last set

  void setText(const rt::String& text) override;
  // The height of the text laid out by the last setText (0 when empty).
  double textHeight();
};

}  // namespace mining::ui
