/*
 * Lets an NPC's job on another game make the same move towards a tile. The sender's node is
 * reduced to its tile and one flag, `read` builds a new node from them, and `execute` places the
 * NPC and hands that node to its job.
 */
#include "mining/network/event/NpcMoveTo.hpp"

#include "mining/Player.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/Talking.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

NpcMoveTo::NpcMoveTo(rt::Ref<world::Object> object, rt::Ref<orvex::common::Node> node)
    : ObjectNetworkEvent(std::move(object)), to(std::move(node)) {
  if (!to) rt::throwString(rt::kNullObjectReference);
  // Read from the member, since the parameter `object` was moved into the base and hides it.
  fromX = this->object->xPos;
  fromY = this->object->yTile;
}

bool NpcMoveTo::isValid() { return rt::as<npc::NPC>(object) != nullptr; }

void NpcMoveTo::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  // An event made empty has no target until `read` sets one. The test comes before the header, so
  // a failure leaves no partial body in the output.
  if (!to) rt::throwString(rt::kNullObjectReference);
  writeHeader(out);
  out->writeInt32(fromX);
  out->writeInt32(fromY);
  out->writeInt16(to->x);
  out->writeInt16(to->y);
  // Says only whether a parent exists, not which node it is.
  out->writeByte(to->parent ? 1 : 0);
}

void NpcMoveTo::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  fromX = in->readInt32();
  fromY = in->readInt32();
  const int32_t x = in->readInt16();
  const int32_t y = in->readInt16();
  const int32_t flag = in->readByte();
  to = rt::make<orvex::common::Node>(x, y);
  // A flag of 0, 2 or anything else but 1 leaves `parent` unset.
  if (flag == 1) to->parent = to;
}

void NpcMoveTo::execute(IConnection*) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(object);
  if (!n) return;
  n->onCancel();
  n->setPosition(fromX, fromY);
  // The NPC has already been placed by now; talking with a player only stops the walk.
  if (n->talking && rt::as<Player>(n->talking->player())) return;
  auto job = rt::as<npc::DefaultNPCIdle>(n->idle);
  rt::Ref<npc::NPCRenderer> r = rt::as<npc::NPCRenderer>(n->renderer);
  // An NPC whose job is not a `DefaultNPCIdle` is placed but not walked.
  if (!job || !r || !to) return;
  job->moveTo(r, to, false);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NpcMoveTo, "com.tamsinvoll.mining.network.event.NpcMoveTo",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::NpcMoveTo::__reflect(rt::ClassBuilder<NpcMoveTo>& b) {
  using E = mining::network::event::NpcMoveTo;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<orvex::common::Node>>()
      .field("fromX", &E::fromX)
      .field("fromY", &E::fromY)
      .field("to", &E::to)
      .staticValue("CODE", E::CODE);
}
