#pragma once
// The plain push button of the game's windows: drawn with the engine button
// factory (Application.button_factory, the game's MyButtonFactory after
// start-up), 40 pixels wide unless told otherwise and the factory's default
// height, labelled with an observable text through the base button's text
// sprite (`text`, kept for callers that restyle it), running a plain function
// of no arguments when clicked.
//
// A label wider than the button less LABEL_MARGIN on each side is drawn
// smaller, so that it fits (the text sprite's fitWidth): a long word in any
// language stays on its button, also after a change of language. The margin
// is the skin's one-pixel outline and one-pixel bevel and three pixels of
// its face, so no label runs into the frame. The label stands a pixel above
// the base button's place: the font's descenders (of "J", "g", "p") then end
// on the skin's lower bevel instead of on its outline, where they were lost.
//
// Besides: `press` runs the click as a pick would, `moveBy` moves the sprite
// together with its selection rectangle and `setText` relabels the button.

#include "controls/Button.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class TextButton : public controls::Button {
 public:
  RT_CLASS(TextButton)

  static constexpr double DEFAULT_WIDTH = 40;
  // Pixels kept free of the label at each side of the button.
  static constexpr double LABEL_MARGIN = 5;

  // (x, y, label, onClick, width = -1 (40), scale = 1).
  TextButton(double x, double y, const rt::Ref<orvex::common::mutables::Mutable>& label,
             const rt::Ref<rt::Function>& onClick, double width = -1, double scale = 1);
  explicit TextButton(rt::EmptyTag) {}

  rt::Ref<orvexfl::TextSprite> text;

  // The installed button factory's default height (12 with the game's skin).
  static double getHeight();

  // Runs the click (the same as a pick in a window's grid).
  void press() { onClick(); }
  // Moves the sprite and its selection rectangle together.
  void moveBy(double dx, double dy);
  // The label's text, and a new one for it (shown from then on).
  rt::Ref<orvex::common::mutables::Mutable> getLabel() const;
  void setText(const rt::Ref<orvex::common::mutables::Mutable>& label);
};

}  // namespace mining::ui
