#pragma once
// The look of every scroll bar (interface; class record
// "com.tamsinvoll.controls.scroll.ScrollUI"), shared through
// Scrollbar::ui. Operations, in this order:
//   isAlwaysVisible(): true keeps the track shown and hides only the knob
//     when the content fits; false hides the whole bar then;
//   getWidth(): the bar's width in pixels;
//   getMinKnobHeight(): the smallest knob height;
//   createScrollbar(h): a new track of height h;
//   createKnob(): a new knob display object drawn for height 1;
//   setKnobHeight(knob, h): resizes a knob made by createKnob to h.

#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace controls::scroll {

class ScrollUI {
 public:
  virtual ~ScrollUI() = default;

  virtual bool isAlwaysVisible() = 0;
  virtual double getWidth() = 0;
  virtual double getMinKnobHeight() = 0;
  virtual rt::Ref<platform::display::DisplayObject> createScrollbar(double height) = 0;
  virtual rt::Ref<platform::display::DisplayObject> createKnob() = 0;
  virtual void setKnobHeight(const rt::Ref<platform::display::DisplayObject>& knob, double height) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ScrollUI>& b);
};

}  // namespace controls::scroll
