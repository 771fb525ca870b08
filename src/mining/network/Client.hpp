#pragma once
// The joined multiplayer session.
// Interim: no session can be joined yet: `instance` stays null unless a test sets
// it (a blank Client stands for a joined session); `stop` clears it.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Array.hpp"

namespace mining::network {

class Client : public rt::Object {
 public:
  RT_CLASS(Client)

  // The joined session, or null.
  static rt::Ref<Client> instance;
  // The session's player names.
  static rt::Ref<rt::Array<rt::String>> playerNames;
  // The local player's name in the session.
  static rt::String localName;
  // Disconnects.
  static void stop();

  Client() = default;
};

}  // namespace mining::network
