#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

void ObjectNetworkEvent::writeHeader(const rt::Ref<rt::io::Output>& out) {
  // The plain 24-bit id: kinds that add fields after their id in records
  // (attackable objects carry their defences there) must not add them here,
  // where the reader takes the id alone.
  if (object)
    object->world::Object::writeId(out);
  else
    out->writeUInt24(world::Object::NO_ID);
}

void ObjectNetworkEvent::readHeader(const rt::Ref<rt::io::Input>& in) {
  const int32_t id = in->readUInt24();
  object = id == world::Object::NO_ID ? nullptr : world::Object::getById(id);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ObjectNetworkEvent, "com.tamsinvoll.mining.network.event.ObjectNetworkEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::ObjectNetworkEvent::__reflect(rt::ClassBuilder<ObjectNetworkEvent>& b) {
  b.ctor<>().field("object", &ObjectNetworkEvent::object);
}
