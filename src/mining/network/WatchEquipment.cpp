/*
 * Follows what an object wears, on two levels. Listeners on the object report local changes of a
 * slot's item or state, while `equipment` maps each filled slot to a `WatchItem` that watches the
 * item in it. `start` fills the map, `change_equip` has `watchEquip` renew one entry after a
 * change, and `stop` ends both levels.
 */
#include "mining/network/WatchEquipment.hpp"

#include "mining/Player.hpp"
#include "mining/network/watchplayer/Named.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Reflect.hpp"

namespace mining::network {

namespace {
// Reads the slot id from the event's data; an event of another class, or one without data, gives a
// default string.
rt::String slotOf(const rt::Ref<rt::Event>& e) {
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  return oe && !oe->data.isNull() ? oe->data.toString() : rt::String();
}
}  // namespace

WatchEquipment::WatchEquipment(rt::Ref<world::Object> o, rt::Ref<rt::Function> send)
    : object(std::move(o)), equipment(rt::make<rt::StringMap<rt::Ref<WatchItem>>>()), sendEvent(std::move(send)) {
  start();
}

// Looked up on each call and never stored, so a set of slots that was replaced on the object is
// picked up. The known kinds are tried before the slower call by name.
rt::Ref<item::EquipmentSlots> WatchEquipment::slots() const {
  if (auto p = rt::as<Player>(object)) return p->equipment;
  if (auto v = rt::as<world::vehicle::Vehicle>(object)) return v->equipment;
  if (auto* eq = dynamic_cast<world::IEquippable*>(object.get())) return eq->getEquipment().as<item::EquipmentSlots>();
  // Another equippable kind answers by name.
  bool found = false;
  // `found` tells an object without the method from one whose method answered null.
  rt::Dynamic slots = object ? rt::Reflect::callField(rt::Dynamic(object), rt::Atom("getEquipment"), {}, &found)
                             : rt::Dynamic();
  return found ? slots.as<item::EquipmentSlots>() : nullptr;
}

void WatchEquipment::start() {
  if (!object || !subs_.empty()) return;
  // The event names are `Player`'s whatever the object is, so a vehicle is followed only through
  // events it dispatches under these same names.
  subs_.emplace_back(object, Player::CHANGE_EQUIP, rt::self(this, &WatchEquipment::change_equip));
  subs_.emplace_back(object, Player::CHANGE_EQ_STATE, rt::self(this, &WatchEquipment::change_eq_state));
  if (rt::Ref<item::EquipmentSlots> eq = slots(); eq && eq->slot_ids)
    for (const rt::String& id : eq->slot_ids->items()) watchEquip(id);
}

void WatchEquipment::stop() {
  subs_.clear();
  // Each item watcher is stopped explicitly, since dropping the map would not end one that
  // something else still holds.
  if (equipment)
    for (const auto& entry : *equipment)
      if (entry.value) entry.value->stop();
  equipment = rt::make<rt::StringMap<rt::Ref<WatchItem>>>();
}

// Brings the entry for one slot in line with the item there now. The old watcher goes in any case,
// so an emptied slot ends with no entry and a swapped item is no longer followed.
void WatchEquipment::watchEquip(const rt::String& slot) {
  if (!equipment) equipment = rt::make<rt::StringMap<rt::Ref<WatchItem>>>();
  if (rt::Ref<WatchItem>* old = equipment->find(slot)) {
    // `old` points into the map, so the watcher must be stopped before `remove` makes that pointer
    // invalid.
    if (*old) (*old)->stop();
    equipment->remove(slot);
  }
  rt::Ref<item::EquipmentSlots> eq = slots();
  rt::Ref<item::Item> now = eq && !slot.isNull() ? eq->getItem(slot) : nullptr;
  if (!now) return;
  auto w = rt::make<WatchItem>(object, slot, now, sendEvent);
  w->unsent = unsent;
  equipment->set(slot, w);
}

void WatchEquipment::change_equip(const rt::Ref<rt::Event>& e) {
  const rt::String slot = slotOf(e);
  if (orvexfl::TouchAdapter::__is_action_key) {
    rt::Ref<item::EquipmentSlots> eq = slots();
    // Null here reports that the slot was emptied.
    rt::Ref<item::Item> now = eq && !slot.isNull() ? eq->getItem(slot) : nullptr;
    watchplayer::sendOrNote(
        sendEvent,
        watchplayer::namedEvent("ChangeEquipEvent", {rt::Dynamic(object), rt::Dynamic(slot), rt::Dynamic(now)}),
        "ChangeEquipEvent", unsent);
  }
  // Runs outside the action test: a change that is not sent still puts another item in the slot,
  // and the old watcher would go on following the wrong one.
  watchEquip(slot);
}

void WatchEquipment::change_eq_state(const rt::Ref<rt::Event>& e) {
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  const rt::String slot = slotOf(e);
  rt::Ref<item::EquipmentSlots> eq = slots();
  // The state is read from the slots when the event arrives, as the event names only the slot;
  // without slots or a slot id it is sent as 0.
  const int32_t state = eq && !slot.isNull() ? eq->getStateI(slot) : 0;
  watchplayer::sendOrNote(
      sendEvent,
      watchplayer::namedEvent("ChangeEqStateEvent", {rt::Dynamic(object), rt::Dynamic(slot), rt::Dynamic(state)}),
      "ChangeEqStateEvent", unsent);
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchEquipment, "com.tamsinvoll.mining.network.WatchEquipment", rt::Object)
void mining::network::WatchEquipment::__reflect(rt::ClassBuilder<mining::network::WatchEquipment>& b) {
  using T = mining::network::WatchEquipment;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<rt::Function>>()
      .field("object", &T::object)
      .field("equipment", &T::equipment)
      .field("sendEvent", &T::sendEvent)
      .field("unsent", &T::unsent)
      .method("start", &T::start)
      .method("stop", &T::stop)
      .method("watchEquip", &T::watchEquip)
      .method("change_equip", &T::change_equip)
      .method("change_eq_state", &T::change_eq_state);
}
