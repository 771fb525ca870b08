/*
 * Keeps the sign's text and shows it while a player is over the sign. Construction, `setLabel` and
 * loading all change the text through `set_message`, so the check for a real change and the event
 * sit in one place.
 */
#include "mining/world/SignObject.hpp"

#include <string>

#include "runtime/Event.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

SignObject::SignObject(const rt::Ref<ObjectInfo>& def, double x, double y) { construct(def, x, y); }

void SignObject::construct(const rt::Ref<ObjectInfo>& def, double x, double y) {
  ItemObject::construct(def, x, y);
  set_message(rt::String(""));
}

rt::String SignObject::set_message(const rt::String& text) {
  if (text == message) return text;
  // Stored before the dispatch, so a listener that asks `getLabel` already gets the new text.
  message = text;
  dispatchEvent(rt::make<rt::Event>(CHANGE_LABEL));
  return text;
}

rt::String SignObject::getLabel() { return message; }

void SignObject::setLabel(const rt::String& label) { set_message(label); }

void SignObject::onOver(const rt::Ref<rt::Object>& player) {
  ItemObject::onOver(player);
  showMessage(message);
}

void SignObject::onOut(const rt::Ref<rt::Object>& player) {
  ItemObject::onOut(player);
  hideMessage();
}

void SignObject::write(const rt::Ref<rt::io::Output>& out) {
  // The object record comes first and the text second; `read` must take them in the same order.
  Object::write(out);
  ILabelled::writeLabel(out, message, "Sign text", info ? info->id.std() : std::string("null"));
}

void SignObject::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Object::read(in, version);
  // Through the setter, so a loaded text that differs from the present one dispatches the event
  // too.
  set_message(ILabelled::readLabel(in, rt::String(""), "Sign", info ? info->id.std() : std::string("null")));
}

}  // namespace mining::world

RT_REGISTER(mining::world::SignObject, "com.tamsinvoll.mining.world.SignObject", mining::world::ItemObject)
void mining::world::SignObject::__reflect(rt::ClassBuilder<SignObject>& b) {
  using T = SignObject;
  b.construct<rt::Ref<ObjectInfo>, double, double>()
      .implements(ILabelled::__staticClass())
      .property("message", &T::message, nullptr, &T::set_message)
      .method("getLabel", &T::getLabel)
      .method("setLabel", &T::setLabel);
}
