#pragma once
// A multiplayer session without sockets for tests: whether a session runs
// (and whether this game hosts or joined), the player names in session
// order, the local player's name and object, and remote players standing in
// areas. Install it with `FakeSession::install()` (it becomes
// `Session::current()`); `uninstall()` (or the guard's end) puts the
// default back.
//
//   auto s = npctest::FakeSession::install();
//   s->join("bob", player);                 // joined game, local player "bob"
//   s->addRemote("ann", area);              // "ann" stands in area, first in order
//   s->order({"ann", "bob"});
//
// Remote players are plain world objects whose `area` is set (they are not
// added to the area's object list, as remote players are not either); move
// one with `moveRemote`. What the game sends is recorded in `toHost` and
// `toAll`.

#include <initializer_list>
#include <string>

#include "mining/seam/Session.hpp"
#include "mining/world/BaseObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"

namespace npctest {

class FakeSession : public mining::seam::Session {
 public:
  // A running session?  Hosting (Server) or joined (Client)?
  bool present = false;
  bool isHost = false;
  // Session order of all player names (local included).
  rt::Ref<rt::Array<rt::String>> names = rt::make<rt::Array<rt::String>>();
  rt::String local;
  rt::Dynamic localObject;
  rt::Ref<rt::DynStringMap> remote = rt::make<rt::DynStringMap>();
  // What was sent.
  rt::Ref<rt::Array<rt::Dynamic>> toHost = rt::make<rt::Array<rt::Dynamic>>();
  rt::Ref<rt::Array<rt::Dynamic>> toAll = rt::make<rt::Array<rt::Dynamic>>();

  // Makes a fake session the current one (single player until told otherwise).
  static rt::Ref<FakeSession> install();
  // Puts the default session back.
  static void uninstall();

  // No session: a single-player game with that local player (may be null).
  void single(const rt::Dynamic& player);
  // A hosting game whose local player is `name`.
  void host(const std::string& name, const rt::Dynamic& player);
  // A joined game whose local player is `name`.
  void join(const std::string& name, const rt::Dynamic& player);
  // A remote player `name` standing in `area` (null: nowhere); appended to
  // the order unless named already. Returns its object.
  rt::Ref<mining::world::BaseObject> addRemote(const std::string& name, const rt::Ref<rt::Object>& area);
  // Moves a remote player to another area (null: nowhere).
  void moveRemote(const std::string& name, const rt::Ref<rt::Object>& area);
  // Drops a remote player (it leaves the session's order too).
  void removeRemote(const std::string& name);
  // Replaces the session order.
  void order(std::initializer_list<const char*> order);

  bool joined() override { return present && !isHost; }
  bool hosting() override { return present && isHost; }
  bool running() override { return present; }
  rt::Ref<rt::Array<rt::String>> playerNames() override { return present ? names : nullptr; }
  rt::String localName() override { return present ? local : rt::String(); }
  rt::Dynamic localPlayer() override { return localObject; }
  rt::Ref<rt::DynStringMap> remotePlayers() override { return remote; }
  void sendToHost(const rt::Dynamic& event) override { toHost->push(event); }
  void sendToAll(const rt::Dynamic& event) override { toAll->push(event); }
  void handleFrame() override {}
  void fail(const rt::String&) override { present = false; }

 private:
  void named(const std::string& name);
};

// Installs a fake session for a scope.
struct FakeSessionScope {
  rt::Ref<FakeSession> session = FakeSession::install();
  ~FakeSessionScope() { FakeSession::uninstall(); }
  FakeSession* operator->() const { return session.get(); }
};

}  // namespace npctest
