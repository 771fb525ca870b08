/*
 * Passes on that an NPC should flee and from which object. The object travels as an id; `read`
 * looks it up, `isValid` refuses the event when that fails, and `execute` hands the result to the
 * NPC's job.
 */
#include "mining/network/event/NpcRunFrom.hpp"

#include "mining/npc/NPC.hpp"
#include "mining/npc/Wander.hpp"

namespace mining::network::event {

bool NpcRunFrom::isValid() { return rt::as<npc::NPC>(object) != nullptr && from != nullptr; }

void NpcRunFrom::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  // A resolved `from` takes precedence over the stored id. With neither, the initial -1 masks to
  // 0xFFFFFF.
  writeHeader(out);
  // An object without an id (or none) goes out as 0xFFFFFF, which names nothing.
  out->writeUInt24((from ? from->__id : __from_id) & 0xFFFFFF);
}

void NpcRunFrom::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  // The raw id is kept beside the lookup result, so `write` can still send it when `from` is null.
  __from_id = in->readUInt24();
  from = world::Object::getById(__from_id);
}

void NpcRunFrom::execute(IConnection*) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(object);
  if (!n) return;
  if (rt::Ref<npc::Wander> job = rt::as<npc::Wander>(n->idle)) job->runFrom(from);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::NpcRunFrom, "com.tamsinvoll.mining.network.event.NpcRunFrom",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::NpcRunFrom::__reflect(rt::ClassBuilder<NpcRunFrom>& b) {
  using E = mining::network::event::NpcRunFrom;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::world::Object>>()
      .field("from", &E::from)
      .field("__from_id", &E::__from_id)
      .staticValue("CODE", E::CODE);
}
