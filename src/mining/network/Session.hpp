#pragma once
// What world objects ask of the multiplayer session while the main thread
// waits for the host: whether this game is joined to a host or hosting, the
// events it sends, running the work the network thread posted, failing the
// connection, and the clock and sleep of the wait.
//
// Who takes part, for the rules that let exactly one game run an area's
// NPCs: whether a session runs at all (`running`), the session's player
// order (`playerNames`), the local player's name and object, and the remote
// players by name (objects whose `area` is where they are).
//
// The default session speaks for `Client.instance` and `Server.instance`
// (and `Main`'s local and remote players) with the system clock and a real
// sleep. Tests install their own (`use`)
// to answer late or never, and to run the wait on a clock of their own.

#include <functional>

#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/StringMap.hpp"

namespace mining::network {

class Session : public rt::Object {
 public:
  RT_CLASS(Session)

  Session() = default;

  // Joined to a host (a Client runs).
  virtual bool joined();
  // Hosting (a Server runs).
  virtual bool hosting();
  // A multiplayer session runs (joined or hosting).
  virtual bool running();
  // The session's player names in its order, or null outside a session.
  virtual rt::Ref<rt::Array<rt::String>> playerNames();
  // The local player's name in the session, or null.
  virtual rt::String localName();
  // The local player object, or null.
  virtual rt::Dynamic localPlayer();
  // The remote players by name, or null.
  virtual rt::Ref<rt::DynStringMap> remotePlayers();
  // Sends an event to the host.
  virtual void sendToHost(const rt::Dynamic& event);
  // Sends an event to every joined game.
  virtual void sendToAll(const rt::Dynamic& event);
  // Runs the work posted for the main thread so far (received events).
  virtual void handleFrame();
  // Ends the joined session with the reason.
  virtual void fail(const rt::String& reason);
  // Seconds on the wait's clock.
  virtual double now();
  // Blocks the main thread for that many seconds.
  virtual void sleep(double seconds);

  // The session in use: the installed one, else the default.
  static Session& current();
  // Installs a session; null gives the default back.
  static void use(const rt::Ref<Session>& session);

 private:
  static rt::Ref<Session> installed_;
};

}  // namespace mining::network
