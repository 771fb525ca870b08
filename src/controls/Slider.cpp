/*
 * Keeps a value between 0 and 1 and the knob's place in agreement. Both setValue and the knob's
 * dragging end in applyValue, the one place that stores, positions and announces a change.
 */
#include "controls/Slider.hpp"

#include <cmath>

#include "controls/DefaultSliderUI.hpp"
#include "controls/SliderKnob.hpp"
#include "runtime/Throw.hpp"

namespace controls {

rt::Ref<rt::Object> Slider::ui;

// ui is held as a plain object, so the cast checks that it really implements SliderUI and throws
// if not.
SliderUI& Slider::look() {
  if (!ui) ui = rt::make<DefaultSliderUI>();
  auto* look = dynamic_cast<SliderUI*>(ui.get());
  if (!look) rt::throwString("Invalid Cast");
  return *look;
}

Slider::Slider(double width, double v) : _width(width) {
  addChild(look().createBar(width));
  knob = rt::make<SliderKnob>(rt::Ref<Slider>(this));
  addChild(knob);
  // A value outside the range makes the first setValue count as a change, so the knob is placed
  // even for 0.
  value = -1;
  setValue(v);
}

double Slider::travel() { return _width - look().getKnobWidth(); }

bool Slider::applyValue(double v) {
  if (v == value) return false;
  value = v;
  const double t = travel();
  // No travel: the knob stays at the left end.
  knob->set_x(t > 0 ? std::floor(t * v + 0.5) : 0);
  // Sent last, so listeners see the new value and knob position.
  dispatchEvent(rt::make<rt::Event>(VALUE_CHANGED));
  return true;
}

void Slider::setValue(double v) {
  if (v < 0) v = 0;
  if (v > 1) v = 1;
  if (std::isnan(v)) return;  // not a value: nothing changes
  applyValue(v);
}

}  // namespace controls

RT_REGISTER(controls::Slider, "com.tamsinvoll.controls.Slider", platform::display::Sprite)
void controls::Slider::__reflect(rt::ClassBuilder<Slider>& b) {
  using S = Slider;
  b.ctor<double, double>()
      .field("knob", &S::knob)
      .field("_width", &S::_width)
      .field("value", &S::value)
      .staticField("ui", &S::ui)
      .method("setValue", &S::setValue);
}
