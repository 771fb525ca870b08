#pragma once
// The look of every slider (interface; class record
// "com.tamsinvoll.controls.SliderUI"), shared through Slider::ui.
// Operations, in this order: getHeight() (track and knob), getKnobWidth(),
// createBar(width) (a new track), createKnob() (a new knob).

#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace controls {

class SliderUI {
 public:
  virtual ~SliderUI() = default;

  virtual double getHeight() = 0;
  virtual double getKnobWidth() = 0;
  virtual rt::Ref<platform::display::DisplayObject> createBar(double width) = 0;
  virtual rt::Ref<platform::display::DisplayObject> createKnob() = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<SliderUI>& b);
};

}  // namespace controls
