#pragma once
// The slider look used when the application installs none: a white track
// and a light grey 10 x 6 knob, 6 pixels high, from two drawable factories
// (solid colours 0xFFFFFF and 0xB2B2B2, no outline, opaque, when none is
// given).

#include "controls/SliderUI.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace controls {

class DefaultSliderUI : public rt::Object, public SliderUI {
 public:
  RT_CLASS(DefaultSliderUI)

  explicit DefaultSliderUI(const rt::Ref<rt::Object>& barFactory = nullptr,
                           const rt::Ref<rt::Object>& knobFactory = nullptr);

  rt::Ref<rt::Object> bar_factory;
  rt::Ref<rt::Object> knob_factory;

  double getHeight() override;
  double getKnobWidth() override;
  rt::Ref<platform::display::DisplayObject> createBar(double width) override;
  rt::Ref<platform::display::DisplayObject> createKnob() override;
};

}  // namespace controls
