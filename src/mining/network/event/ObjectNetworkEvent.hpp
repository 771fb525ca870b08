#pragma once
// A change of one world object that travels to the other games of a session:
// the body starts with the object's id (u24, the low 24 bits of `Object.__id`,
// 0xFFFFFF for none) and the receiving game resolves it in the id pool.

#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Object.hpp"

namespace mining::network::event {

class ObjectNetworkEvent : public NetworkEvent {
 public:
  RT_CLASS(ObjectNetworkEvent)

  ObjectNetworkEvent() = default;
  explicit ObjectNetworkEvent(rt::Ref<world::Object> object) : object(std::move(object)) {}

  // The object the change is about; null when the id did not resolve.
  rt::Ref<world::Object> object;

  // By default, that the object resolved.
  bool isValid() override { return object != nullptr; }
  // The body: the object header, then the event's own fields.
  void write(const rt::Ref<rt::io::Output>& out) override { writeHeader(out); }
  void read(const rt::Ref<rt::io::Input>& in) override { readHeader(in); }

 protected:
  void writeHeader(const rt::Ref<rt::io::Output>& out);
  void readHeader(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::network::event
