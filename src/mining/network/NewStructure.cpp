#include "mining/network/NewStructure.hpp"

#include "mining/structure/Structure.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/WeakRef.hpp"

#include <utility>
#include <vector>

namespace mining::network {

namespace {
// The noted costs of structures placed here and still waiting for the
// host's answer: few at a time, so a list.
struct Cost {
  rt::WeakRef<structure::Structure> structure;
  rt::Ref<rt::Function> giveBack;
};
std::vector<Cost>& costs() {
  static std::vector<Cost> list;
  return list;
}
// Takes the note of `s` out of the list (and the notes of dropped
// structures with it).
rt::Ref<rt::Function> takeCost(const rt::Ref<structure::Structure>& s) {
  rt::Ref<rt::Function> found;
  std::vector<Cost>& list = costs();
  for (size_t i = 0; i < list.size();) {
    rt::Ref<structure::Structure> held = list[i].structure.lock();
    if (held && held.get() != s.get()) {
      ++i;
      continue;
    }
    if (held) found = std::move(list[i].giveBack);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return found;
}
}  // namespace

void NewStructure::noteCost(const rt::Ref<structure::Structure>& s, rt::Ref<rt::Function> giveBack) {
  if (!s || !giveBack) return;
  takeCost(s);
  costs().push_back({rt::WeakRef<structure::Structure>(s), std::move(giveBack)});
}

bool NewStructure::giveBackCost(const rt::Ref<structure::Structure>& s) {
  if (!s) return false;
  rt::Ref<rt::Function> giveBack = takeCost(s);
  if (!giveBack) return false;
  (*giveBack)();
  return true;
}

void NewStructure::forgetCost(const rt::Ref<structure::Structure>& s) {
  if (s) takeCost(s);
}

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
  forgetCost(structure);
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
