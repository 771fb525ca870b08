#include "mining/ui/TextButton.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<TextButton>>> TextButton::made;

TextButton::TextButton(double x, double y, const rt::Dynamic& label, const rt::Ref<rt::Function>& onPress,
                       const rt::Dynamic& opts, double w)
    : text(label), action(onPress), options(opts), width(w) {
  set_x(x);
  set_y(y);
  _bounds = rt::make<platform::geom::Rectangle>(x, y, w, HEIGHT);
  if (made) made->push(rt::Ref<TextButton>(this));
}

void TextButton::setText(const rt::Dynamic& label) { text = label; }

void TextButton::moveBy(double dx, double dy) {
  set_x(get_x() + dx);
  set_y(get_y() + dy);
  _bounds->x += dx;
  _bounds->y += dy;
}

void TextButton::press() {
  if (rt::Ref<rt::Function> f = action) f->call(rt::Args());
}

rt::Ref<platform::geom::Rectangle> TextButton::getPos() { return _bounds; }

void TextButton::onHover(bool h) { hovered = h; }

bool TextButton::onClick() {
  press();
  return true;
}

bool TextButton::canSelect() { return get_visible(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::TextButton, "com.tamsinvoll.mining.ui.TextButton", platform::display::Sprite)
void mining::ui::TextButton::__reflect(rt::ClassBuilder<TextButton>& b) {
  using T = TextButton;
  b.ctor<double, double, rt::Dynamic, rt::Ref<rt::Function>, rt::Dynamic, double>(rt::opt(rt::Dynamic()),
                                                                                  rt::opt(DEFAULT_WIDTH))
      .implements(controls::Clickable::__staticClass())
      .field("text", &T::text)
      .field("action", &T::action)
      .field("options", &T::options)
      .field("width", &T::width)
      .field("_bounds", &T::_bounds)
      .field("hovered", &T::hovered)
      .method("setText", &T::setText)
      .method("moveBy", &T::moveBy)
      .method("press", &T::press)
      .method("getPos", &T::getPos)
      .method("onHover", &T::onHover)
      .method("onClick", &T::onClick)
      .method("canSelect", &T::canSelect)
      .staticField("made", &T::made);
}
