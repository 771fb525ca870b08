/*
 * Supplies the geometry and drawing that the paging knob base needs to work inside a scroll bar.
 * Lengths and the track come from the bar, the drawing from the shared look, and a new position
 * goes back to the bar instead of being applied here. The bar is held weakly, so each access locks
 * it and copes with its absence.
 */
#include "controls/scroll/ScrollKnob.hpp"

#include "controls/scroll/ScrollUI.hpp"
#include "controls/scroll/Scrollbar.hpp"

namespace controls::scroll {

rt::Ref<platform::geom::Point> ScrollKnob::point;

ScrollKnob::ScrollKnob(const rt::Ref<Scrollbar>& b) : bar(b) { dress(Scrollbar::look().createKnob()); }

void ScrollKnob::init(const rt::Ref<rt::Event>& event) {
  PagingKnob::init(event);
  // The look draws the knob for height 1, so the default _height needs no resize. The drawing is
  // looked up as child 0 and must keep that place.
  if (_height > 1) Scrollbar::look().setKnobHeight(getChildAt(0), _height);
}

rt::Ref<platform::display::DisplayObject> ScrollKnob::track() const { return bar.lock(); }

double ScrollKnob::trackLength() const {
  rt::Ref<Scrollbar> b = bar.lock();
  // Without a bar the track has length 0.
  return b ? b->viewportHeight() : 0;
}

double ScrollKnob::knobBreadth() const { return Scrollbar::uiWidth(); }

void ScrollKnob::placeKnob(double pos) {
  if (rt::Ref<Scrollbar> b = bar.lock()) b->setKnobPos(pos);
}

rt::Ref<Scrollbar> ScrollKnob::get_bar() const { return bar.lock(); }
rt::Ref<Scrollbar> ScrollKnob::set_bar(const rt::Ref<Scrollbar>& v) {
  bar = v;
  return v;
}

}  // namespace controls::scroll

RT_REGISTER(controls::scroll::ScrollKnob, "com.tamsinvoll.controls.scroll.ScrollKnob", controls::PagingKnob)
void controls::scroll::ScrollKnob::__reflect(rt::ClassBuilder<ScrollKnob>& b) {
  using K = ScrollKnob;
  // The shared fields are bound again here to keep this class's field order.
  b.ctor<rt::Ref<Scrollbar>>()
      .property("bar", &K::get_bar, &K::set_bar)
      .field("_height", &K::_height)
      .field<double>("repeat_ct", &K::repeat_ct)
      .field<rt::Ref<platform::geom::Point>>("pressed", &K::pressed)
      .field<bool>("hovered", &K::hovered)
      .field("downY", &K::downY)
      .staticField("point", &K::point)
      .method("init", &K::init);
}
