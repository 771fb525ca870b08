/*
 * Sends a dragon's attack set number as one signed byte after the object header and hands it to
 * the dragon on replay.
 */
#include "mining/network/event/DragonAttacks.hpp"

#include "mining/enemy/Dragon.hpp"

namespace mining::network::event {

bool DragonAttacks::isValid() { return rt::as<enemy::Dragon>(object) != nullptr; }

void DragonAttacks::execute(IConnection*) {
  // The cast also yields null for an unresolved object, so the replay then does nothing.
  if (auto dragon = rt::as<enemy::Dragon>(object)) dragon->__setAttacks(attacks);
}

void DragonAttacks::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  writeHeader(out);
  // Signed, so the default of -1 survives the trip; the reader must use the signed call too.
  out->writeInt8(attacks);
}

void DragonAttacks::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  readHeader(in);
  attacks = in->readInt8();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::DragonAttacks, "com.tamsinvoll.mining.network.event.DragonAttacks",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::DragonAttacks::__reflect(rt::ClassBuilder<DragonAttacks>& b) {
  b.ctor<>().field("attacks", &DragonAttacks::attacks).staticValue("CODE", DragonAttacks::CODE);
}
