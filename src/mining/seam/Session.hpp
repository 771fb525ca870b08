#pragma once
// What the game's lower folders (world objects, areas, structures, items,
// NPCs, enemies, renderers) ask of the multiplayer session, so that they
// need not include the joining or hosting session: whether this game is
// joined to a host or hosting, the events it sends, running the work the
// network thread posted, failing the connection, and the clock and sleep of
// a wait for the host.
//
// Who takes part, for the rules that let exactly one game run an area's
// NPCs: whether a session runs at all (`running`), the session's player
// order (`playerNames`), the local player's name and object, and the remote
// players by name (objects whose `area` is where they are).
//
// Two faces answer:
// - `live()` is the session that really runs: the network layer installs its
//   answers (`Client.instance`, `Server.instance`, `Main`'s local and remote
//   players) when its `network/SessionAnswers.cpp` is loaded (the engine
//   library is linked whole, so every program and test has them); before
//   that, no session runs (not joined, not hosting, nobody named, nothing
//   sent). Code that decides by the game's own role (`Client.instance`)
//   asks it.
// - `current()` is the one installed with `use`, else `live()`: tests
//   install their own to answer late or never, to stand in for a session
//   with players in areas, and to run the wait on a clock of their own.
//
// `now` and `sleep` are the system's steady clock and a real sleep.

#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/StringMap.hpp"

namespace mining::seam {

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

  // The running session's answers, installed by the network layer; a call
  // left null answers as no session.
  struct Answers {
    bool (*joined)();
    bool (*hosting)();
    rt::Ref<rt::Array<rt::String>> (*playerNames)();
    rt::String (*localName)();
    rt::Dynamic (*localPlayer)();
    rt::Ref<rt::DynStringMap> (*remotePlayers)();
    void (*sendToHost)(const rt::Dynamic& event);
    void (*sendToAll)(const rt::Dynamic& event);
    void (*handleFrame)();
    void (*fail)(const rt::String& reason);
  };
  static void install(const Answers& answers) noexcept { answers_ = answers; }

  // The session that runs, whatever a test installed with `use`.
  static Session& live();
  // The session in use: the installed one, else `live()`.
  static Session& current();
  // Installs a session; null gives `live()` back.
  static void use(const rt::Ref<Session>& session);

 private:
  static rt::Ref<Session> installed_;
  static constinit inline Answers answers_{};
};

}  // namespace mining::seam
