#pragma once
// A change of one world object that travels to the other games of a session:
// the body starts with the object's id (u24, the low 24 bits of `Object.__id`,
// 0xFFFFFF for none) and the receiving game resolves it in the id pool.
//
// Interim: no session sends or receives these yet; the class carries the
// object, its body and the replay (`execute`) that the events of placed
// objects need, without codes' channels, compression or forwarding rules.

#include <cstdint>

#include "mining/world/Object.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network::event {

class ObjectNetworkEvent : public rt::Object {
 public:
  RT_CLASS(ObjectNetworkEvent)

  ObjectNetworkEvent() = default;
  explicit ObjectNetworkEvent(rt::Ref<world::Object> object) : object(std::move(object)) {}

  // The object the change is about; null when the id did not resolve.
  rt::Ref<world::Object> object;

  virtual int32_t getCode() const { return 0; }
  // Whether the event can be replayed here: by default, that the object resolved.
  virtual bool isValid() { return object != nullptr; }
  // Repeats the change on this game (only called when valid).
  virtual void execute() {}
  // Whether the replay must not be sent on by the watchers.
  virtual bool blockSendEvents() const { return false; }

  // Replays the event when it is valid (true), with the watchers' sends
  // blocked meanwhile when the event asks for it; false when invalid.
  bool run();
  // Set while a replay that blocks sends runs: the watchers send nothing.
  static bool sendBlocked;

  // The body: the object header, then the event's own fields.
  virtual void write(const rt::Ref<rt::io::Output>& out);
  virtual void read(const rt::Ref<rt::io::Input>& in);

 protected:
  void writeHeader(const rt::Ref<rt::io::Output>& out);
  void readHeader(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::network::event
