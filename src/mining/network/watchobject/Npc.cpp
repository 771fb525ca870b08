// The object watcher's listeners on an NPC. The moves and the showing come
// from the game that runs the NPC's area, and "begin_path" is the request of
// a game that does not run it to the one that does: those are always sent
// (nothing while a replayed event that blocks sends runs). Cancelling,
// fleeing, played animations and the talk state are sent while this game acts.

#include "mining/network/WatchObject.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/Talking.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::network {

void WatchObject::listenNpc() {
  auto n = rt::as<npc::NPC>(object);
  if (!n) return;
  for (const rt::Atom& type : {npc::NPC::MOVE_TO, npc::NPC::FORCE_MOVE_TO, npc::NPC::SHOW, npc::NPC::BEGIN_PATH})
    listen(object, type.str().c_str(), &WatchObject::onNpcAlways);
  for (const rt::Atom& type : {npc::NPC::IDLE_CANCEL, npc::NPC::RUN_FROM, npc::NPC::PLAY})
    listen(object, type.str().c_str(), &WatchObject::onNpcAction);
  if (n->talking) listen(n->talking, "updated", &WatchObject::onNpcTalking);
}

void WatchObject::onNpcAlways(const rt::Ref<rt::Event>& e) {
  if (maySend(e, true)) sentKinds->push(e->type.str());
}

void WatchObject::onNpcAction(const rt::Ref<rt::Event>& e) {
  if (maySend(e, false)) sentKinds->push(e->type.str());
}

void WatchObject::onNpcTalking(const rt::Ref<rt::Event>&) {
  if (!event::NetworkEvent::sendsBlocked() && orvexfl::TouchAdapter::__is_action_key)
    sentKinds->push(rt::String("talking"));
  else
    kept->push(rt::String("talking"));
}

}  // namespace mining::network
