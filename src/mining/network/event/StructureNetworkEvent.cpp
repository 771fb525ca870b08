/*
 * Gives structure events their common header, the structure's id. The sender takes the id from its
 * structure, at the latest in `write`, and the receiver turns it back into its own structure in
 * `read`.
 */
#include "mining/network/event/StructureNetworkEvent.hpp"

#include "mining/structure/Structure.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

StructureNetworkEvent::StructureNetworkEvent(rt::Ref<structure::Structure> s) : structure(std::move(s)) {
  // Checked first, because the next line reads the id through the pointer.
  if (!structure) rt::throwString(rt::kNullObjectReference);
  __id = structure->__id;
}

void StructureNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  if (__id == -1 && structure) __id = structure->__id;
  out->writeUInt24(__id & 0xFFFFFF);
}

void StructureNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  __id = in->readUInt24();
  // A failed lookup leaves `structure` null, and `isValid` then reports false.
  structure = structure::Structure::getById(__id);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::StructureNetworkEvent,
            "com.tamsinvoll.mining.network.event.StructureNetworkEvent", mining::network::event::NetworkEvent)
void mining::network::event::StructureNetworkEvent::__reflect(rt::ClassBuilder<StructureNetworkEvent>& b) {
  using E = StructureNetworkEvent;
  b.ctor<>().field("structure", &E::structure).field("__id", &E::__id);
}
