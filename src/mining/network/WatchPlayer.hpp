#pragma once
// Relays the local player's changes to the other players: while started it
// listens to the player's events and sends a change only while the
// local-change flag (`TouchAdapter.__is_action_key`) is raised, so what a
// remote player's own code changes is never echoed back. Health, stamina and
// oxygen changes are not sent while the player announces a new maximum
// (`__adjust_max`): the maximum travels with the stats.
//
// Interim: a recording stand-in. Instead of network events it appends the
// name of every event it would send to `sent` while a test has set it
// (a hosting game watches its player for the whole session, so nothing is
// kept by default); the network events come with the session.

#include <vector>

#include "mining/Player.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

class WatchPlayer : public rt::Object {
 public:
  RT_CLASS(WatchPlayer)

  explicit WatchPlayer(rt::Ref<Player> player);
  explicit WatchPlayer(rt::EmptyTag) {}

  rt::Ref<Player> player;
  // The names of the events sent, oldest first, while a test has set it.
  rt::Ref<rt::Array<rt::String>> sent;

  // Starts or stops listening to the player (each at most once in effect).
  void start();
  void stop();
  void onEvent(const rt::Ref<rt::Event>& e);

  // The player events relayed, in the order they are listened to.
  static const std::vector<rt::Atom>& watched();

 private:
  rt::Ref<rt::Function> listener_;
};

}  // namespace mining::network
