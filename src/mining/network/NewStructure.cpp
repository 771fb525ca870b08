#include "mining/network/NewStructure.hpp"

#include "mining/structure/Structure.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace mining::network {

NewStructure::NewStructure(rt::Ref<structure::Structure> s) : NewStructure(std::move(s), rt::make<QueueEvents>()) {}

NewStructure::NewStructure(rt::Ref<structure::Structure> s, rt::Ref<QueueEvents> queue)
    : WatchStructure(std::move(s), rt::bind(queue, &QueueEvents::sendEvent)), events(std::move(queue)) {
  if (structure && !structure->getArea()) {
    // Removed before its watcher existed: the removal is this game's. The
    // flag goes back to what it was on every way out.
    orvexfl::transition::ActionKeyScope acting(true);
    remove(nullptr);
  }
}

void NewStructure::receiveId(int32_t id, const rt::Ref<rt::Function>& send) {
  if (answered_) return;
  answered_ = true;
  rt::Ref<NewStructure> keep(this);
  stop();
  if ((id & 0xFFFFFF) == REFUSED_ID) {
    // The host gave no id: nothing of the structure can reach the others.
    refused_ = true;
    events = nullptr;
    sendEvent = send;
    return;
  }
  if (structure) structure->__loadId(id);
  if (events) events->flushEvents(send);
  if (structure && !structure->getArea() && structure->__id >= 0) structure->__recycleId();
  sendEvent = send;
  events = nullptr;
}

}  // namespace mining::network

RT_REGISTER(mining::network::NewStructure, "com.tamsinvoll.mining.network.NewStructure",
            mining::network::WatchStructure)
void mining::network::NewStructure::__reflect(rt::ClassBuilder<NewStructure>& b) {
  using N = NewStructure;
  b.ctor<rt::Ref<mining::structure::Structure>>()
      .field("events", &N::events)
      .method("receiveId", &N::receiveId)
      .method("answered", &N::answered)
      .method("refused", &N::refused);
}
