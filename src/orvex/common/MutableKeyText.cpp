/*
 * Derives a key's label from the parent's cached value, so label and key cap come from the same
 * Key object.
 */
#include "orvex/common/MutableKeyText.hpp"

#include "orvex/common/Key.hpp"
#include "orvex/common/MutableKey.hpp"

namespace orvex::common {

MutableKeyText::MutableKeyText(const rt::Ref<MutableKey>& p) : parent(p) {}

rt::Ref<MutableKey> MutableKeyText::get_parent() const { return parent.lock(); }
void MutableKeyText::set_parent(const rt::Ref<MutableKey>& p) { parent = p; }

rt::Dynamic MutableKeyText::getValue() {
  rt::Ref<MutableKey> p = get_parent();
  if (!p) rt::throwNullReference();
  // When the parent's cached value is not a Key, it is recomputed and written back, so later reads
  // of the parent see the Key as well.
  if (rt::Ref<Key> k = p->get().as<Key>()) return k->text;
  p->value = p->getValue();
  return p->value.cast<Key>()->text;
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::MutableKeyText, "com.tamsinvoll.orvex.common.MutableKeyText",
            orvex::common::mutables::Mutable)
void orvex::common::MutableKeyText::__reflect(rt::ClassBuilder<MutableKeyText>& b) {
  b.ctor<rt::Ref<MutableKey>>().property("parent", &MutableKeyText::get_parent, &MutableKeyText::set_parent);
}
