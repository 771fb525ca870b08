#pragma once
// A fraction from 0 to 1 (volumes, speeds), shown by the option lists as a
// slider row (_OptionRenderer.SliderOption), which writes every change of
// its slider through setValue.
//
// The base holds only the option's `id`; getValue and setValue belong to the
// concrete option and throw "abstract method, must override" here.
// updateSettings (virtual) does nothing; getIcon is none and getLabel the
// text `id` of section "options" (neither virtual).

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace mining::ui {

class FloatValue : public rt::Object {
 public:
  RT_CLASS(FloatValue)

  explicit FloatValue(const rt::String& id);
  explicit FloatValue(rt::EmptyTag) {}

  rt::String id;

  virtual double getValue();
  virtual void setValue(double value);
  virtual void updateSettings();

  rt::Ref<platform::display::DisplayObject> getIcon() { return nullptr; }
  rt::Ref<orvex::common::mutables::Mutable> getLabel();
};

}  // namespace mining::ui
