/*
 * Sends the value of an equipped item and applies it to the item in the same slot of the
 * receiver's copy. execute walks from object to equipment to cell to item through equipmentOf and
 * itemIn, and a null at any of these steps ends it quietly instead of with an error. getChannel
 * decides whether a change may overtake older ones of the same player and slot or has to go on the
 * reliable stream.
 */
#include "mining/network/event/ChangeEqValueEvent.hpp"

#include "mining/Player.hpp"
#include "mining/network/event/ChangeEquipEvent.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::network::event {

rt::Ref<item::EquipmentSlots> ChangeEqValueEvent::equipmentOf(const rt::Ref<world::Object>& object) {
  if (!object) return nullptr;
  // Player and Vehicle expose their slots as a typed field, so they are tried before the general
  // interface, whose result still needs a cast.
  if (auto* player = dynamic_cast<mining::Player*>(object.get())) return player->equipment;
  if (auto* vehicle = dynamic_cast<world::vehicle::Vehicle*>(object.get())) return vehicle->equipment;
  if (auto* equippable = dynamic_cast<world::IEquippable*>(object.get()))
    return equippable->getEquipment().as<item::EquipmentSlots>();
  return nullptr;
}

rt::Ref<item::Item> ChangeEqValueEvent::itemIn(const rt::Ref<item::EquipmentSlots>& equipment,
                                               const rt::String& slot) {
  if (!equipment || slot.isNull() || !equipment->slot_map || !equipment->slots) return nullptr;
  const int32_t* position = equipment->slot_map->find(slot);
  if (!position) return nullptr;
  // The id map and the slot array are separate objects, so the position is checked against the
  // array before use. With 5 slots, 0 to 4 pass, while -1 and 5 give null.
  if (*position < 0 || *position >= equipment->slots->length()) return nullptr;
  rt::Ref<item::EquipmentSlots::Cell> cell = equipment->slots->get(*position);
  if (!cell) return nullptr;
  // This lookup can write to the cell: storing the computed item makes later calls return that
  // same object, so a value set on it is kept. An empty slot has no item to cache and is computed
  // again on each call.
  if (rt::Ref<item::Item> cached = cell->value.as<item::Item>()) return cached;
  cell->value = cell->getValue();
  return cell->value.as<item::Item>();
}

bool ChangeEqValueEvent::isValid() {
  if (!object) return false;
  return dynamic_cast<mining::Player*>(object.get()) || dynamic_cast<world::vehicle::Vehicle*>(object.get()) ||
         dynamic_cast<world::IEquippable*>(object.get());
}

void ChangeEqValueEvent::execute(IConnection* connection) {
  ChangeEquipEvent::refuseForeignPlayer("ChangeEqValueEvent", object, connection);
  // itemIn accepts null equipment, so the result of equipmentOf goes in unchecked.
  rt::Ref<item::Item> item = itemIn(equipmentOf(object), slot);
  // The item keeps its value within what its records hold; an equal value
  // announces nothing.
  if (item && item->value != value) item->setValue(value);
}

void ChangeEqValueEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeStr(slot);
  WireU16::write(out, value, "ChangeEqValueEvent", "value");
}

void ChangeEqValueEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  slot = in->readStr();
  value = in->readUInt16();
}

int32_t ChangeEqValueEvent::getChannel(const rt::String&, const Users& users) {
  auto* player = dynamic_cast<mining::Player*>(object.get());
  if (!player) return 0;
  // Stays -1 unless the username currently holds a string that is found in the user list.
  int32_t u = -1;
  if (rt::Ref<orvex::common::mutables::Mutable> name = player->getUsername()) {
    const rt::Dynamic current = name->get();
    if (users && current.isString()) u = users->indexOf(current.toString());
  }
  int32_t s = -1;
  if (player->equipment && player->equipment->slot_ids && !slot.isNull()) s = player->equipment->slot_ids->indexOf(slot);
  // Four bits each, -1 (absent) taking 15. A sequenced channel keeps only
  // its newest pending message, so an index that would share a channel with
  // another slot or player (15 and above) goes on the reliable stream: no
  // slot's value is ever displaced by another's.
  if (s >= 15 || u >= 15) return 0;
  // Slot index 2 and user index 3 give 8192 + 768 + 10 = 8970. A missing slot turns -1 into 15, so
  // the same user gets 61440 + 768 + 10 = 62218. Present indexes end at 14 here, so an absent one
  // cannot be mistaken for a real one.
  return ((s & 15) << 12) | ((u & 15) << 8) | CODE;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeEqValueEvent, "com.tamsinvoll.mining.network.event.ChangeEqValueEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ChangeEqValueEvent::__reflect(rt::ClassBuilder<ChangeEqValueEvent>& b) {
  using E = ChangeEqValueEvent;
  b.ctor<>()
      .field("slot", &E::slot)
      .field("value", &E::value)
      .staticMethod("equipmentOf", &E::equipmentOf)
      .staticMethod("itemIn", &E::itemIn)
      .staticValue("CODE", E::CODE);
}
