/*
 * Ties a drawn save row to the object that answers for it. The constructor asks the handler once
 * whether the slot is enabled and draws the header; clicks and hovers later go back through the
 * weak handler with the slot number. Setting another handler redirects these reports but does not
 * redraw the header.
 */
#include "mining/ui/BaseSaveButton.hpp"

#include <string>

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"

namespace mining::ui {

// `slot` has to be set before the body runs, as both the enabled check and slotName read it; index
// 3 gives "slot3".
BaseSaveButton::BaseSaveButton(const rt::Ref<rt::Object>& handler, int32_t index, double x, double y)
    : AbstractSaveButton(x, y), slot(index), handler_(handler) {
  inner = rt::make<platform::display::Sprite>();
  // Only the header dims; the background keeps its full opacity.
  if (!controls::ItemHandler::isEnabledOf(handler, rt::Dynamic(slot))) inner->set_alpha(0.5);
  addChild(inner);
  setHeader(inner, Main::getSlotHeader(slotName()));
}

rt::String BaseSaveButton::slotName() const { return rt::String("slot" + std::to_string(slot)); }

void BaseSaveButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(slot));
}

bool BaseSaveButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(slot));
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::BaseSaveButton, "com.tamsinvoll.mining.ui.BaseSaveButton", mining::ui::AbstractSaveButton)
void mining::ui::BaseSaveButton::__reflect(rt::ClassBuilder<BaseSaveButton>& b) {
  using C = BaseSaveButton;
  b.ctor<rt::Ref<rt::Object>, int32_t, double, double>()
      .property("handler", &C::get_handler, &C::set_handler)
      .field("slot", &C::slot)
      .field("inner", &C::inner)
      .method("onClick", &C::onClick)
      .method("onHover", &C::onHover);
}
