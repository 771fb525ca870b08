/*
 * Builds the prompt window, hands the typed text to the callback and closes. The constructor gets
 * the window's size from the label before any member exists, then stacks label, field and buttons.
 * OK, Enter and the overload taking a text all end in confirm(), which takes onAccept out of its
 * member, while close() empties it; a null onAccept therefore means that no answer is due any
 * more.
 */
#include "mining/ui/TextInput.hpp"

#include <utility>

#include "mining/ui/Prompt.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/SolidDrawable.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<TextInput>>> TextInput::opened;

namespace {

// Carries the field's y from frameFor, which runs inside the base initialiser, to the constructor
// body, which copies it at once because the next window overwrites it.
double pendingFieldY = 0;
// The white strip under the text field, which the field fills.
constexpr int32_t kStripHeight = 12;

// Measures a temporary label, since the member cannot be set before the base is built. A text 20
// high puts the field at 28 and the buttons at 44. The null test also covers the constructor's own
// use of labelText.
rt::Ref<rt::Object> frameFor(const rt::Ref<orvex::common::mutables::Mutable>& label, int32_t width) {
  if (!label) rt::throwNullReference();
  auto text = rt::make<MyFormattedText>(width - 8);
  text->setText(label->get().toString());
  pendingFieldY = Prompt::heightOf(text) + 8;
  return Prompt::frame(width, pendingFieldY + Prompt::buttonHeight() + 4 + 10 + 2 + 4);
}

}  // namespace

TextInput::TextInput(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& labelText,
                     const rt::Ref<rt::Function>& onAccept, const rt::String& initial, int32_t maxLength,
                     int32_t width)
    : controls::ClickableWindow(container, frameFor(labelText, width)) {
  const double fieldY = pendingFieldY;
  label = rt::make<MyFormattedText>(width - 8);
  label->setText(labelText->get().toString());
  label->set_x(4);
  label->set_y(4);
  addChild(label);
  auto strip = rt::make<orvexfl::SolidDrawable>(0xFFFFFF, width - 8, kStripHeight);
  if (auto shown = strip->create(4, fieldY)) addChild(shown);
  // The field fills the strip's height from its top: the text's baseline
  // lies at 10 pixels, and descenders need the strip's last two rows, which
  // a field of the default 10 cut off.
  text = rt::make<orvexfl::ui::TextField>(rt::Dynamic(container), width - 10, initial.isNull() ? rt::String("") : initial,
                                          0, 1, 0, 0xFFFFFF, nullptr, maxLength, kStripHeight);
  text->set_x(5);
  text->set_y(fieldY);
  addChild(text);
  text->addEventListener(orvexfl::ui::TextField::ACTION, rt::self(this, &TextInput::_confirm));
  clickables->allowLoop = false;
  this->onAccept = onAccept;
  const double buttonY = fieldY + 16;
  ok = Prompt::addButton(*this, 4, buttonY, "common", "ok", rt::self(this, static_cast<void (TextInput::*)()>(&TextInput::confirm)));
  cancelButton = Prompt::addButton(*this, width - 44, buttonY, "common", "cancel", rt::self(this, &TextInput::close));
  // Needs both buttons in place: the two steps pass OK and end on Cancel.
  clickables->moveSelection(1, 0);
  clickables->moveSelection(1, 0);
  if (opened) opened->push(rt::Ref<TextInput>(this));
}

rt::String TextInput::value() {
  return text && text->mutable_ ? text->mutable_->get().toString() : rt::String("");
}

void TextInput::confirm() {
  // Keeps the window alive through the callback and close, even if the callback drops the last
  // other reference.
  rt::Ref<TextInput> hold(this);
  if (rt::Ref<rt::Function> f = std::exchange(onAccept, nullptr)) {
    const rt::Dynamic typed(value());
    f->call(rt::Args(&typed, 1));
  }
  controls::ClickableWindow::close();
}

void TextInput::confirm(const rt::String& typed) {
  // Without a pending onAccept the field stays as it is, so a late call cannot alter text already
  // handed over.
  if (text && text->mutable_ && onAccept) {
    text->mutable_->set(rt::Dynamic(typed));
    text->cursor = text->cursor_end = static_cast<int32_t>(typed.length());
  }
  confirm();
}

void TextInput::close() {
  onAccept = nullptr;
  controls::ClickableWindow::close();
}

void TextInput::_confirm(const rt::Ref<rt::Event>&) { confirm(); }

void TextInput::onOpened() {
  if (!text) return;
  orvexfl::Application::setFocus(rt::Ref<rt::Object>(text));
  // Selects from 0 to the length: "Mine" gives cursor 0 and cursor_end 4.
  text->cursor = 0;
  text->cursor_end = 0;
  text->updateCursor();
  text->cursor_end = static_cast<int32_t>(value().length());
  text->updateCursor();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TextInput, "com.tamsinvoll.mining.ui.TextInput", controls::ClickableWindow)
void mining::ui::TextInput::__reflect(rt::ClassBuilder<TextInput>& b) {
  using T = TextInput;
  // The defaults here repeat those of the C++ constructor and must change with them.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Function>, rt::String, int32_t,
         int32_t>(rt::opt(rt::String("")), rt::opt(-1), rt::opt(DEFAULT_WIDTH))
      .field("onAccept", &T::onAccept)
      .field("text", &T::text)
      .field("label", &T::label)
      .method("confirm", static_cast<void (T::*)()>(&T::confirm))
      .method("_confirm", &T::_confirm)
      .method("onOpened", &T::onOpened)
      .method("value", &T::value)
      .staticField("opened", &T::opened);
}
