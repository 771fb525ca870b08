/*
 * Makes an NPC's job take its next idle step on a game that has a player in the NPC's area.
 * `isValid` accepts any NPC, and `execute` sorts out whether this game can act on it.
 */
#include "mining/network/event/NpcBeginPath.hpp"

#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCIdle.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/world/Area.hpp"

namespace mining::network::event {

bool NpcBeginPath::isValid() { return rt::as<npc::NPC>(object) != nullptr; }

void NpcBeginPath::execute(IConnection*) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(object);
  if (!n) return;
  rt::Ref<world::Area> area = n->getArea();
  rt::Ref<npc::NPCRenderer> r = rt::as<npc::NPCRenderer>(n->renderer);
  npc::NPCIdle* job = n->job();
  if (!area || !area->isActivePlayer() || !r || !job) return;
  // `job` is a raw pointer, so this reference keeps the idle object alive even if the step
  // replaces `n->idle`.
  rt::Ref<rt::Object> keepJob = n->idle;
  // Other kinds of job have no path to drop here and just take the step.
  if (auto path = rt::as<npc::DefaultNPCIdle>(n->idle)) path->path = nullptr;
  job->handleIdle(r);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NpcBeginPath, "com.tamsinvoll.mining.network.event.NpcBeginPath",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::NpcBeginPath::__reflect(rt::ClassBuilder<NpcBeginPath>& b) {
  b.ctor<rt::Ref<mining::world::Object>>().staticValue("CODE", NpcBeginPath::CODE);
}
