#pragma once
// A yes/no setting, shown by the option lists as a check-box row
// (_OptionRenderer.CheckboxOption), whose click sets the negation of
// getValue.
//
// The base holds only the option's `id`; getValue and setValue belong to the
// concrete option and throw "abstract method, must override" here. getLabel
// is the text `id` of section "options"; updateSettings does nothing. Neither
// is virtual: a yes/no option overrides only its getter and setter.

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace mining::ui {

class BoolValue : public rt::Object {
 public:
  RT_CLASS(BoolValue)

  explicit BoolValue(const rt::String& id);
  explicit BoolValue(rt::EmptyTag) {}

  rt::String id;

  virtual bool getValue();
  virtual void setValue(bool value);

  rt::Ref<orvex::common::mutables::Mutable> getLabel();
  void updateSettings() {}
};

}  // namespace mining::ui
