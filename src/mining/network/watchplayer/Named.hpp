#pragma once
// Network events made by class name, for the watchers that send events whose
// classes other parts of the network layer provide. A class that is not in
// the program yet, or that is not a network event yet, makes nothing: the
// caller records the event's name instead of sending it.

#include <initializer_list>
#include <string_view>

#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"

namespace mining::network::watchplayer {

// The event `com.tamsinvoll.mining.network.event.<name>` made with `args`;
// null when there is no such event class.
rt::Ref<event::NetworkEvent> namedEvent(std::string_view name, std::initializer_list<rt::Dynamic> args);

// Hands `e` to `send`; when `e` is null appends `name` to `unsent` instead.
void sendOrNote(const rt::Ref<rt::Function>& send, const rt::Ref<event::NetworkEvent>& e, std::string_view name,
                const rt::Ref<rt::Array<rt::String>>& unsent);

// Custom names compared as the item events mean them: two nulls are equal, a
// null and a string differ.
inline bool sameName(const rt::String& a, const rt::String& b) {
  return a.isNull() ? b.isNull() : !b.isNull() && a == b;
}

}  // namespace mining::network::watchplayer
