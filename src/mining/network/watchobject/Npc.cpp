// The object watcher's listeners on an NPC. Its moves, its showing and its
// requests to the game that runs its area ("begin_path") are raised only by
// the game responsible for them, so they are always sent; cancelling idling,
// fleeing and the talk state only while this game acts. The events are made
// by name (see WatchObject::sendNamed), so one whose class is not in the
// program yet is kept in `sentKinds`.

#include "mining/Player.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/Talking.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network {

namespace {
using orvexfl::events::ObjectEvent;
bool localAction() { return orvexfl::TouchAdapter::__is_action_key; }

}  // namespace

void WatchObject::listenNpc() {
  auto n = rt::as<npc::NPC>(object);
  if (!n) return;
  listen(object, npc::NPC::IDLE_CANCEL, &WatchObject::idle_cancel);
  listen(object, npc::NPC::MOVE_TO, &WatchObject::move_to);
  listen(object, npc::NPC::FORCE_MOVE_TO, &WatchObject::force_move_to);
  listen(n->talking, rt::Atom("updated"), &WatchObject::npc_talking);
  listen(object, npc::NPC::SHOW, &WatchObject::npc_show);
  listen(object, npc::NPC::RUN_FROM, &WatchObject::run_from);
  listen(object, npc::NPC::BEGIN_PATH, &WatchObject::begin_path);
}

void WatchObject::idle_cancel(const rt::Ref<rt::Event>& e) {
  if (localAction()) sendNamed(e, "IdleCancel", {rt::Dynamic(object), rt::Dynamic(facing(1))});
}

void WatchObject::move_to(const rt::Ref<rt::Event>& e) {
  // A move names its target tile; one without names nothing to walk to.
  rt::Ref<orvex::common::Node> to = ObjectEvent::dataOf(e).as<orvex::common::Node>();
  if (!to) return;
  sendNamed(e, "NpcMoveTo", {rt::Dynamic(object), rt::Dynamic(to)});
}

void WatchObject::force_move_to(const rt::Ref<rt::Event>& e) {
  // A forced move names its target tile; one without names nothing to walk to.
  rt::Ref<orvex::common::Node> to = ObjectEvent::dataOf(e).as<orvex::common::Node>();
  if (!to) return;
  sendNamed(e, "NpcForceMoveTo", {rt::Dynamic(object), rt::Dynamic(to)});
}

void WatchObject::npc_talking(const rt::Ref<rt::Event>& e) {
  if (!localAction()) return;
  auto n = rt::as<npc::NPC>(object);
  rt::Ref<Player> with = n && n->talking ? rt::as<Player>(n->talking->player()) : nullptr;
  sendNamed(e, "NpcTalking",
            {rt::Dynamic(object), rt::Dynamic(with), rt::Dynamic(npc::NPCEventHandler::__npc_talking_idle)});
}

void WatchObject::npc_show(const rt::Ref<rt::Event>& e) {
  auto shown = rt::as<orvexfl::events::IntEvent>(e);
  sendNamed(e, "NpcShow", {rt::Dynamic(object), rt::Dynamic(shown ? shown->value : 0)});
}

void WatchObject::run_from(const rt::Ref<rt::Event>& e) {
  if (!localAction()) return;
  auto from = ObjectEvent::dataOf(e).as<world::Object>();
  // An object without an id cannot be named to the other games.
  if (!from || from->__id == -1) return;
  sendNamed(e, "NpcRunFrom", {rt::Dynamic(object), rt::Dynamic(from)});
}

void WatchObject::begin_path(const rt::Ref<rt::Event>& e) { sendNamed(e, "NpcBeginPath", {rt::Dynamic(object)}); }

}  // namespace mining::network
