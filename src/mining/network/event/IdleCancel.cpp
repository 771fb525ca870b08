/*
 * Sends an NPC's facing with the cancel, so the receiver turns the sprite before it stops the
 * step.
 */
#include "mining/network/event/IdleCancel.hpp"

#include "mining/npc/NPC.hpp"

namespace mining::network::event {

bool IdleCancel::isValid() { return rt::as<npc::NPC>(object) != nullptr; }

void IdleCancel::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  out->writeInt8(facing);
}

void IdleCancel::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  facing = in->readInt8();
}

void IdleCancel::execute(IConnection*) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(object);
  if (!n) return;
  if (rt::Ref<lerps::LerpSpriteBase> r = n->renderer) {
    // The size comes from scaleY and only the sign from facing: a scaleY of 2 with facing -1 gives
    // a scaleX of -2, and facing 0 gives 0.
    r->set_scaleX(r->get_scaleY() * facing);
    n->onFlip();
  }
  // Runs outside the sprite check, so an NPC without a renderer is still cancelled.
  n->onCancel();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::IdleCancel, "com.tamsinvoll.mining.network.event.IdleCancel",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::IdleCancel::__reflect(rt::ClassBuilder<IdleCancel>& b) {
  using E = mining::network::event::IdleCancel;
  b.ctor<rt::Ref<mining::world::Object>, int32_t>().field("facing", &E::facing).staticValue("CODE", E::CODE);
}
