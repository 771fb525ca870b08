/*
 * Draws a contact row once, in the constructor, and afterwards only passes pointer events on.
 * onHover and onClick hand the stored pair to the weakly held handler through ItemHandler. Nothing
 * here rebuilds the label, so replacing `item` or the handler later changes what is reported and
 * to whom, but not what is drawn.
 */
#include "mining/ui/ContactButton.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/ButtonFactory.hpp"

namespace mining::ui {

ContactButton::ContactButton(const rt::Ref<rt::Object>& handler, const rt::Ref<orvex::common::Pair>& contact,
                             double x, double y, double width, double height)
    : controls::Button(x, y, LabelFactory::skin().createBG(width, height),
                       LabelFactory::skin().createHover(width, height)),
      item(contact),
      handler_(handler) {
  const rt::String id = contact ? contact->first.toStringOrNull() : rt::String();
  // An empty id names nothing and is not reported; an unknown one is.
  rt::Ref<world::ObjectInfo> def = id.empty() ? nullptr : world::ObjectInfo::get(id);
  // Leaving here skips only the label: `item` and the handler are already set, so the row still
  // reports.
  if (!def) return;
  auto label = rt::make<MyFormattedText>(width, true, def->getDisplay(), 1);
  // A label without glyphs has no bounds: it stands at the top.
  double h = label->bounds ? label->bounds->height.toFloat() : 0;
  double top = label->bounds ? label->bounds->y.toFloat() : 0;
  // A NaN or infinite measure would carry through the sum below into the label's y, so it counts
  // as 0.
  if (!std::isfinite(h)) h = 0;
  if (!std::isfinite(top)) top = 0;
  // Half pixels round up before the glyph offset is taken off: height 16, h 9 and top 2 give
  // floor(4.0) - 1 = 3.
  label->set_y(std::floor((height - h) * 0.5 + 0.5) - top * 0.5);
  addChild(label);
}

void ContactButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(item));
}

bool ContactButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(item));
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ContactButton, "com.tamsinvoll.mining.ui.ContactButton", controls::Button)
void mining::ui::ContactButton::__reflect(rt::ClassBuilder<ContactButton>& b) {
  using C = ContactButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::common::Pair>, double, double, double, double>()
      .property("handler", &C::get_handler, &C::set_handler)
      .field("item", &C::item)
      .method("onHover", &C::onHover)
      .method("onClick", &C::onClick);
}
