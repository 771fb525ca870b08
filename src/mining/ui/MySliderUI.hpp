#pragma once
// The skin of sliders: the scroll bar skin's pieces turned on their side.
// The track is a scroll bar strip of the slider's width rotated by 90 degrees
// and moved to x = width (its top cap at the right end); the knob is a
// 14-high knob strip rotated the same way, lying from x 0 to 14.

#include "controls/SliderUI.hpp"
#include "mining/ui/ScrollbarUI.hpp"
#include "runtime/Object.hpp"

namespace mining::ui {

class MySliderUI : public rt::Object, public controls::SliderUI {
 public:
  RT_CLASS(MySliderUI)

  explicit MySliderUI(const rt::Ref<ScrollbarUI>& ui) : ui(ui) {}
  explicit MySliderUI(rt::EmptyTag) {}

  rt::Ref<ScrollbarUI> ui;

  double getHeight() override { return 7; }
  double getKnobWidth() override { return 14; }
  rt::Ref<platform::display::DisplayObject> createBar(double width) override;
  rt::Ref<platform::display::DisplayObject> createKnob() override;
};

}  // namespace mining::ui
