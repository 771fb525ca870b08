/*
 * Reads a message from the current language by section and id, and serves the title, text and
 * voice views through messageOf. The views share the parent's cached Message, so one lookup can
 * feed all three.
 */
#include "orvex/common/MutableMessage.hpp"

#include <utility>

#include "orvex/common/Lang.hpp"

namespace orvex::common {

MutableMessage::MutableMessage(rt::String section, rt::String id) : section(std::move(section)), id(std::move(id)) {}

rt::Dynamic MutableMessage::getValue() { return Lang::lang->message(section, id); }

void MutableMessage::update() {
  // The parent goes first: a listener that reads a view during its announcement goes through the
  // parent's value, which must not be the old language's message.
  Mutable::update();
  if (title) title->update();
  if (text) text->update();
  if (voice) voice->update();
}

rt::Ref<Message> MutableMessage::messageOf(const rt::Ref<MutableMessage>& parent) {
  if (!parent) rt::throwNullReference();
  if (rt::Ref<Message> m = parent->get().as<Message>()) return m;
  // Stored in the parent as well as returned, so the next view finds a Message there and skips the
  // lookup.
  parent->value = parent->getValue();
  return parent->value.cast<Message>();
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::MutableMessage, "com.tamsinvoll.orvex.common.MutableMessage",
            orvex::common::mutables::Mutable)
void orvex::common::MutableMessage::__reflect(rt::ClassBuilder<MutableMessage>& b) {
  b.ctor<rt::String, rt::String>()
      .field("title", &MutableMessage::title)
      .field("text", &MutableMessage::text)
      .field("voice", &MutableMessage::voice)
      .field("section", &MutableMessage::section)
      .field("id", &MutableMessage::id);
}
