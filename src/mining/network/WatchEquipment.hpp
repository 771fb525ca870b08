#pragma once
// Watches the equipment of one equippable world object (the local player, or
// a vehicle): an item put into or taken out of a slot ("change_equip", the
// slot id as data) goes out as ChangeEquipEvent with the item now in the slot
// (null when empty), a slot's state ("change_eq_state") as ChangeEqStateEvent
// with the state now (0 for a slot the equipment does not know). Only changes
// made while this game acts (`TouchAdapter.__is_action_key`) are sent.
//
// Every slot that holds an item has one `WatchItem` (in `equipment`, by slot
// id) for that item's value and name; a "change_equip" moves the slot's item
// watcher to the slot's new item whether or not it is sent, so an item that
// a received event equipped is watched as well.

#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/network/WatchItem.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchEquipment : public rt::Object {
 public:
  RT_CLASS(WatchEquipment)

  WatchEquipment(rt::Ref<world::Object> object, rt::Ref<rt::Function> send);
  explicit WatchEquipment(rt::EmptyTag) {}

  rt::Ref<world::Object> object;
  rt::Ref<rt::StringMap<rt::Ref<WatchItem>>> equipment;
  rt::Ref<rt::Function> sendEvent;
  // The names of the events built without their class in the program (not
  // sent), oldest first.
  rt::Ref<rt::Array<rt::String>> unsent = rt::make<rt::Array<rt::String>>();

  // The equipment slots of `object` (a player's, or an equippable's
  // `getEquipment`); null when it has none.
  rt::Ref<item::EquipmentSlots> slots() const;

  void start();
  void stop();
  // Puts a new item watcher on the slot's current item (none when empty).
  void watchEquip(const rt::String& slot);
  void change_equip(const rt::Ref<rt::Event>& e);
  void change_eq_state(const rt::Ref<rt::Event>& e);

 private:
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
