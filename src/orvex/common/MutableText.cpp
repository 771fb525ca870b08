/*
 * Shows the text of the parent's current message, fetched through messageOf at each recomputation.
 */
#include "orvex/common/MutableText.hpp"

#include "orvex/common/MutableMessage.hpp"

namespace orvex::common {

// Gives null once the parent is gone. A strong reference here would form a cycle with the parent's
// `text` field.
rt::Ref<MutableMessage> MutableText::get_parent() const { return parent.lock(); }
void MutableText::set_parent(const rt::Ref<MutableMessage>& p) { parent = p; }

rt::Dynamic MutableText::getValue() { return MutableMessage::messageOf(get_parent())->getText(); }

}  // namespace orvex::common

RT_REGISTER(orvex::common::MutableText, "com.tamsinvoll.orvex.common.MutableText", orvex::common::mutables::Mutable)
void orvex::common::MutableText::__reflect(rt::ClassBuilder<MutableText>& b) {
  b.ctor<>().property("parent", &MutableText::get_parent, &MutableText::set_parent);
}
