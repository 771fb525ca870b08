#pragma once
// Watches one item that sits in an equipment slot: a change of its value
// ("update_value" on the item) goes out as ChangeEqValueEvent and a change of
// its custom name ("updated" on the item's name) as ChangeEqNameEvent, each
// naming the equipment's owner and the slot and carrying the value after the
// change. Only changes made while this game acts
// (`TouchAdapter.__is_action_key`) are sent, so a value a received event set
// is not sent back. Created and stopped by `WatchEquipment`.

#include <vector>

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchItem : public rt::Object {
 public:
  RT_CLASS(WatchItem)

  WatchItem(rt::Ref<world::Object> object, rt::String slot, rt::Ref<item::Item> item, rt::Ref<rt::Function> send);
  explicit WatchItem(rt::EmptyTag) {}

  rt::Ref<world::Object> object;
  rt::String slot;
  rt::Ref<item::Item> item;
  rt::Ref<rt::Function> sendEvent;
  // The names of the events built without their class in the program (not
  // sent), oldest first; shared with the equipment watcher that made it.
  rt::Ref<rt::Array<rt::String>> unsent;

  void start();
  void stop();
  void change_equip_value(const rt::Ref<rt::Event>& e);
  void change_equip_name(const rt::Ref<rt::Event>& e);

 private:
  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
