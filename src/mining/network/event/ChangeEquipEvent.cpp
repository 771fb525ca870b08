/*
 * Replaces the item in a slot of the receiver's copy, and holds two checks that other equipment
 * events use as well, isHolder and refuseForeignPlayer. The item is rebuilt from definition id,
 * value and name, so the two games never share an item object. read records an id it cannot
 * resolve in unknownItem and isValid turns that into a refusal, so validity has to be asked after
 * read and before execute.
 */
#include "mining/network/event/ChangeEquipEvent.hpp"

#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/ChangeEqValueEvent.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

bool ChangeEquipEvent::isHolder(const rt::Ref<world::Object>& object) {
  if (!object) return false;
  return dynamic_cast<mining::Player*>(object.get()) || dynamic_cast<world::vehicle::Vehicle*>(object.get()) ||
         dynamic_cast<world::IEquippable*>(object.get());
}

void ChangeEquipEvent::refuseForeignPlayer(const char* event, const rt::Ref<world::Object>& holder,
                                           IConnection* connection) {
  // A null holder passes too, because the cast of a null pointer is null.
  if (!connection || !dynamic_cast<mining::Player*>(holder.get())) return;
  const rt::String from = connection->fromUser();
  if (from.isNull()) return;
  rt::Ref<Main> app = Main::running();
  // The test is for the same object, not for an equal name. Without a running Main or its
  // remotePlayers, own is false and the event is refused.
  const bool own = app && app->remotePlayers && app->remotePlayers->get(from).object() == holder.get();
  if (!own) rt::throwString(std::string(event) + ": another player's equipment from " + from.std());
}

bool ChangeEquipEvent::isValid() { return !unknownItem && isHolder(object); }

void ChangeEquipEvent::execute(IConnection* connection) {
  refuseForeignPlayer("ChangeEquipEvent", object, connection);
  rt::Ref<item::EquipmentSlots> equipment = ChangeEqValueEvent::equipmentOf(object);
  // forceEquip leaves the equipment as it is for a null or unknown slot id;
  // what the slot held before is dropped.
  if (equipment) equipment->forceEquip(slot, rt::Dynamic(object), item);
}

void ChangeEquipEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeStr(slot);
  // An item without a definition id could not be rebuilt on arrival, so it is written just like an
  // empty slot.
  if (!item || !item->info || item->info->id.isNull()) {
    out->writeStr(rt::String());
    return;
  }
  out->writeStr(item->info->id);
  WireU16::write(out, item->value, "ChangeEquipEvent", "value");
  out->writeStr(item->getNameStr());
}

void ChangeEquipEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  slot = in->readStr();
  // Both fields are reset ahead of the early returns, so an event object that is read again does
  // not keep its previous item or flag.
  item = nullptr;
  unknownItem = false;
  const rt::String id = in->readStr();
  if (id.isNull()) return;
  rt::Ref<item::ItemInfo> info = item::ItemInfo::_get(id);
  if (!info) {
    // The rest of the record is left unread.
    unknownItem = true;
    return;
  }
  // Read into a local first: C++ does not fix the order in which call arguments are evaluated, so
  // two reads inside one call could take the value and the name in the wrong order.
  const int32_t value = in->readUInt16();
  item = rt::make<item::Item>(info, value, in->readStr());
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeEquipEvent, "com.tamsinvoll.mining.network.event.ChangeEquipEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ChangeEquipEvent::__reflect(rt::ClassBuilder<ChangeEquipEvent>& b) {
  using E = ChangeEquipEvent;
  b.ctor<rt::Ref<mining::world::Object>, rt::String, rt::Ref<mining::item::Item>>()
      .field("slot", &E::slot)
      .field("item", &E::item)
      .field("unknownItem", &E::unknownItem)
      .staticMethod("isHolder", &E::isHolder)
      .staticValue("CODE", E::CODE);
}
