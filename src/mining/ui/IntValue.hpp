#pragma once
// An integer option between two bounds, shown by the option list as a row
// of points. The value lives in the concrete subclass: the base getValue and
// setValue throw "abstract method, must override". getIcon is none by
// default; getLabel is the text `label` of section "options".
//
// Kept small: only what integer rows of option lists need (label, bounds,
// value, icon); it writes no settings of its own.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace mining::ui {

class IntValue : public rt::Object {
 public:
  RT_CLASS(IntValue)

  IntValue(const rt::String& label, int32_t min, int32_t max);
  explicit IntValue(rt::EmptyTag) {}

  rt::String label;
  int32_t min = 0;
  int32_t max = 0;

  virtual int32_t getValue();
  virtual void setValue(int32_t value);
  virtual rt::Ref<platform::display::DisplayObject> getIcon();
  virtual rt::Ref<orvex::common::mutables::Mutable> getLabel();
  // Applies a stored setting to the running game; integer options have none.
  void updateSettings() {}
};

}  // namespace mining::ui
