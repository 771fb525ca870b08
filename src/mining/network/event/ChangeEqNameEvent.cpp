/*
 * Renames the item in one equipment slot of an object. execute goes from the object to its
 * equipment, then to the item in `slot`, and sets the name there; it shares these lookups with
 * ChangeEqValueEvent and the holder and player checks with ChangeEquipEvent.
 */
#include "mining/network/event/ChangeEqNameEvent.hpp"

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/network/event/ChangeEqValueEvent.hpp"
#include "mining/network/event/ChangeEquipEvent.hpp"

namespace mining::network::event {

// Only the holder is judged here; whether the slot has an item is settled in execute.
bool ChangeEqNameEvent::isValid() { return ChangeEquipEvent::isHolder(object); }

void ChangeEqNameEvent::execute(IConnection* connection) {
  // Stands ahead of the rename because nothing after it looks at the connection.
  ChangeEquipEvent::refuseForeignPlayer("ChangeEqNameEvent", object, connection);
  // A null item, or one whose own `name` is null, is left alone.
  rt::Ref<item::Item> item = ChangeEqValueEvent::itemIn(ChangeEqValueEvent::equipmentOf(object), slot);
  // setName announces only a name that differs.
  if (item && item->name) item->setName(name);
}

void ChangeEqNameEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  // Slot goes before name. Both are strings, so a different order in read would still parse but
  // swap the two.
  out->writeStr(slot);
  out->writeStr(name);
}

void ChangeEqNameEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  slot = in->readStr();
  name = in->readStr();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeEqNameEvent, "com.tamsinvoll.mining.network.event.ChangeEqNameEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ChangeEqNameEvent::__reflect(rt::ClassBuilder<ChangeEqNameEvent>& b) {
  using E = ChangeEqNameEvent;
  b.ctor<rt::Ref<mining::world::Object>, rt::String, rt::String>()
      .field("slot", &E::slot)
      .field("name", &E::name)
      .staticValue("CODE", E::CODE);
}
