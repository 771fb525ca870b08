/*
 * Supplies the common part of a numbered choice: the id, a label looked up by that id, and neutral
 * defaults. Reading, writing and naming the choice throw until a concrete option overrides them.
 */
#include "mining/ui/OptionValue.hpp"

#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

OptionValue::OptionValue(const rt::String& id) : id(id) {}

int32_t OptionValue::getOption() { RT_ABSTRACT(); }

void OptionValue::setOption(int32_t) { RT_ABSTRACT(); }

rt::Ref<orvex::common::mutables::Mutable> OptionValue::optionToString(int32_t) { RT_ABSTRACT(); }

rt::Ref<orvex::common::mutables::Mutable> OptionValue::getLabel() {
  return orvex::common::Lang::getText(rt::String("options"), id);
}

// Empty rather than abstract, because Options::updateSettings calls it on every choice in its
// list, including those that have nothing stored to apply.
void OptionValue::updateSettings() {}

double OptionValue::getSize() { return 1; }

int32_t OptionValue::getColor(int32_t) { return 0; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::OptionValue, "com.tamsinvoll.mining.ui.OptionValue", rt::Object)
void mining::ui::OptionValue::__reflect(rt::ClassBuilder<OptionValue>& b) {
  using V = OptionValue;
  b.ctor<rt::String>()
      .field("id", &V::id)
      .method("getOption", &V::getOption)
      .method("setOption", &V::setOption)
      .method("optionToString", &V::optionToString)
      .method("getLabel", &V::getLabel)
      .method("updateSettings", &V::updateSettings)
      .method("getSize", &V::getSize)
      .method("getColor", &V::getColor)
      .method("getIcon", &V::getIcon);
}
