/*
 * Ties the general paging knob to a slider by supplying the track, the sizes and the effect of a
 * new position. The knob does not move itself: placeKnob turns the position into a value, and the
 * slider then places the knob.
 */
#include "controls/SliderKnob.hpp"

#include "controls/Slider.hpp"
#include "controls/SliderUI.hpp"

namespace controls {

rt::Ref<platform::geom::Point> SliderKnob::point;

namespace {
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

SliderKnob::SliderKnob(const rt::Ref<Slider>& slider) : bar(slider) { dress(Slider::look().createKnob()); }

rt::Ref<platform::display::DisplayObject> SliderKnob::track() const { return bar.lock(); }

// The slider is held weakly, because it owns the knob; once it is gone the length is 0.
double SliderKnob::trackLength() const {
  rt::Ref<Slider> s = bar.lock();
  return s ? s->_width : 0;
}

double SliderKnob::knobLength() const { return Slider::look().getKnobWidth(); }
double SliderKnob::knobBreadth() const { return Slider::look().getHeight(); }

void SliderKnob::placeKnob(double pos) {
  rt::Ref<Slider> s = bar.lock();
  if (!s) return;
  const double t = s->travel();
  // Also keeps the division below from a zero travel.
  if (!(t > 0)) return;  // no travel: the pointer cannot change the value
  // applyValue expects a clamped value. With a travel of 180, position 45 gives 0.25 and -10 gives
  // 0.
  s->applyValue(clamp01(pos / t));
}

rt::Ref<Slider> SliderKnob::get_bar() const { return bar.lock(); }
rt::Ref<Slider> SliderKnob::set_bar(const rt::Ref<Slider>& v) {
  bar = v;
  return v;
}

}  // namespace controls

RT_REGISTER(controls::SliderKnob, "com.tamsinvoll.controls.SliderKnob", controls::PagingKnob)
void controls::SliderKnob::__reflect(rt::ClassBuilder<SliderKnob>& b) {
  using K = SliderKnob;
  // The shared fields are bound again here to keep this class's field order.
  b.ctor<rt::Ref<Slider>>()
      .property("bar", &K::get_bar, &K::set_bar)
      .field<double>("repeat_ct", &K::repeat_ct)
      .field<rt::Ref<platform::geom::Point>>("pressed", &K::pressed)
      .field<bool>("hovered", &K::hovered)
      .field("downX", &K::downX)
      .staticField("point", &K::point);
}
