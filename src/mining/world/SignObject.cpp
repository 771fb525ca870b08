#include "mining/world/SignObject.hpp"

#include <string>

#include "runtime/Event.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {

// The longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary.
rt::String cutToBytes(const rt::String& text, int32_t limit) {
  const std::string& bytes = text.std();
  if (static_cast<int32_t>(bytes.size()) <= limit) return text;
  size_t end = static_cast<size_t>(limit);
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return rt::String(bytes.substr(0, end));
}

}  // namespace

SignObject::SignObject(const rt::Ref<ObjectInfo>& def, double x, double y) { construct(def, x, y); }

void SignObject::construct(const rt::Ref<ObjectInfo>& def, double x, double y) {
  ItemObject::construct(def, x, y);
  set_message(rt::String(""));
}

rt::String SignObject::set_message(const rt::String& text) {
  if (text == message) return text;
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
  Object::write(out);
  rt::String text = message;
  if (!text.isNull() && static_cast<int32_t>(text.std().size()) > MAX_MESSAGE_BYTES) {
    RT_TRACE(rt::Dynamic(rt::String("Sign text cut to " + std::to_string(MAX_MESSAGE_BYTES) + " bytes: " +
                                    (info ? info->id.std() : std::string("null")))));
    text = cutToBytes(text, MAX_MESSAGE_BYTES);
  }
  out->writeStr(text);
}

void SignObject::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Object::read(in, version);
  rt::String text("");
  try {
    text = in->readStr();
  } catch (const rt::Throw&) {
    // A record cut short keeps the sign, without its text.
    RT_TRACE(rt::Dynamic(rt::String("Sign record ends before its text: " +
                                    (info ? info->id.std() : std::string("null")))));
    text = rt::String("");
  }
  set_message(text);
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
