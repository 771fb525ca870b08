#pragma once
// The game's modal question window: a short markup text above either a
// Yes / No pair of buttons or, without an accept function, a single OK
// button. 150 pixels wide; it grows downward with its text.
//
// Construction (container, text, onAccept, onNo = null, showClose = false,
// onCancel = null, xAlign = 0.5, yAlign = 0.5, selectNo = true): the text is
// read once; Yes at (4, buttonY) runs `confirm`; No at (106, buttonY) runs
// `cancel(onNo)` or, without onNo, only closes; OK (information box) at
// (106, buttonY) closes. buttonY is the text's height + 8. No is selected on
// opening unless selectNo is false (then Yes). With showClose a close
// button stands on the right edge and closes without any callback.
//
// Every answer runs its callback before the closing slide starts, and the
// window answers once: a second confirm, No or cancel while it slides out
// calls nothing. The cancel key runs `_onCancel`, then the base cancel
// (closing the darkened window).
//
// The static helpers lay out the other prompts as well: the frame from
// Main.window_factory (a plain filled rectangle until a skin is installed),
// the default button height, the default font's rounded line height and a
// skinned text button registered with a window's selection grid.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class Prompt : public controls::ClickableWindow {
 public:
  RT_CLASS(Prompt)

  static constexpr double WIDTH = 150;

  Prompt(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& text,
         const rt::Ref<rt::Function>& onAccept, const rt::Ref<rt::Function>& onNo = nullptr, bool showClose = false,
         const rt::Ref<rt::Function>& onCancel = nullptr, double xAlign = 0.5, double yAlign = 0.5,
         bool selectNo = true);

  rt::Ref<rt::Function> onAccept;
  rt::Ref<rt::Function> _onCancel;
  // The observable text the prompt was made with (read once).
  rt::Ref<orvex::common::mutables::Mutable> text;
  // The text as shown and the buttons, in the order made (Yes, No / OK, X).
  rt::Ref<MyFormattedText> label;
  rt::Ref<rt::Array<rt::Ref<rt::Object>>> buttons;
  // Set by the first answer; later answers do nothing.
  bool answered = false;

  // Yes: onAccept, then close.
  void confirm();
  // Runs f (when not null), then closes.
  void cancel(const rt::Ref<rt::Function>& f);
  void onCancel() override;
  // Closing in any way (the close button too) ends the answering.
  void close() override;
  // Programmatic answers: `accept` presses Yes (OK in an information box),
  // `decline` presses No (the close of an information box).
  void accept();
  void decline();

  // A frame of w x h from Main.window_factory (a filled rectangle without one).
  static rt::Ref<rt::Object> frame(double w, double h);
  // The skin's default button height (12 without a skin).
  static double buttonHeight();
  // floor(lineHeight + 0.5) of the default font (10 without one).
  static double lineHeight();
  // The laid-out height of a markup text (down to its lowest picture, which
  // may stand taller than its line) times its vertical scale.
  static double heightOf(const rt::Ref<MyFormattedText>& text);
  // A text button labelled with `key` of `section`, added to `window` and
  // registered with its selection grid.
  static rt::Ref<TextButton> addButton(controls::ClickableWindow& window, double x, double y, const char* section,
                                       const char* key, const rt::Ref<rt::Function>& action);

 private:
  rt::Ref<rt::Function> onNo_;
};

}  // namespace mining::ui
