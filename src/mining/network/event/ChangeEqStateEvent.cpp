/*
 * Carries the state number of one equipment slot and sets it on the receiver's copy of the holder.
 * The body has no field markers, so read must take header, slot and state in the order write puts
 * them. The holder test, the sender check and the equipment lookup come from ChangeEquipEvent and
 * ChangeEqValueEvent, which keeps this event in line with them on who may wear equipment.
 */
#include "mining/network/event/ChangeEqStateEvent.hpp"

#include <string>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/network/event/ChangeEqValueEvent.hpp"
#include "mining/network/event/ChangeEquipEvent.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

bool ChangeEqStateEvent::isValid() { return ChangeEquipEvent::isHolder(object); }

void ChangeEqStateEvent::execute(IConnection* connection) {
  // Comes before the lookup, so a refused event throws while the copy is still untouched.
  ChangeEquipEvent::refuseForeignPlayer("ChangeEqStateEvent", object, connection);
  rt::Ref<item::EquipmentSlots> equipment = ChangeEqValueEvent::equipmentOf(object);
  // An object without equipment ends in the same error as an unknown slot, since both leave the
  // cell null.
  rt::Ref<item::EquipmentSlots::Cell> holder = equipment ? equipment->getState(slot) : nullptr;
  if (!holder)
    rt::throwString("ChangeEqStateEvent: no state for slot " + (slot.isNull() ? std::string("null") : "'" + slot.std() + "'"));
  // An equal state announces nothing.
  holder->set(rt::Dynamic(state));
}

void ChangeEqStateEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeStr(slot);
  out->writeByte(state & 0xFF);
}

void ChangeEqStateEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  slot = in->readStr();
  state = in->readByte();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeEqStateEvent, "com.tamsinvoll.mining.network.event.ChangeEqStateEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ChangeEqStateEvent::__reflect(rt::ClassBuilder<ChangeEqStateEvent>& b) {
  using E = ChangeEqStateEvent;
  b.ctor<rt::Ref<mining::world::Object>, rt::String, int32_t>()
      .field("slot", &E::slot)
      .field("state", &E::state)
      .staticValue("CODE", E::CODE);
}
