#pragma once
// Relays a game state's changes to the other players: while started it
// listens on the state for the changes others must see and hands each, as
// its network event, to the session's sender (`send`, a function taking the
// event), with the local player's session name (`user`) where an event
// names one:
//   "add_quest" (with a quest)  AddQuest(name, quest)
//   "complete_quest"            CompleteQuest(name, quest)
//   "rem_quest"                 RemoveQuest(quest)
//   "add_recipe", "first_recipe" (a pair: list name, recipe)
//                               AddRecipe / SetFirstRecipe(list name, recipe)
//   "update_flag"               UpdateFlag(key, whether the flag is set)
//   "update_var"                UpdateVar(key, stored value or 0)
//   "update_tile"               UpdateDigCount(key, stored counter or 0)
//   "update_enemy"              UpdateKillCount(key, stored counter or 0)
//   "update_string"             UpdateString(key, stored string or null)
//   "update_achievement"        UpdateAchievement(key, whether it is held)
//   "update_contact" (a pair)   UpdateContact(name, value; null once removed)
// Only changes made while a local action runs (TouchAdapter.__is_action_key)
// are sent: what a received event changes is not sent back. "add_quest"
// without a quest, temporary variables and "state_changed" are not sent; nor
// is anything while the event being handled blocks sends. A
// scene shown to every player ("show_scene", the pair of the scene and the
// show's name) goes out as a ShowScene about the local player. "set_time" (a
// TimeEvent) is listened to only while SEND_TIME is set and no hosted session
// runs, and goes out as a SetTimeEvent of its time, frames and direction.
// "request_save" (announced by a joined game's save command) goes out as a
// RequestSave whether or not a local action runs; a hosting game sends none.
//
// Interim: the sender is a hook until the network layer's sessions exist;
// a change to relay with no sender installed throws "No network session to
// send on", so a watcher started without a session fails loudly.

#include <vector>

#include "mining/State.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchState : public rt::Object {
 public:
  RT_CLASS(WatchState)

  WatchState() = default;
  explicit WatchState(rt::Ref<State> state) : state(std::move(state)) {}

  rt::Ref<State> state;
  // The local player's name in the session, which the quest events carry;
  // while null, the session's own (Session.localName).
  rt::String user;

  static rt::Ref<rt::Function> send;
  static bool SEND_TIME;

  void start();
  void stop();
  // The "show_scene" listener: a ShowScene for the pair (scene, show name).
  void show_scene(const rt::Ref<rt::Event>& e);
  // The "request_save" listener: a RequestSave, unless this game hosts.
  void request_save(const rt::Ref<rt::Event>& e);
  bool running() const { return !subs_.empty(); }

 private:
  void onChange(const rt::Ref<rt::Event>& e);
  // The event for what the state announced with e; null for what is not sent.
  rt::Ref<event::NetworkEvent> eventFor(const rt::Ref<rt::Event>& e);
  void relay(const rt::Ref<event::NetworkEvent>& out);
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
