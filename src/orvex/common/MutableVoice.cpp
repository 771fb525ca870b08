/*
 * Shows the voice of the parent's current message as the attribute was written, or null when there
 * is none.
 */
#include "orvex/common/MutableVoice.hpp"

#include "orvex/common/MutableMessage.hpp"

namespace orvex::common {

// The returned reference keeps the parent alive while getValue works on it.
rt::Ref<MutableMessage> MutableVoice::get_parent() const { return parent.lock(); }
void MutableVoice::set_parent(const rt::Ref<MutableMessage>& p) { parent = p; }

rt::Dynamic MutableVoice::getValue() { return MutableMessage::messageOf(get_parent())->voice; }

}  // namespace orvex::common

RT_REGISTER(orvex::common::MutableVoice, "com.tamsinvoll.orvex.common.MutableVoice", orvex::common::mutables::Mutable)
void orvex::common::MutableVoice::__reflect(rt::ClassBuilder<MutableVoice>& b) {
  b.ctor<>().property("parent", &MutableVoice::get_parent, &MutableVoice::set_parent);
}
