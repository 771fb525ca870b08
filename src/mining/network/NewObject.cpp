/*
 * Holds back the events of a locally made object until the host answers, then either flushes them
 * under the new id or drops them along with the object.
 */
#include "mining/network/NewObject.hpp"

#include "mining/world/Area.hpp"

namespace mining::network {

NewObject::NewObject(rt::Ref<world::Object> o) : events(rt::make<QueueEvents>()) {
  object = std::move(o);
  sendEvent = rt::bind(events, &QueueEvents::sendEvent);
}

// The id is loaded before the flush because queued events read it when they are written, and given
// back only afterwards, so they still go out under it.
void NewObject::receiveId(int32_t id, const rt::Ref<rt::Function>& send) {
  stop();
  if (object) object->__loadId(id);
  if (events) events->flushEvents(send);
  if (object && !object->area.lock() && !object->parent) object->__recycleId();
  sendEvent = send;
  events = nullptr;
}

void NewObject::refuse() {
  stop();
  events = nullptr;
  sendEvent = nullptr;
  if (!object) return;
  if (rt::Ref<world::Area> area = object->getArea()) area->removeObject(object);
}

}  // namespace mining::network

RT_REGISTER(mining::network::NewObject, "com.tamsinvoll.mining.network.NewObject", mining::network::WatchObject)
void mining::network::NewObject::__reflect(rt::ClassBuilder<NewObject>& b) {
  using N = NewObject;
  b.ctor<rt::Ref<mining::world::Object>>().field("events", &N::events).method("receiveId", &N::receiveId).method("refuse", &N::refuse);
}
