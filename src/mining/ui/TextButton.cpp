/*
 * Builds a skinned push button on the base button and then adjusts the label sprite the base
 * created. The skin comes from the application's button factory, which must be installed before a
 * button is made or getHeight is called.
 */
#include "mining/ui/TextButton.hpp"

#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "runtime/Throw.hpp"

#include <algorithm>

namespace mining::ui {

using orvex::common::mutables::Mutable;

namespace {
orvexfl::ButtonFactory& buttonSkin() {
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  // A missing factory, or one of another type, throws here instead of failing later inside the
  // base constructor.
  if (!f) rt::throwNullReference();
  return *f;
}
// Only exactly -1 selects the default; other widths pass unchanged.
double widthOr40(double w) { return w == -1 ? TextButton::DEFAULT_WIDTH : w; }
}  // namespace

TextButton::TextButton(double x, double y, const rt::Ref<Mutable>& label, const rt::Ref<rt::Function>& onClick,
                       double width, double scale)
    : controls::Button(x, y, buttonSkin().createBG(widthOr40(width), -1), buttonSkin().createHover(widthOr40(width), -1),
                       label, 0, scale) {
  // The label is expected as the base's last child; text stays null if that is no text sprite.
  if (label && get_numChildren() > 0) text = rt::as<orvexfl::TextSprite>(getChildAt(get_numChildren() - 1));
  if (text) {
    // Bounds 40 wide leave 40 - 2 * 5 = 30 for the label; bounds of 8 would give -2, so 1 is the
    // floor.
    text->fitWidth = std::max(1.0, _bounds->width - 2 * LABEL_MARGIN);
    text->set_y(text->get_y() - 1);
  }
  onClickFunc = onClick;
}

double TextButton::getHeight() { return buttonSkin().defaultHeight(); }

void TextButton::moveBy(double dx, double dy) {
  set_x(get_x() + dx);
  set_y(get_y() + dy);
  // The bounds are stored apart from the sprite's position, so moving only the sprite would leave
  // the pick area behind.
  _bounds->x += dx;
  _bounds->y += dy;
}

rt::Ref<Mutable> TextButton::getLabel() const { return text ? text->text : nullptr; }

void TextButton::setText(const rt::Ref<Mutable>& label) {
  // A button made without a label stays without one.
  if (text) text->setText(label);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TextButton, "com.tamsinvoll.mining.ui.TextButton", controls::Button)
void mining::ui::TextButton::__reflect(rt::ClassBuilder<TextButton>& b) {
  using T = TextButton;
  b.ctor<double, double, rt::Ref<orvex::common::mutables::Mutable>, rt::Ref<rt::Function>, double, double>(
       rt::opt(-1.0), rt::opt(1.0))
      .field("text", &T::text)
      .staticMethod("getHeight", &T::getHeight)
      .method("press", &T::press)
      .method("moveBy", &T::moveBy)
      .method("setText", &T::setText);
}
