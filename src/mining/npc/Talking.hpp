#pragma once
// The observable talk state of one NPC: its value is the Player the NPC
// talks with, or null. Every change dispatches "updated" (the replication
// watcher turns it into the NPC talking event, so every game sees the NPC
// as busy). While a player is the value, the state listens to that
// player's `paused` observable and to its "disconnect" event: a player that
// leaves its paused state or leaves the game ends the talk (`NPC.endTalk`).
// Setting the value it already has does nothing.
//
// The NPC owns its state; the state holds the NPC weakly ("npc" by name).

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::npc {

class NPC;

class Talking : public orvex::common::mutables::Mutable {
 public:
  RT_CLASS(Talking)

  // The talk state of `npc`, talking with nobody.
  explicit Talking(const rt::Ref<NPC>& npc);
  explicit Talking(rt::EmptyTag) {}

  // The NPC whose state this is (held weakly).
  rt::WeakRef<NPC> npc;
  rt::Ref<NPC> get_npc() const;
  void set_npc(const rt::Ref<NPC>& n);

  // A Player becomes the value (anything else counts as null); the player
  // listeners move from the previous player to the new one.
  void set(const rt::Dynamic& v) override;

  // Listener of the talking player's `paused`: ends the talk once the
  // player is no longer paused.
  void paused(const rt::Dynamic& event = rt::Dynamic());
  // Listener of the talking player's "disconnect": ends the talk.
  void disconnect(const rt::Dynamic& event = rt::Dynamic());

  // The player talked with, or null.
  rt::Ref<rt::Object> player();

  // The event a player dispatches when it leaves the game.
  static inline const rt::Atom DISCONNECT{"disconnect"};

 private:
  rt::Subscription paused_;
  rt::Subscription disconnect_;
};

}  // namespace mining::npc
