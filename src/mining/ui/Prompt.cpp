/*
 * Builds a modal question box and makes sure that it is answered once. The frame must exist before
 * the base window is constructed, so the text is measured first and the button position is handed
 * to the constructor body through a file-level variable. Yes goes through `confirm`, while No and
 * OK go through `decline` and `cancel`. These and the cancel key share the `answered` flag, which
 * is set before a callback runs.
 */
#include "mining/ui/Prompt.hpp"

#include <algorithm>

#include <cmath>
#include <utility>

#include "controls/CloseButton.hpp"
#include "mining/Main.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/InnerText.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Reflect.hpp"

namespace mining::ui {

namespace {

constexpr int32_t PLAIN_FILL = 0x101820;
constexpr int32_t PLAIN_BORDER = 0x8898A8;

// Lays the text out in a throwaway label just to size the frame, and throws on a null text before
// any window exists. A text 20 high gives buttonY 28 and, with buttons 12 high, a frame of 44. The
// label starts at y 4, which leaves 4 pixels above and below both text and buttons.
rt::Ref<rt::Object> frameFor(const rt::Ref<orvex::common::mutables::Mutable>& text, double& buttonY) {
  if (!text) rt::throwNullReference();
  auto label = rt::make<MyFormattedText>(Prompt::WIDTH - 8);
  label->setText(text->get().toString());
  buttonY = Prompt::heightOf(label) + 8;
  return Prompt::frame(Prompt::WIDTH, buttonY + Prompt::buttonHeight() + 4);
}

// Carries buttonY out of the base class's argument list, which is evaluated before this object's
// own members exist.
double pendingButtonY = 0;

}  // namespace

// A factory that is not a native `DrawableFactory` is still used, by calling its "create" by name
// through reflection.
rt::Ref<rt::Object> Prompt::frame(double w, double h) {
  if (Main::window_factory) {
    if (auto* f = dynamic_cast<orvexfl::DrawableFactory*>(Main::window_factory.get())) return f->create(w, h);
    return rt::Reflect::callField(rt::Dynamic(Main::window_factory), rt::Atom("create"), {rt::Dynamic(w), rt::Dynamic(h)})
        .as<rt::Object>();
  }
  return rt::make<orvexfl::SolidDrawableFactory>(PLAIN_FILL, 1, PLAIN_BORDER, 1)->create(w, h);
}

double Prompt::buttonHeight() {
  if (auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get()))
    return f->defaultHeight();
  return 12;
}

// Rounds to the nearest whole pixel: 10.4 gives 10 and 10.5 gives 11.
double Prompt::lineHeight() {
  double lh = 10;
  if (orvex::text::FontManager::defaultFont)
    if (auto font = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>()) lh = font->lineHeight;
  return std::floor(lh + 0.5);
}

double Prompt::heightOf(const rt::Ref<MyFormattedText>& text) {
  if (!text) return 0;
  // A picture of the markup (an item's icon) may stand taller than the
  // line it sits in: the text reaches as low as its lowest part.
  double h = text->textHeight();
  // Bounds are taken in the text's own space, before its scale. Text 12 high with a picture
  // reaching down to 16, at a vertical scale of 2, gives 32. The `InnerText` parts are skipped
  // because `textHeight` covers them.
  const rt::Ref<platform::display::DisplayObject> space(text);
  for (const auto& part : text->__children())
    if (part && !rt::as<orvexfl::InnerText>(part))
      if (rt::Ref<platform::geom::Rectangle> b = part->getBounds(space)) h = std::max(h, b->y + b->height);
  return h * text->get_scaleY();
}

// The button must be both a child, to be drawn, and a clickable, to be reached by the selection.
rt::Ref<TextButton> Prompt::addButton(controls::ClickableWindow& window, double x, double y, const char* section,
                                      const char* key, const rt::Ref<rt::Function>& action) {
  auto button = rt::make<TextButton>(x, y, orvex::common::Lang::getText(rt::String(section), rt::String(key)), action);
  const rt::Ref<platform::display::DisplayObjectContainer> self(&window);
  window.addChild(button);
  window.clickables->clickables->addClickable(button, self, 1);
  return button;
}

