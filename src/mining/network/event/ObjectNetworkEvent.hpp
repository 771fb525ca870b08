#pragma once
// A change of one world object that travels to the other games of a session:
// the body starts with the object's id (u24, its low 24 bits) and the
// receiving game resolves it in its own id pool. The id is copied when the
// event is made; an object that had none yet (-1: a joined game's new object
// waiting for the host's id) is asked again when the event is written.
//
// Events sent often travel on a sequenced channel of their own per object:
// `unreliableChannel` gives the object a short code in its event kind's ring
// (`object_codes`) and answers code × 256 + the event code; a vehicle's
// state rides the channel of its rider (`ownerChannel`).

#include "mining/network/ObjectCodes.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Object.hpp"

namespace mining::network::event {

class ObjectNetworkEvent : public NetworkEvent {
 public:
  RT_CLASS(ObjectNetworkEvent)

  ObjectNetworkEvent() = default;
  explicit ObjectNetworkEvent(rt::Ref<world::Object> object);

  // The object the change is about; null when the id did not resolve.
  rt::Ref<world::Object> object;
  // The object's id when the event was made (-1: none yet).
  int32_t __id = -1;

  // One short-code ring per event code.
  static rt::Ref<rt::IntMap<rt::Ref<ObjectCodes>>> object_codes;
  // The ring of an event code, made on first use.
  static rt::Ref<ObjectCodes> getObjectCodes(int32_t code);

  // That the object resolved.
  bool isValid() override { return object != nullptr; }
  // The body: the object header; subclasses write their fields after it.
  void write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) override { writeHeader(out); }
  void read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) override { readHeader(in); }

  // The object's own sequenced channel for this event kind. The object must
  // be set.
  int32_t unreliableChannel();
  // The sequenced channel of the player riding the object (a vehicle): that
  // player's place in `users` × 256 + the event code. 0 (the reliable
  // stream) when the object is no vehicle, nobody rides it, or the rider is
  // not in the list.
  int32_t ownerChannel(const Users& users);

 protected:
  void writeHeader(const rt::Ref<rt::io::Output>& out);
  void readHeader(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::network::event
