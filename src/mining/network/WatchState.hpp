#pragma once
// Relays a game state's changes to the other players: while started it
// listens on the state for the changes others must see and hands each, as a
// StateEvent, to the session's sender (`send`, a function taking the event).
// "add_quest" without a quest, temporary variables and "state_changed" are
// not sent. A scene shown to every player ("show_scene", the pair of the
// scene and the show's name) goes out as a ShowScene about the local player. "set_time" is sent only while SEND_TIME is set and no hosted
// session runs (the session's "com.tamsinvoll.mining.network.Server"
// static "instance", reached by name, is null).
//
// Interim: the sender is a hook until the network layer's sessions exist;
// a change to relay with no sender installed throws "No network session to
// send on", so a watcher started without a session fails loudly.

#include <vector>

#include "mining/State.hpp"
#include "mining/network/event/StateEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchState : public rt::Object {
 public:
  RT_CLASS(WatchState)

  WatchState() = default;
  explicit WatchState(rt::Ref<State> state) : state(std::move(state)) {}

  rt::Ref<State> state;

  static rt::Ref<rt::Function> send;
  static bool SEND_TIME;

  void start();
  void stop();
  // The "show_scene" listener: a ShowScene for the pair (scene, show name).
  void show_scene(const rt::Ref<rt::Event>& e);
  bool running() const { return !subs_.empty(); }

 private:
  void onChange(const rt::Ref<rt::Event>& e);
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
