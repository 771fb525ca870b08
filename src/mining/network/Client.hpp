#pragma once
// The joined multiplayer session.
// Interim: no session can be joined yet: `instance` stays null unless a test
// sets it (a blank Client stands for a joined session); `stop` clears it.
// What a session would send is recorded in `sent`; the work its network thread
// would post is queued with `post` and run by `handle_frame`; `fail` records
// the reason in `failure` and ends the session.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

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
  // The reason the latest session failed with, or null.
  static rt::String failure;
  // Disconnects; the remote players' tags go.
  static void stop();
  // Joining starts: a blank session stands for the joined one (when none
  // is set); the tags of the players of an earlier session go.
  static void start();
  // The session ended: the remote players' tags go and the session stops.
  static void onDisconnect();
  // The login's list of the players already there: each gets its tag at
  // once, without fading in (the network thread's login step).
  static void doLogin(const rt::String& user, const rt::Ref<rt::Object>& player);

  Client() = default;

  // The events sent to the host, in order.
  rt::Ref<rt::DynArray> sent = rt::make<rt::DynArray>();
  // Closures posted for the main thread, run by the next handle_frame.
  rt::Ref<rt::Array<rt::Ref<rt::Function>>> posted = rt::make<rt::Array<rt::Ref<rt::Function>>>();

  // A player joined the session: unless `quiet`, its tag fades in.
  void connectUser(const rt::String& user, const rt::Ref<rt::Object>& player, bool quiet);
  // Sends an event to the host.
  void sendEvent(const rt::Dynamic& event);
  // Queues a closure of no arguments for the next handle_frame.
  void post(const rt::Ref<rt::Function>& fn);
  // Runs the closures posted so far, in order (those posted meanwhile wait
  // for the next call).
  void handle_frame(const rt::Dynamic& value);
  // Fails the connection: the reason is kept in `failure` and the session ends.
  void fail(const rt::String& reason);
};

}  // namespace mining::network
