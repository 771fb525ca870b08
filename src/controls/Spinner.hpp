#pragma once
// An integer input: an editable number field with an up and a down arrow beside it.
// The value stays within min..max once it changes (a value given at
// construction is kept as given); the arrows step it by one and wrap at the
// ends; the controller's "up" and "down" taps step it while the spinner is
// on the stage (priority window_ct + 1, consumed there), and their releases
// (priority window_ct + 2) end the arrow's hover look. Every change
// dispatches the plain event "change_value"; confirming typed text with a
// key dispatches "action".
//
// Typed text: "," is ignored and the leading decimal number is read
// (spaces, a sign, a fraction and an exponent allowed); no number is NaN.
// The number is clamped to min..max as a floating-point value first (an
// infinity counts as beyond the limit) and then rounded half up, so huge
// or infinite input never reaches the integer conversion; NaN leaves the
// value alone. fieldUpdated (every change of the text) follows the typing
// without rewriting the text; fieldAction (Enter, or losing focus when
// fire is false) sets the value, shows it in plain form and, for Enter,
// dispatches "action" with TouchAdapter.__is_action_key set meanwhile.
//
// Layout for the height option h (10 by default), c = h + 2: a white 32 x c
// box with a one-pixel outline at (0, 0), the number at (1, 1), the arrows
// (12 x 7 looks from Application.button_factory, label ">" turned to point
// up or down) at (33, -0.5) and (33, c / 2 - 0.5), right of the box's
// outline (at 31 they covered it); __height = h + 4. Each
// arrow's glyphs are centred on its skin (measured from the label's glyph
// box, on whole pixels of the button), so the two arrows stand one above
// the other whatever the font's glyph metrics.

#include <cstdint>
#include <vector>

#include "controls/StaticButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/InitSprite.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {

class Spinner;

namespace _Spinner {

// The spinner's number box: a right-aligned text field without background
// of its own (the spinner's shows through) whose every text change goes to
// the spinner's typing rules. Enter confirms (and drops the focus), leaving
// the field confirms without "action"; focusing selects the whole text; the
// up and down arrow keys step the spinner.
class MyTextField : public orvexfl::ui::TextField {
 public:
  RT_CLASS(MyTextField)

  MyTextField(const rt::Ref<Spinner>& spinner, const rt::Dynamic& container, int32_t width, int32_t value,
              int32_t height);
  explicit MyTextField(rt::EmptyTag) : TextField(rt::EmptyTag{}) {}

  // Held weakly: the spinner owns the field.
  rt::WeakRef<Spinner> spinner;
  rt::Ref<Spinner> get_spinner() const { return spinner.lock(); }
  rt::Ref<Spinner> set_spinner(const rt::Ref<Spinner>& s) {
    spinner = s;
    return s;
  }

  void updated(const rt::Ref<rt::Event>& e);
  void gainFocus(const rt::Ref<platform::events::KeyboardEvent>& event) override;
  void action(bool fire) override;
  void key_down(const rt::Ref<platform::events::KeyboardEvent>& e) override;
};

}  // namespace _Spinner

class Spinner : public orvexfl::InitSprite {
 public:
  RT_CLASS(Spinner)

  static inline const rt::Atom CHANGE_VALUE{"change_value"};
  static inline const rt::Atom ACTION{"action"};

  Spinner(const rt::Dynamic& container, int32_t min, int32_t max, int32_t value, int32_t height = 10);
  explicit Spinner(rt::EmptyTag) {}

  // The number field, and its text (the field's `mutable`).
  rt::Ref<_Spinner::MyTextField> field;
  rt::Ref<orvex::common::mutables::Mutable> text;
  rt::Ref<StaticButton> up;
  rt::Ref<StaticButton> down;
  int32_t min = 0;
  int32_t max = 0;
  int32_t value = 0;
  int32_t __height = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  bool setValue(int32_t v, bool updateText = true);
  void spinUp();
  void spinDown();
  void tap(const rt::Ref<rt::Event>& e);
  void release(const rt::Ref<rt::Event>& e);

  // The number field's input: its text changed to `t`; it was confirmed
  // (fire) or left; a key went down in it (true when the spinner took it).
  void fieldUpdated(const rt::String& t);
  void fieldAction(bool fire);
  bool fieldKeyDown(int32_t keyCode);

  // The leading decimal number of `t` with "," removed; NaN when there is none.
  static double readNumber(const rt::String& t);
  // `n` clamped to min..max in floating point, then rounded half up; false for NaN.
  static bool toValue(double n, int32_t min, int32_t max, int32_t& out);

 private:
  void showValue();
  std::vector<rt::Subscription> listening_;
};

}  // namespace controls
