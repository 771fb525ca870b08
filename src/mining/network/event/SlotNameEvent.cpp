/*
 * Sends an item's custom name behind the slot header and applies it to whatever item the receiving
 * slot holds. The base class resolves the slot during reading, so execution needs only the slot
 * and the name.
 */
#include "mining/network/event/SlotNameEvent.hpp"

#include "mining/item/Item.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

void SlotNameEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  SlotNetworkEvent::write(out, users);
  out->writeStr(name);
}

void SlotNameEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  // The header must be read first, since the name follows it in the stream.
  SlotNetworkEvent::read(in, users);
  name = in->readStr();
}

void SlotNameEvent::execute(IConnection*) {
  if (!slot) return;
  // The item is looked up at execution, not at reading, so the name goes to the item present then;
  // one without a name object is skipped.
  rt::Ref<item::Item> held = slot->getItem(rt::Dynamic());
  // setName leaves an equal name alone and announces a different one.
  if (held && held->name) held->setName(name);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SlotNameEvent, "com.tamsinvoll.mining.network.event.SlotNameEvent",
            mining::network::event::SlotNetworkEvent)
void mining::network::event::SlotNameEvent::__reflect(rt::ClassBuilder<SlotNameEvent>& b) {
  using E = SlotNameEvent;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::structure::Slot>, int32_t, rt::String>()
      .field("name", &E::name)
      .staticValue("CODE", E::CODE);
}
