/*
 * Plays a multiplayer session from plain fields: install() hands a new object to Session::use, and
 * tests then set its mode and players directly. single, host and join rewrite only the flags and
 * the local player, so names, remote players and recorded sends carry over when a test switches
 * mode. Names stay in order of first mention unless order() replaces the list.
 */
#include "mining/npc/support/FakeSession.hpp"

#include "mining/world/Area.hpp"

namespace npctest {

rt::Ref<FakeSession> FakeSession::install() {
  auto s = rt::make<FakeSession>();
  mining::seam::Session::use(s);
  return s;
}

void FakeSession::uninstall() { mining::seam::Session::use(nullptr); }

void FakeSession::single(const rt::Dynamic& player) {
  present = false;
  isHost = false;
  local = rt::String();
  localObject = player;
}

void FakeSession::host(const std::string& name, const rt::Dynamic& player) {
  present = true;
  isHost = true;
  local = rt::String(name);
  localObject = player;
  named(name);
}

void FakeSession::join(const std::string& name, const rt::Dynamic& player) {
  present = true;
  isHost = false;
  local = rt::String(name);
  localObject = player;
  named(name);
}

// A name already listed keeps its place: after addRemote("ann") and join("bob"), a later
// host("ann") leaves the order ann, bob.
void FakeSession::named(const std::string& name) {
  const rt::String n(name);
  for (const rt::String& have : names->items())
    if (have == n) return;
  names->push(n);
}

rt::Ref<mining::world::BaseObject> FakeSession::addRemote(const std::string& name, const rt::Ref<rt::Object>& area) {
  auto body = rt::make<mining::world::BaseObject>();
  body->area = area;
  remote->set(rt::String(name), rt::Dynamic(body));
  named(name);
  return body;
}

void FakeSession::moveRemote(const std::string& name, const rt::Ref<rt::Object>& area) {
  if (auto body = remote->get(rt::String(name)).as<mining::world::BaseObject>()) body->area = area;
}

void FakeSession::removeRemote(const std::string& name) {
  const rt::String n(name);
  remote->remove(n);
  auto kept = rt::make<rt::Array<rt::String>>();
  for (const rt::String& have : names->items())
    if (have != n) kept->push(have);
  // A new array replaces the old one, so a list handed out earlier by playerNames() keeps its
  // entries.
  names = kept;
}

void FakeSession::order(std::initializer_list<const char*> list) {
  names = rt::make<rt::Array<rt::String>>();
  for (const char* n : list) names->push(rt::String(n));
}

}  // namespace npctest
