#pragma once
// The game's event-script interpreter: an event run for a player, with the
// object the script runs for as its variable "this".
//
// Construction (nodes, player, self, onComplete, vars, events): nodes is a
// script node or an iterator of nodes; a null player means the local one;
// self (when not null) is stored as "this" and the player as "player" in the
// variables (a null map becomes a new one). `__is_action_key` starts as the
// touch adapter's flag during a multiplayer session and true otherwise.
//
// Interim: the game's own commands are not built yet; the engine's event
// handler runs every node (its commands, blocks and scripts), and `events`
// is only kept.

#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::npc {

class NPCEventHandler : public orvexfl::events::EventHandler {
 public:
  RT_CLASS(NPCEventHandler)

  // ==== handler ====
  NPCEventHandler(rt::Dynamic nodes, rt::Ref<rt::Object> player, rt::Dynamic self, rt::Ref<rt::Function> onComplete,
                  rt::Ref<rt::DynStringMap> vars, rt::Dynamic events);
  explicit NPCEventHandler(rt::EmptyTag) : EventHandler(rt::EmptyTag{}) {}

  rt::Ref<rt::Object> player;
  rt::Dynamic self;
  rt::Dynamic events;
  bool __is_action_key = true;

  // Starts the handler; the result of its start (null: the run reports
  // through its callbacks).
  static rt::Dynamic runAll(const rt::Ref<NPCEventHandler>& handler);
  // ==== end handler ====

  // ==== eval ====
  // ==== end eval ====

  // ==== staging ====
  // ==== end staging ====

};

}  // namespace mining::npc