Prompt::Prompt(const rt::Ref<rt::Object>& container, const rt::Ref<orvex::common::mutables::Mutable>& text,
               const rt::Ref<rt::Function>& onAccept, const rt::Ref<rt::Function>& onNo, bool showClose,
               const rt::Ref<rt::Function>& onCancel, double xAlign, double yAlign, bool selectNo)
    : controls::ClickableWindow(container, frameFor(text, pendingButtonY), true, true, true, xAlign, yAlign),
      onNo_(onNo) {
  // Copied at once, because the next prompt to be built overwrites the shared variable.
  const double buttonY = pendingButtonY;
  buttons = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  this->text = text;
  label = rt::make<MyFormattedText>(WIDTH - 8);
  label->setText(text->get().toString());
  label->set_x(4);
  label->set_y(4);
  addChild(label);
  // Without looping, a move past the last button does not wrap round to the first.
  clickables->allowLoop = false;
  this->onAccept = onAccept;
  if (onAccept) {
    buttons->push(addButton(*this, 4, buttonY, "common", "yes", rt::self(this, &Prompt::confirm)));
    buttons->push(addButton(*this, 106, buttonY, "common", "no", rt::self(this, &Prompt::decline)));
    // The first move lands on Yes and the second goes on to No, so this must follow the
    // registration of both buttons.
    clickables->moveSelection(1, 0);
    if (selectNo) clickables->moveSelection(1, 0);
  } else {
    buttons->push(addButton(*this, 106, buttonY, "common", "ok", rt::self(this, &Prompt::decline)));
  }
  if (showClose) {
    auto x = rt::make<controls::CloseButton>(rt::Dynamic(rt::Ref<rt::Object>(this)), WIDTH, 0);
    addChild(x);
    clickables->clickables->addClickable(x, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
    buttons->push(x);
  }
  _onCancel = onCancel;
}

// `hold` keeps the prompt alive if the callback drops the last outside reference to it. Swapping
// the flag before the call means that a callback which answers again, directly or through another
// button, does nothing.
void Prompt::confirm() {
  rt::Ref<Prompt> hold(this);
  if (std::exchange(answered, true)) return;
  if (onAccept) onAccept->call(rt::Args());
  close();
}

void Prompt::cancel(const rt::Ref<rt::Function>& f) {
  rt::Ref<Prompt> hold(this);
  if (std::exchange(answered, true)) return;
  if (f) f->call(rt::Args());
  close();
}

// Takes the same single answer as the buttons, but leaves the closing to the base class's cancel
// handling.
void Prompt::onCancel() {
  rt::Ref<Prompt> hold(this);
  if (std::exchange(answered, true)) return;
  if (_onCancel) _onCancel->call(rt::Args());
  controls::ClickableWindow::onCancel();
}

// Also reached without an answer, as from the close button; setting the flag here keeps a later
// Yes, No or cancel from running its callback.
void Prompt::close() {
  answered = true;
  controls::ClickableWindow::close();
}

void Prompt::accept() {
  if (onAccept)
    confirm();
  else
    decline();
}

// An `onNo` given to an information box is never run: without `onAccept`, null is passed and the
// box only closes.
void Prompt::decline() { cancel(onAccept ? onNo_ : nullptr); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::Prompt, "com.tamsinvoll.mining.ui.Prompt", controls::ClickableWindow)
void mining::ui::Prompt::__reflect(rt::ClassBuilder<Prompt>& b) {
  using P = Prompt;
  // The last six arguments, from `onNo` on, are optional. Their defaults repeat those of the
  // header's constructor and must stay in step with them.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Function>, rt::Ref<rt::Function>,
         bool, rt::Ref<rt::Function>, double, double, bool>(rt::opt(rt::Dynamic()), rt::opt(false),
                                                             rt::opt(rt::Dynamic()), rt::opt(0.5), rt::opt(0.5),
                                                             rt::opt(true))
      .field("onAccept", &P::onAccept)
      .field("_onCancel", &P::_onCancel)
      .field("text", &P::text)
      .field("label", &P::label)
      .field("buttons", &P::buttons)
      .field("answered", &P::answered)
      .method("confirm", &P::confirm)
      .method("cancel", &P::cancel)
      .method("onCancel", &P::onCancel)
      .method("accept", &P::accept)
      .method("decline", &P::decline);
}
