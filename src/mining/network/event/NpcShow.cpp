/*
 * Fades an NPC's sprite in or out on the receiving game, with `alpha` as the value the fade ends
 * at.
 */
#include "mining/network/event/NpcShow.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/npc/NPC.hpp"

namespace mining::network::event {

bool NpcShow::isValid() { return rt::as<npc::NPC>(object) != nullptr; }

void NpcShow::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  // Only the low byte is sent, so 256 would arrive as 0.
  out->writeByte(alpha & 0xFF);
}

void NpcShow::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  alpha = in->readByte();
}

void NpcShow::execute(IConnection*) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(object);
  if (!n) return;
  // The step is cancelled even when the NPC has no renderer to fade.
  n->onCancel();
  if (rt::Ref<lerps::LerpSpriteBase> r = n->renderer) {
    // Starts at the opposite end so the whole fade is seen: `alpha` 1 runs from 0 to 1, `alpha` 0
    // from 1 to 0.
    r->set_alpha(alpha == 1 ? 0 : 1);
    r->lerp(rt::make<lerps::AlphaKeyframe>(alpha), FADE_FRAMES, nullptr);
  }
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NpcShow, "com.tamsinvoll.mining.network.event.NpcShow",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::NpcShow::__reflect(rt::ClassBuilder<NpcShow>& b) {
  using E = mining::network::event::NpcShow;
  b.ctor<rt::Ref<mining::world::Object>, int32_t>().field("alpha", &E::alpha).staticValue("CODE", E::CODE);
}
