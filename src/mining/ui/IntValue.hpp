#pragma once
// A whole-number setting between two bounds, shown by the option lists as a
// row of points (_OptionRenderer.PointOption, its bar a Points picker).
//
// The base holds the option's `id` and the bounds `start` (the lowest value
// the row lets the player reach: the points already held) and `max` (the
// highest). getValue and setValue belong to the concrete option and throw
// "abstract method, must override" here; the row clamps every count it asks
// for into start..max, reads the value back and shows what the value holds,
// so setValue may refuse or alter a change. getIcon is none and getLabel the
// text `id` of section "options" unless overridden; updateSettings (not
// virtual) does nothing.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace mining::ui {

class IntValue : public rt::Object {
 public:
  RT_CLASS(IntValue)

  IntValue(const rt::String& id, int32_t start, int32_t max);
  explicit IntValue(rt::EmptyTag) {}

  rt::String id;
  int32_t start = 0;
  int32_t max = 0;

  virtual int32_t getValue();
  virtual void setValue(int32_t value);
  // Shown at the left of the row, under the label; none by default.
  virtual rt::Ref<platform::display::DisplayObject> getIcon();
  virtual rt::Ref<orvex::common::mutables::Mutable> getLabel();

  void updateSettings() {}
};

}  // namespace mining::ui
