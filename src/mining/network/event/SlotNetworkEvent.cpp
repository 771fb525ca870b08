/*
 * Gives slot events their shared header: the structure's part comes first, then the slot index,
 * and reading turns both back into a slot of the local structure. Derived events call these
 * methods before handling their own fields.
 */
#include "mining/network/event/SlotNetworkEvent.hpp"

#include "mining/structure/Slot.hpp"
#include "mining/structure/SlotList.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

SlotNetworkEvent::SlotNetworkEvent(rt::Ref<structure::Structure> s, rt::Ref<structure::Slot> slot, int32_t index)
    : StructureNetworkEvent(std::move(s)), slot(std::move(slot)), index(index) {}

// An index above 255 would name a different slot on arrival: 300 is sent as 44.
void SlotNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  // The index travels as its low 8 bits.
  out->writeByte(index & 0xFF);
}

void SlotNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  index = in->readByte();
  // Cleared first so that an event read again cannot keep its earlier slot when the new structure
  // is null or has no slot list.
  slot = nullptr;
  if (auto* list = dynamic_cast<structure::SlotList*>(structure.get())) slot = list->getSlot(index);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SlotNetworkEvent, "com.tamsinvoll.mining.network.event.SlotNetworkEvent",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::SlotNetworkEvent::__reflect(rt::ClassBuilder<SlotNetworkEvent>& b) {
  using E = SlotNetworkEvent;
  b.ctor<>().field("slot", &E::slot).field("index", &E::index);
}
