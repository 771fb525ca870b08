#pragma once
// The hosted multiplayer session.
// Interim: no session can be hosted yet: `instance` stays null unless a test
// sets it (a blank Server stands for a running session); `stop` clears it.
// The network event registry exists, empty until the event classes come.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/IntMap.hpp"

namespace mining::network {

class Server : public rt::Object {
 public:
  RT_CLASS(Server)

  // The hosted session, or null.
  static rt::Ref<Server> instance;
  // Players a hosted session takes.
  static int32_t MAX_PLAYERS;
  // The TCP port of a hosted session.
  static int32_t PORT;
  // Network event classes by code; null before registerAll.
  static rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> events;
  // The session's player names.
  static rt::Ref<rt::Array<rt::String>> playerNames;
  // The local player's name in the session.
  static rt::String localName;
  // Fills the network event registry (every event class by its code).
  static void registerAll();
  // Stops hosting.
  static void stop();

  Server() = default;
};

}  // namespace mining::network
