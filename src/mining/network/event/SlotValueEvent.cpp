/*
 * Sends an item's number behind the slot header and sets it on the item in the receiving slot. The
 * event names no item, so the value lands on whichever one the slot holds at execution.
 */
#include "mining/network/event/SlotValueEvent.hpp"

#include "mining/item/Item.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

void SlotValueEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  SlotNetworkEvent::write(out, users);
  WireU16::write(out, value, "SlotValueEvent", "value");
}

void SlotValueEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  SlotNetworkEvent::read(in, users);
  // The unsigned 16-bit read yields 0 to 65535, never a negative value.
  value = in->readUInt16();
}

void SlotValueEvent::execute(IConnection*) {
  if (!slot) return;
  rt::Ref<item::Item> held = slot->getItem(rt::Dynamic());
  // An equal value is skipped, so a repeated event does not call `setValue` again: an item at 12
  // that receives 12 is left alone.
  if (held && held->value != value) held->setValue(value);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SlotValueEvent, "com.tamsinvoll.mining.network.event.SlotValueEvent",
            mining::network::event::SlotNetworkEvent)
void mining::network::event::SlotValueEvent::__reflect(rt::ClassBuilder<SlotValueEvent>& b) {
  using E = SlotValueEvent;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::structure::Slot>, int32_t, int32_t>()
      .field("value", &E::value)
      .staticValue("CODE", E::CODE);
}
