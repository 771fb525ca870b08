/*
 * Gives object events their common header and their choice of channel. The id goes out as 24 bits
 * and is looked up again on arrival, so `object` may be null after reading. Channel numbers hold
 * the event code in the low 8 bits and a number for the object or rider above them, which keeps
 * event kinds apart as long as codes stay below 256.
 */
#include "mining/network/event/ObjectNetworkEvent.hpp"

#include "mining/seam/Session.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

rt::Ref<rt::IntMap<rt::Ref<ObjectCodes>>> ObjectNetworkEvent::object_codes =
    rt::make<rt::IntMap<rt::Ref<ObjectCodes>>>();

ObjectNetworkEvent::ObjectNetworkEvent(rt::Ref<world::Object> o) : object(std::move(o)) {
  // Tests the member, since `o` has already been moved from.
  if (!object) rt::throwString(rt::kNullObjectReference);
  __id = object->__id;
}

rt::Ref<ObjectCodes> ObjectNetworkEvent::getObjectCodes(int32_t code) {
  // The map can be replaced through reflection, so a null one is made anew.
  if (!object_codes) object_codes = rt::make<rt::IntMap<rt::Ref<ObjectCodes>>>();
  rt::Ref<ObjectCodes> ring = object_codes->get(code);
  if (!ring) {
    ring = rt::make<ObjectCodes>();
    object_codes->set(code, ring);
  }
  return ring;
}

int32_t ObjectNetworkEvent::unreliableChannel() {
  if (!object) rt::throwString(rt::kNullObjectReference);
  const int32_t code = getCode();
  // Short code 3 with event code 70 gives 3 × 256 + 70 = 838.
  return (getObjectCodes(code)->codeFor(object->__id) << 8) | code;
}

int32_t ObjectNetworkEvent::ownerChannel(const Users& users) {
  auto vehicle = rt::as<world::vehicle::Vehicle>(object);
  rt::Ref<rt::Object> rider = vehicle ? vehicle->getOwner() : nullptr;
  if (!rider || !users) return 0;
  // The rider's name: the local player's own, or a remote player's key.
  seam::Session& session = seam::Session::current();
  rt::String name;
  // Players are matched by identity, as the vehicle knows its rider only as an object.
  if (session.localPlayer().as<rt::Object>().get() == rider.get()) {
    name = session.localName();
  } else if (rt::Ref<rt::DynStringMap> remote = session.remotePlayers()) {
    for (const rt::String& key : remote->keys())
      if (remote->get(key).as<rt::Object>().get() == rider.get()) name = key;
  }
  if (name.isNull()) return 0;
  // The shift binds before the `|`: place 2 with code 70 gives 582. Place 0 gives the bare code,
  // which still differs from the reliable stream's 0 for any code but 0.
  for (int32_t i = 0; i < users->length(); ++i)
    if (users->get(i) == name) return i << 8 | getCode();
  return 0;
}

void ObjectNetworkEvent::writeHeader(const rt::Ref<rt::io::Output>& out) {
  // Without asking again, an id of -1 would be masked to 0xFFFFFF and sent as if it were a real
  // one.
  if (__id == -1 && object) __id = object->__id;
  out->writeUInt24(__id & 0xFFFFFF);
}

void ObjectNetworkEvent::readHeader(const rt::Ref<rt::io::Input>& in) {
  __id = in->readUInt24();
  object = world::Object::getById(__id);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ObjectNetworkEvent, "com.tamsinvoll.mining.network.event.ObjectNetworkEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::ObjectNetworkEvent::__reflect(rt::ClassBuilder<ObjectNetworkEvent>& b) {
  using E = ObjectNetworkEvent;
  b.ctor<>()
      .field("object", &E::object)
      .field("__id", &E::__id)
      .staticField("object_codes", &E::object_codes)
      .staticMethod("getObjectCodes", &E::getObjectCodes)
      .method("unreliableChannel", &E::unreliableChannel)
      .method("ownerChannel", &E::ownerChannel);
}
