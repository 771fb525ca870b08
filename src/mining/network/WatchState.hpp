#pragma once
// Relays the shared game state's changes to the other players: it listens on
// the local player's state and hands each change, as its network event, to
// the session's send operation (`sendEvent`, a function taking one network
// event), with the local player's session name (`user`) where an event names
// a player:
//   "add_quest" (with a quest)  AddQuest(user, quest)
//   "rem_quest"                 RemoveQuest(quest)
//   "complete_quest"            CompleteQuest(user, quest)
//   "update_flag"               UpdateFlag(key, whether the flag is set)
//   "update_var"                UpdateVar(key, stored value or 0)
//   "update_tile"               UpdateDigCount(key, stored counter or 0)
//   "update_enemy"              UpdateKillCount(key, stored counter or 0)
//   "update_string"             UpdateString(key, stored string or null)
//   "update_achievement"        UpdateAchievement(key, whether it is held)
//   "update_contact" (a pair)   UpdateContact(name, value)
//   "add_recipe", "first_recipe" (a pair: list name, recipe)
//                               AddRecipe / SetFirstRecipe(list name, recipe)
//   "show_scene" (a pair: scene, show name)
//                               ShowScene(user, scene, show name)
//   "set_time" (a TimeEvent)    SetTimeEvent(time, frames, forwards)
//   "request_save"              RequestSave
// Values are read from the state after the change, never taken as a
// difference. Only changes made while this game acts
// (`TouchAdapter.__is_action_key`) are sent, so what a received event
// changes is not sent back; "request_save" is sent whatever the flag says.
// Code that changes the state for the local player off input raises the
// flag itself (a trigger of the local player that no received event fired,
// a delayed call made while this game acted), so those changes go out too.
// A hosting game (`Server.instance` set) sends neither "set_time" nor
// "request_save": it keeps the clock and saves for itself. A pair without a
// scene shows nothing and sends nothing; a pair is required for the pair
// events. Nothing is queued: each event goes to `sendEvent` at once.

#include <vector>

#include "mining/State.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchState : public rt::Object {
 public:
  RT_CLASS(WatchState)

  explicit WatchState(rt::EmptyTag) {}
  // Watches `state` (never null) for `user` through `send` (never null),
  // and starts.
  WatchState(rt::String user, rt::Ref<State> state, rt::Ref<rt::Function> send);

  rt::String user;
  rt::Ref<State> state;
  rt::Ref<rt::Function> sendEvent;

  // Adds the fifteen listeners; does nothing while started.
  void start();
  // Removes them; a second stop is harmless. Sends nothing.
  void stop();
  bool running() const { return !subs_.empty(); }

  void add_quest(const rt::Ref<rt::Event>& e);
  void rem_quest(const rt::Ref<rt::Event>& e);
  void complete_quest(const rt::Ref<rt::Event>& e);
  void update_flag(const rt::Ref<rt::Event>& e);
  void update_var(const rt::Ref<rt::Event>& e);
  void update_dig_count(const rt::Ref<rt::Event>& e);
  void update_kill_count(const rt::Ref<rt::Event>& e);
  void update_string(const rt::Ref<rt::Event>& e);
  void update_achievement(const rt::Ref<rt::Event>& e);
  void update_contact(const rt::Ref<rt::Event>& e);
  void add_recipe(const rt::Ref<rt::Event>& e);
  void first_recipe(const rt::Ref<rt::Event>& e);
  void show_scene(const rt::Ref<rt::Event>& e);
  void set_time(const rt::Ref<rt::Event>& e);
  void request_save(const rt::Ref<rt::Event>& e);

 private:
  void send(const rt::Ref<event::NetworkEvent>& e);
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
