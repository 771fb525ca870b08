/*
 * Dims a row once at construction if its handler does not enable the item, then passes clicks and
 * hovers with that item to the weakly held handler through the static ItemHandler helpers.
 */
#include "mining/ui/XmlWindowButton.hpp"

#include "controls/ItemHandler.hpp"

namespace mining::ui::_XmlWindow {

XmlButton::XmlButton(const rt::Ref<rt::Object>& handler, const rt::Dynamic& item, double x, double y,
                     const rt::Ref<rt::Object>& bg, const rt::Ref<rt::Object>& hover)
    : controls::Button(x, y, bg, hover), item(item), handler_(handler) {
  // Asked only here, so a later change of enabledness does not alter the alpha; without a handler
  // the row keeps full alpha.
  if (handler && !controls::ItemHandler::isEnabledOf(handler, item)) set_alpha(0.5);
}

bool XmlButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, item);
  return true;
}

void XmlButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, item);
}

}  // namespace mining::ui::_XmlWindow

RT_REGISTER(mining::ui::_XmlWindow::XmlButton, "com.tamsinvoll.mining.ui._XmlWindow.XmlButton", controls::Button)
void mining::ui::_XmlWindow::XmlButton::__reflect(rt::ClassBuilder<XmlButton>& b) {
  using X = XmlButton;
  b.ctor<rt::Ref<rt::Object>, rt::Dynamic, double, double, rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .property("handler", &X::get_handler, &X::set_handler)
      .field("item", &X::item)
      .method("onHover", &X::onHover)
      .method("onClick", &X::onClick);
}
