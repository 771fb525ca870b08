/*
 * Gives a bounded whole-number option its default behaviour: reading or writing the value raises
 * the abstract-method error, there is no icon, and the label comes from the language table under
 * the option's id.
 */
#include "mining/ui/IntValue.hpp"

#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

IntValue::IntValue(const rt::String& id, int32_t start, int32_t max) : id(id), start(start), max(max) {}

int32_t IntValue::getValue() { RT_ABSTRACT(); }

void IntValue::setValue(int32_t) { RT_ABSTRACT(); }

rt::Ref<platform::display::DisplayObject> IntValue::getIcon() { return nullptr; }

// The id doubles as the text key, so renaming an option also changes which label is found.
rt::Ref<orvex::common::mutables::Mutable> IntValue::getLabel() {
  return orvex::common::Lang::getText(rt::String("options"), id);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::IntValue, "com.tamsinvoll.mining.ui.IntValue", rt::Object)
void mining::ui::IntValue::__reflect(rt::ClassBuilder<IntValue>& b) {
  using V = IntValue;
  b.ctor<rt::String, int32_t, int32_t>()
      .field("id", &V::id)
      .field("start", &V::start)
      .field("max", &V::max)
      .method("getValue", &V::getValue)
      .method("setValue", &V::setValue)
      .method("getIcon", &V::getIcon)
      .method("getLabel", &V::getLabel)
      .method("updateSettings", &V::updateSettings);
}
