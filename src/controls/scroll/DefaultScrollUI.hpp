#pragma once
// The scroll bar look used when the application installs none: a white
// track and a light grey knob, both 6 pixels wide, made by two drawable
// factories (solid colours 0xFFFFFF and 0xB2B2B2, no outline, opaque, when
// none is given). The knob is one 6 x 1 drawable whose vertical scale is the
// knob height, so resizing it creates nothing. The bar hides whole when the
// content fits; the smallest knob is 10 pixels high.

#include "controls/scroll/ScrollUI.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace controls::scroll {

class DefaultScrollUI : public rt::Object, public ScrollUI {
 public:
  RT_CLASS(DefaultScrollUI)

  // Factories are DrawableFactory objects; null takes the default.
  explicit DefaultScrollUI(const rt::Ref<rt::Object>& scrollbarFactory = nullptr,
                           const rt::Ref<rt::Object>& knobFactory = nullptr);

  rt::Ref<rt::Object> scrollbar_factory;
  rt::Ref<rt::Object> knob_factory;

  bool isAlwaysVisible() override;
  double getWidth() override;
  double getMinKnobHeight() override;
  rt::Ref<platform::display::DisplayObject> createScrollbar(double height) override;
  rt::Ref<platform::display::DisplayObject> createKnob() override;
  void setKnobHeight(const rt::Ref<platform::display::DisplayObject>& knob, double height) override;
};

}  // namespace controls::scroll
