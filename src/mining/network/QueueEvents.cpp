/*
 * Holds an object's events in order until a single flush hands them on and closes the queue for
 * good.
 */
#include "mining/network/QueueEvents.hpp"

namespace mining::network {

void QueueEvents::sendEvent(const rt::Ref<event::NetworkEvent>& event) {
  if (events && event) events->push(event);
}

void QueueEvents::flushEvents(const rt::Ref<rt::Function>& send) {
  // The queue is detached before the first send, so an event that `send` adds meanwhile is
  // dropped, not appended to the array being walked.
  rt::Ref<rt::Array<rt::Ref<event::NetworkEvent>>> queued = std::move(events);
  events = nullptr;
  // Without a `send` function the waiting events are discarded.
  if (!queued || !send) return;
  for (const rt::Ref<event::NetworkEvent>& e : queued->items()) (*send)(e);
}

}  // namespace mining::network

RT_REGISTER(mining::network::QueueEvents, "com.tamsinvoll.mining.network.QueueEvents", rt::Object)
void mining::network::QueueEvents::__reflect(rt::ClassBuilder<QueueEvents>& b) {
  using Q = QueueEvents;
  b.ctor<>()
      .field("events", &Q::events)
      .method("sendEvent", &Q::sendEvent)
      .method("flushEvents", &Q::flushEvents);
}
