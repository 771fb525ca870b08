/*
 * Holds the common part of a slider option: the id, which also picks the label text, while reading
 * and writing the value is left to subclasses.
 */
#include "mining/ui/FloatValue.hpp"

#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

FloatValue::FloatValue(const rt::String& id) : id(id) {}

// Has a throwing body rather than being pure virtual, because the registration below offers a
// constructor for this class itself.
double FloatValue::getValue() { RT_ABSTRACT(); }

void FloatValue::setValue(double) { RT_ABSTRACT(); }

// Empty rather than throwing, so a subclass may leave it out.
void FloatValue::updateSettings() {}

rt::Ref<orvex::common::mutables::Mutable> FloatValue::getLabel() {
  return orvex::common::Lang::getText(rt::String("options"), id);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::FloatValue, "com.tamsinvoll.mining.ui.FloatValue", rt::Object)
void mining::ui::FloatValue::__reflect(rt::ClassBuilder<FloatValue>& b) {
  using V = FloatValue;
  b.ctor<rt::String>()
      .field("id", &V::id)
      .method("getValue", &V::getValue)
      .method("setValue", &V::setValue)
      .method("updateSettings", &V::updateSettings)
      .method("getIcon", &V::getIcon)
      .method("getLabel", &V::getLabel);
}
