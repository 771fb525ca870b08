#pragma once
// One change of a player's game state as it travels between games: the
// codes 27 to 38 (add quest, remove quest, complete quest, update flag,
// update variable, update dig count, update kill count, update string,
// update achievement, update contact, add recipe, set first recipe) and 105
// (set time). `fromStateEvent` builds one from an event a state dispatched;
// `apply` makes the same change on the receiving side's state.
//
// Wire form (little-endian): u8 code, then the key (string record), then per
// code: 30, 35 u8 0/1; 31-33 i32; 34 a string; 36 u8 removed and a string;
// 37, 38 the recipe id; 105 f64 time, i32 frames, u8 forwards (no key).
//
// Interim: one class for all codes; the per-code classes, the session's
// code registry and the sending come with the network layer.

#include <cstdint>

#include "mining/State.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network::event {

class StateEvent : public rt::Object {
 public:
  RT_CLASS(StateEvent)

  static constexpr int32_t ADD_QUEST = 27;
  static constexpr int32_t REMOVE_QUEST = 28;
  static constexpr int32_t COMPLETE_QUEST = 29;
  static constexpr int32_t UPDATE_FLAG = 30;
  static constexpr int32_t UPDATE_VAR = 31;
  static constexpr int32_t UPDATE_DIG_COUNT = 32;
  static constexpr int32_t UPDATE_KILL_COUNT = 33;
  static constexpr int32_t UPDATE_STRING = 34;
  static constexpr int32_t UPDATE_ACHIEVEMENT = 35;
  static constexpr int32_t UPDATE_CONTACT = 36;
  static constexpr int32_t ADD_RECIPE = 37;
  static constexpr int32_t SET_FIRST_RECIPE = 38;
  static constexpr int32_t SET_TIME = 105;

  StateEvent() = default;
  StateEvent(int32_t code, rt::String key) : code(code), key(std::move(key)) {}

  int32_t code = 0;
  rt::String key;
  int32_t number = 0;     // flag and achievement 0/1, counters and variables
  rt::String text;        // text value, contact value, recipe id
  bool removed = false;   // a contact taken away
  double time = 0;        // set time
  bool forwards = true;   // set time

  // The event for what `state` announced with e; null for what is not sent
  // ("add_quest" without a quest, temporary variables, "state_changed").
  static rt::Ref<StateEvent> fromStateEvent(const rt::Ref<State>& state, const rt::Ref<rt::Event>& e);
  void write(const rt::Ref<rt::io::Output>& out);
  // Throws "Unknown state event code: " + code for another code.
  static rt::Ref<StateEvent> read(const rt::Ref<rt::io::Input>& in);
  // Makes the change on state (set time: the game shell's __setGameTime,
  // reached by name).
  void apply(const rt::Ref<State>& state);
};

}  // namespace mining::network::event
