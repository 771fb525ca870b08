/*
 * Gives crop events their shared header and turns it back into a growth slot. Subclasses call this
 * write and read first, then handle their own fields.
 */
#include "mining/network/event/CropNetworkEvent.hpp"

#include "mining/item/CropSlot.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

CropNetworkEvent::CropNetworkEvent(rt::Ref<structure::Structure> s, rt::Ref<item::CropSlot> slot, int32_t index)
    : StructureNetworkEvent(std::move(s)), slot(std::move(slot)), index(index) {}

void CropNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  // The slot itself is not sent; the index must therefore mean the same slot in both games' farms.
  out->writeByte(index);
}

void CropNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  index = in->readByte();
  // Reset so that a reused event cannot keep an earlier slot when the farm is not found.
  slot = nullptr;
  // Needs the structure that the base read has just resolved.
  if (auto* farm = structure::FarmBaseInterface::of(structure.get())) slot = farm->getSlot(index);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::CropNetworkEvent, "com.tamsinvoll.mining.network.event.CropNetworkEvent",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::CropNetworkEvent::__reflect(rt::ClassBuilder<CropNetworkEvent>& b) {
  using E = CropNetworkEvent;
  b.ctor<>().field("slot", &E::slot).field("index", &E::index);
}
