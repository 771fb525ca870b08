/*
 * Gives yes/no options their label, found from the id, and leaves reading and writing the value to
 * overrides.
 */
#include "mining/ui/BoolValue.hpp"

#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

BoolValue::BoolValue(const rt::String& id) : id(id) {}

// Throws instead of being pure virtual, because the class is registered with a constructor and has
// to stay creatable.
bool BoolValue::getValue() { RT_ABSTRACT(); }

void BoolValue::setValue(bool) { RT_ABSTRACT(); }

rt::Ref<orvex::common::mutables::Mutable> BoolValue::getLabel() {
  return orvex::common::Lang::getText(rt::String("options"), id);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::BoolValue, "com.tamsinvoll.mining.ui.BoolValue", rt::Object)
void mining::ui::BoolValue::__reflect(rt::ClassBuilder<BoolValue>& b) {
  using V = BoolValue;
  b.ctor<rt::String>()
      .field("id", &V::id)
      .method("getValue", &V::getValue)
      .method("setValue", &V::setValue)
      .method("getLabel", &V::getLabel)
      .method("updateSettings", &V::updateSettings);
}
