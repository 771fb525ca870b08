#pragma once
// A change that travels to the other games of a session and is replayed there:
// `isValid` tells whether the receiving game can replay it, `execute` repeats
// it, and `run` does both, with the watchers' sends blocked meanwhile for the
// events that ask for it (their replay must not be sent on again).
//
// Interim: no session sends or receives events yet; there are no codes'
// registry, channels, compression or forwarding rules.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network::event {

class NetworkEvent : public rt::Object {
 public:
  RT_CLASS(NetworkEvent)

  virtual int32_t getCode() const { return 0; }
  virtual bool isValid() { return true; }
  // Repeats the change on this game (only called when valid).
  virtual void execute() {}
  // Whether the replay must not be sent on by the watchers.
  virtual bool blockSendEvents() const { return false; }
  // The body of the event.
  virtual void write(const rt::Ref<rt::io::Output>& out) {}
  virtual void read(const rt::Ref<rt::io::Input>& in) {}

  // Replays the event when it is valid (true); false when invalid.
  bool run();
  // Set while a replay that blocks sends runs: the watchers send nothing.
  static bool sendBlocked;
};

}  // namespace mining::network::event
