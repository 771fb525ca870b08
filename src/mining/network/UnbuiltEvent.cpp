/*
 * Turns an event's class name and constructor values into a live event through the class registry,
 * with a stored record as the fallback. A watcher calls `sendOrKeep`, which tries `build` first
 * and then either sends the result or appends the record, so one call never does both.
 */
#include "mining/network/UnbuiltEvent.hpp"

#include <string>
#include <vector>

namespace mining::network {

rt::Ref<event::NetworkEvent> UnbuiltEvent::build(const char* kind, std::initializer_list<rt::Dynamic> values) {
  const std::string name = std::string("com.tamsinvoll.mining.network.event.") + kind;
  const rt::ClassInfo* c = rt::ClassInfo::byName(std::string_view(name));
  // A class of that name that is not a network event yet makes nothing either.
  if (!c || !event::NetworkEvent::__staticClass().isAssignableFrom(c) || !c->canCreate()) return nullptr;
  const std::vector<rt::Dynamic> args(values);
  return rt::as<event::NetworkEvent>(c->create(args));
}

void UnbuiltEvent::sendOrKeep(const rt::Ref<rt::Function>& send, const rt::Ref<rt::Array<rt::Ref<UnbuiltEvent>>>& kept,
                              const char* kind, std::initializer_list<rt::Dynamic> values) {
  if (rt::Ref<event::NetworkEvent> made = build(kind, values)) {
    // A built event is dropped when `send` is null; it does not move to `kept`, which holds only
    // what could not be made.
    if (send) (*send)(rt::Dynamic(made));
    return;
  }
  if (event::NetworkEvent::sendsBlocked() || !kept) return;
  auto list = rt::make<rt::DynArray>();
  for (const rt::Dynamic& v : values) list->push(v);
  kept->push(rt::make<UnbuiltEvent>(rt::String(kind), list));
}

}  // namespace mining::network

RT_REGISTER(mining::network::UnbuiltEvent, "com.tamsinvoll.mining.network.UnbuiltEvent", rt::Object)
void mining::network::UnbuiltEvent::__reflect(rt::ClassBuilder<UnbuiltEvent>& b) {
  using U = UnbuiltEvent;
  b.ctor<>().field("kind", &U::kind).field("values", &U::values);
}
