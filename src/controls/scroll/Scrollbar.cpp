/*
 * Keeps a bar and its list in step in both directions: update places the knob from the list's
 * offset, and setKnobPos places the knob and sends the matching offset to the list. Track, width
 * and minimum knob height come from one look shared by the bars. The list is locked anew for each
 * use; without one the measures are 0, so update hides its target.
 */
#include "controls/scroll/Scrollbar.hpp"

#include <cmath>

#include "controls/ListItemRenderer.hpp"
#include "controls/ScrollList.hpp"
#include "controls/scroll/DefaultScrollUI.hpp"
#include "controls/scroll/ScrollKnob.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"

namespace controls::scroll {

rt::Ref<rt::Object> Scrollbar::ui;

ScrollUI& Scrollbar::look() {
  if (!ui) ui = rt::make<DefaultScrollUI>();
  // ui is a plain object that can also be set through reflection, so its type is checked on each
  // call.
  auto* look = dynamic_cast<ScrollUI*>(ui.get());
  if (!look) rt::throwString("Invalid Cast");
  return *look;
}

double Scrollbar::uiWidth() { return look().getWidth(); }

Scrollbar::Scrollbar(const rt::Ref<ScrollList>& l) : list(l) {
  if (!l) rt::throwString("Null Object Reference");
  set_x(l->cols * ListItemRenderer::widthOf(l->renderer));
  ScrollUI& ui = look();
  // The track goes in before the knob because updateHeight replaces whatever is child 0.
  addChild(ui.createScrollbar(l->viewportHeight));
  knob = rt::make<ScrollKnob>(rt::Ref<Scrollbar>(this));
  addChild(knob);
  if (ui.isAlwaysVisible())
    knob->set_visible(false);
  else
    set_visible(false);
}

double Scrollbar::viewportHeight() const {
  rt::Ref<ScrollList> l = list.lock();
  return l ? l->viewportHeight : 0;
}

double Scrollbar::contentHeight() const {
  rt::Ref<ScrollList> l = list.lock();
  return l ? l->contentHeight() : 0;
}

double Scrollbar::scrollOffset() const {
  rt::Ref<ScrollList> l = list.lock();
  return l ? l->scrollPosition() : 0;
}

void Scrollbar::update() {
  const double v = viewportHeight(), c = contentHeight(), s = scrollOffset();
  ScrollUI& ui = look();
  platform::display::DisplayObject& target =
      ui.isAlwaysVisible() ? static_cast<platform::display::DisplayObject&>(*knob) : *this;
  // Returning here also keeps range above 0 for the division below.
  if (v >= c) {
    target.set_visible(false);
    return;
  }
  target.set_visible(true);
  const double range = c - v;
  // With V 300 and C 900 this is 300 - 600 = -300, so a minimum of 30 takes over; offset 300 then
  // puts the knob at 270 * 300 / 600 = 135.
  double h = v - range;
  const double minimum = ui.getMinKnobHeight();
  // A NaN minimum is taken too; travel is then NaN, fails the test below and leaves the knob at 0.
  if (minimum > h || std::isnan(minimum)) h = minimum;
  if (knob->_height != h) {
    knob->_height = h;
    if (knob->get_stage()) ui.setKnobHeight(knob->getChildAt(0), h);
  }
  // A knob with no travel (the viewport no taller than the knob) sits at the top.
  const double travel = v - knob->_height;
  knob->set_y(travel > 0 ? std::floor(travel * s / range + 0.5) : 0);
}

void Scrollbar::setKnobPos(double y) {
  const double v = viewportHeight(), c = contentHeight();
  if (v >= c) return;
  const double travel = v - knob->_height;
  rt::Ref<ScrollList> l = list.lock();
  // Written as a negation so that a NaN travel also ends here.
  if (!(travel > 0)) {
    // No travel: nothing to map, the knob stays at 0 and the list at the top.
    knob->set_y(0);
    if (l) l->updateScroll(0, false);
    return;
  }
  if (y < 0) y = 0;
  if (y > travel) y = travel;
  knob->set_y(std::floor(y + 0.5));
  // The inverse of update's mapping, from the unrounded y: with V 300, C 900 and travel 270, y 135
  // gives 600 * 135 / 270 = 300.
  if (l) l->updateScroll((c - v) * y / travel, false);
}

void Scrollbar::updateHeight() {
  if (get_numChildren() > 0) removeChildAt(0);
  addChildAt(look().createScrollbar(viewportHeight()), 0);
}

rt::Ref<ScrollList> Scrollbar::get_list() const { return list.lock(); }
rt::Ref<ScrollList> Scrollbar::set_list(const rt::Ref<ScrollList>& v) {
  // Only the reference changes; the track and knob follow when updateHeight and update are called.
  list = v;
  return v;
}

}  // namespace controls::scroll

RT_REGISTER(controls::scroll::Scrollbar, "com.tamsinvoll.controls.scroll.Scrollbar", platform::display::Sprite)
void controls::scroll::Scrollbar::__reflect(rt::ClassBuilder<Scrollbar>& b) {
  using S = Scrollbar;
  b.ctor<rt::Ref<ScrollList>>()
      .property("list", &S::get_list, &S::set_list)
      .field("knob", &S::knob)
      .staticField("ui", &S::ui)
      .method("update", &S::update)
      .method("setKnobPos", &S::setKnobPos)
      .method("updateHeight", &S::updateHeight);
}
