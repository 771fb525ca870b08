#pragma once
// The modal window asking for one line of text: a markup label, an editable
// text field on a white strip, and OK and Cancel buttons. W pixels wide
// (default 220); OK at (4, fieldY + 16), Cancel at (W - 44, fieldY + 16),
// where fieldY is the label's height + 8. Cancel is selected on opening;
// Enter in the field confirms as OK does. When the window has slid in, the
// field takes the keyboard focus with its whole initial text selected, so
// typing replaces it.
//
// `onAccept` gets the field's text at most once (it is cleared before the
// call): a second confirm, or OK pressed while the window slides out, only
// closes. Cancel (button or cancel key) closes without calling anything.
// No validation: the empty string is handed over too.
//
// While a test has set `opened`, every window made is appended to it.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/ui/TextField.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class TextInput : public controls::ClickableWindow {
 public:
  RT_CLASS(TextInput)

  static constexpr int32_t DEFAULT_WIDTH = 220;

  TextInput(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& label,
            const rt::Ref<rt::Function>& onAccept, const rt::String& initial = rt::String(""),
            int32_t maxLength = -1, int32_t width = DEFAULT_WIDTH);

  rt::Ref<rt::Function> onAccept;
  rt::Ref<orvexfl::ui::TextField> text;
  rt::Ref<MyFormattedText> label;
  rt::Ref<TextButton> ok;
  rt::Ref<TextButton> cancelButton;

  // onAccept (once) with the field's text, then close.
  void confirm();
  // Puts `typed` into the field, then confirms (what typing and OK do).
  void confirm(const rt::String& typed);
  // The field's "action" (Enter).
  void _confirm(const rt::Ref<rt::Event>& e);
  void onOpened() override;
  // Closes without calling anything (a later confirm finds no function).
  void close() override;
  // The field's current text.
  rt::String value();

  static rt::Ref<rt::Array<rt::Ref<TextInput>>> opened;
};

}  // namespace mining::ui
