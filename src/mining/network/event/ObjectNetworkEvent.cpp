#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

bool ObjectNetworkEvent::sendBlocked = false;

bool ObjectNetworkEvent::run() {
  if (!isValid()) return false;
  const bool saved = sendBlocked;
  if (blockSendEvents()) sendBlocked = true;
  try {
    execute();
  } catch (...) {
    sendBlocked = saved;
    throw;
  }
  sendBlocked = saved;
  return true;
}

void ObjectNetworkEvent::writeHeader(const rt::Ref<rt::io::Output>& out) {
  if (object)
    object->writeId(out);
  else
    out->writeUInt24(world::Object::NO_ID);
}

void ObjectNetworkEvent::readHeader(const rt::Ref<rt::io::Input>& in) {
  const int32_t id = in->readUInt24();
  object = id == world::Object::NO_ID ? nullptr : world::Object::getById(id);
}

void ObjectNetworkEvent::write(const rt::Ref<rt::io::Output>& out) { writeHeader(out); }
void ObjectNetworkEvent::read(const rt::Ref<rt::io::Input>& in) { readHeader(in); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ObjectNetworkEvent, "com.tamsinvoll.mining.network.event.ObjectNetworkEvent",
            rt::Object)
void mining::network::event::ObjectNetworkEvent::__reflect(rt::ClassBuilder<ObjectNetworkEvent>& b) {
  using E = ObjectNetworkEvent;
  b.ctor<>()
      .field("object", &E::object)
      .method("getCode", &E::getCode)
      .method("isValid", &E::isValid)
      .method("execute", &E::execute)
      .method("run", &E::run)
      .method("write", &E::write)
      .method("read", &E::read);
}
