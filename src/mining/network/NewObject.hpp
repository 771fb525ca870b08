#pragma once
// The watcher of a world object that a joined game made itself and that is
// still waiting for its id from the host. Every object event carries the
// object's id, so until the id arrives the watcher's events are queued
// (`events`) instead of sent; events built meanwhile keep the id -1 and take
// the object's id when they are written.
//
// `receiveId(id, send)`, once, with the host's id and the connection's real
// send: the watcher stops, the object is registered under the id (announced
// with "add_object"), the queued events go to `send` in the order they were
// built, and an object that has left the world in the meantime (neither an
// area nor a parent) gives its id back at once ("rem_object"). From then on
// the watcher sends through `send`.
//
// `refuse()`, when the host refused the object (it answered 0xFFFFFF): the
// watcher stops, the queued events are dropped unsent and the object leaves
// its area, since no game but this one would know it.

#include "mining/network/QueueEvents.hpp"
#include "mining/network/WatchObject.hpp"

namespace mining::network {

class NewObject : public WatchObject {
 public:
  RT_CLASS(NewObject)

  NewObject() = default;
  // Queues what the watcher builds; `start` it as any watcher.
  explicit NewObject(rt::Ref<world::Object> object);

  // The events waiting for the id; null once they have been sent.
  rt::Ref<QueueEvents> events;

  void receiveId(int32_t id, const rt::Ref<rt::Function>& send);
  void refuse();
};

}  // namespace mining::network
