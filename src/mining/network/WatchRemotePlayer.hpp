#pragma once
// Carries a hit on a remote player to that player's own game: while started
// it listens for "lose_health" on the remote player and, only while the
// local-change flag (`TouchAdapter.__is_action_key`) is raised (the hit was
// dealt here), sends the hit's delta, flags, attacker, element, scaleX and
// playSFX, which the receiving game applies to its local player.
//
// Interim: a recording stand-in. Instead of a network event each hit sent is
// appended to `sent` as {delta, flags, attacker, element, scaleX, playSFX},
// oldest first; the network event comes with the session.

#include "mining/Player.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

class WatchRemotePlayer : public rt::Object {
 public:
  RT_CLASS(WatchRemotePlayer)

  explicit WatchRemotePlayer(rt::Ref<Player> player);
  explicit WatchRemotePlayer(rt::EmptyTag) {}

  rt::Ref<Player> player;
  rt::Ref<rt::DynArray> sent;

  void start();
  void stop();
  void onLoseHealth(const rt::Ref<rt::Event>& e);

 private:
  rt::Ref<rt::Function> listener_;
};

}  // namespace mining::network
