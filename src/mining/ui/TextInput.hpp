#pragma once
// The text prompt: a text above a one-line field that starts with a given
// text; confirming hands the typed line to the confirm function, once.
//
// Interim: nothing is drawn and no keys are read; the prompt keeps what it
// was made with and answers `confirm(text)` (the function with the text,
// then close) and `close` (nothing confirmed). `onClose` runs once when it
// has closed either way. While a test has set `opened`, every prompt made
// is appended to it.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class TextInput : public platform::display::Sprite {
 public:
  RT_CLASS(TextInput)

  // (text shown, start text of the field, confirm(typed text)).
  TextInput(const rt::Dynamic& text, const rt::String& startText, const rt::Ref<rt::Function>& onConfirm);
  explicit TextInput(rt::EmptyTag) {}

  rt::Dynamic text;
  rt::String startText;
  rt::Ref<rt::Function> onConfirm;
  rt::Ref<rt::Function> onClose;

  // The typed line goes to the confirm function (once), then the prompt closes.
  void confirm(const rt::String& typed);
  // Off the parent; the confirm function is dropped unused; then onClose.
  void close();

  static rt::Ref<rt::Array<rt::Ref<TextInput>>> opened;
};

}  // namespace mining::ui
