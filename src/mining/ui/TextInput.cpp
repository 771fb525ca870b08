#include "mining/ui/TextInput.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<TextInput>>> TextInput::opened;

TextInput::TextInput(const rt::Dynamic& text, const rt::String& startText, const rt::Ref<rt::Function>& onConfirm)
    : text(text), startText(startText), onConfirm(onConfirm) {
  if (opened) opened->push(rt::Ref<TextInput>(this));
}

void TextInput::confirm(const rt::String& typed) {
  rt::Ref<TextInput> keep(this);
  const rt::Dynamic t(typed);
  if (rt::Ref<rt::Function> f = std::exchange(onConfirm, nullptr)) f->call(rt::Args(&t, 1));
  close();
}

void TextInput::close() {
  rt::Ref<TextInput> keep(this);
  onConfirm = nullptr;
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TextInput, "com.tamsinvoll.mining.ui.TextInput", platform::display::Sprite)
void mining::ui::TextInput::__reflect(rt::ClassBuilder<TextInput>& b) {
  using T = TextInput;
  b.ctor<rt::Dynamic, rt::String, rt::Ref<rt::Function>>()
      .field("text", &T::text)
      .field("startText", &T::startText)
      .field("onConfirm", &T::onConfirm)
      .field("onClose", &T::onClose)
      .method("confirm", &T::confirm)
      .method("close", &T::close)
      .staticField("opened", &T::opened);
}
