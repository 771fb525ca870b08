#pragma once
// The network events of an object that is still waiting for its id from the
// host, in the order they were built. `sendEvent` serves as a watcher's send
// function: it appends while the queue is open and drops the event once the
// queue has been flushed. `flushEvents(send)` hands every queued event to
// `send`, oldest first, and closes the queue. Nothing limits how many events
// wait: they wait as long as the host takes to answer.

#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

class QueueEvents : public rt::Object {
 public:
  RT_CLASS(QueueEvents)

  QueueEvents() = default;

  // The waiting events, oldest first; null once flushed.
  rt::Ref<rt::Array<rt::Ref<event::NetworkEvent>>> events = rt::make<rt::Array<rt::Ref<event::NetworkEvent>>>();

  void sendEvent(const rt::Ref<event::NetworkEvent>& event);
  // Sends every queued event through `send`, oldest first, then closes the
  // queue. An event that `send` refuses (throws) stops the flush with that
  // error; the queue is closed all the same, so nothing is sent twice.
  void flushEvents(const rt::Ref<rt::Function>& send);
  bool flushed() const { return !events; }
};

}  // namespace mining::network
