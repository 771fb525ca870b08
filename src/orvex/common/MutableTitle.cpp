/*
 * Shows the title of the parent's current message; it is null when the element had no title or the
 * message is missing.
 */
#include "orvex/common/MutableTitle.hpp"

#include "orvex/common/MutableMessage.hpp"

namespace orvex::common {

// Locking yields null after the parent is released, which messageOf turns into the exception.
rt::Ref<MutableMessage> MutableTitle::get_parent() const { return parent.lock(); }
void MutableTitle::set_parent(const rt::Ref<MutableMessage>& p) { parent = p; }

rt::Dynamic MutableTitle::getValue() { return MutableMessage::messageOf(get_parent())->title; }

}  // namespace orvex::common

RT_REGISTER(orvex::common::MutableTitle, "com.tamsinvoll.orvex.common.MutableTitle", orvex::common::mutables::Mutable)
void orvex::common::MutableTitle::__reflect(rt::ClassBuilder<MutableTitle>& b) {
  b.ctor<>().property("parent", &MutableTitle::get_parent, &MutableTitle::set_parent);
}
