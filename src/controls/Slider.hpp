#pragma once
// A horizontal slider for a value from 0 to 1: a track (child 0) and a knob
// the pointer drags or that steps toward a held point on the track. Every
// change of the value dispatches the plain event "value_changed" on the
// slider (listeners read `value`). Keyboard and gamepad changes are the
// owner's business, through setValue.
//
// The knob stands at floor((_width - knob width) * value + 0.5). A track no
// wider than the knob leaves no travel: the knob then stays at 0 and the
// pointer never changes the value.
//
// The look is the shared `ui` (a SliderUI object), made as a DefaultSliderUI
// when a slider first needs it.

#include "controls/SliderKnob.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"

namespace controls {

class SliderUI;

class Slider : public platform::display::Sprite {
 public:
  RT_CLASS(Slider)

  static inline const rt::Atom VALUE_CHANGED{"value_changed"};

  Slider(double width, double value);
  explicit Slider(rt::EmptyTag) {}

  rt::Ref<SliderKnob> knob;
  double _width = 0;
  double value = 0;

  static rt::Ref<rt::Object> ui;
  static SliderUI& look();

  // Clamps to 0..1; when that differs from `value`, stores it, moves the knob and dispatches "value_changed".
  void setValue(double v);
  // The knob's travel: _width - knob width (0 or less: none).
  double travel();
  // Stores an already clamped value, places the knob and announces it; false when it equals `value`.
  bool applyValue(double v);
};

}  // namespace controls
