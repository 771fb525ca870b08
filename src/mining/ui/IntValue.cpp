#include "mining/ui/IntValue.hpp"

#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

IntValue::IntValue(const rt::String& label, int32_t min, int32_t max) : label(label), min(min), max(max) {}

int32_t IntValue::getValue() { rt::throwString(rt::kAbstractMethod); }

void IntValue::setValue(int32_t) { rt::throwString(rt::kAbstractMethod); }

rt::Ref<platform::display::DisplayObject> IntValue::getIcon() { return nullptr; }

rt::Ref<orvex::common::mutables::Mutable> IntValue::getLabel() {
  return orvex::common::Lang::getText(rt::String("options"), label);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::IntValue, "com.tamsinvoll.mining.ui.IntValue", rt::Object)
void mining::ui::IntValue::__reflect(rt::ClassBuilder<IntValue>& b) {
  using V = IntValue;
  b.ctor<rt::String, int32_t, int32_t>()
      .field("label", &V::label)
      .field("min", &V::min)
      .field("max", &V::max)
      .method("getValue", &V::getValue)
      .method("setValue", &V::setValue)
      .method("getIcon", &V::getIcon)
      .method("getLabel", &V::getLabel)
      .method("updateSettings", &V::updateSettings);
}
