#pragma once
// Watches one item slot of a station that offers item slots (`SlotList`: the
// powerplant, the enchanting and modifying stations, the lair) and the item
// in it, for the slot events the other games need, each naming the
// structure, the slot and its index:
//   "updated" on the slot        SlotUpdateEvent   the slot's item now (null: empty)
//   "update_value" on the item   SlotValueEvent    the item's value
//   "updated" on the item's name SlotNameEvent     its custom name (null: none)
// Each is sent only while this game acts (`TouchAdapter.__is_action_key`).
// The item listeners always follow the item that is in the slot, also when
// the slot was changed by a received event, so this game's later changes of
// the new item are sent.
//
// Events whose class this program does not have yet are kept as
// `UnbuiltEvent`s in `unbuilt`, in order.

#include <initializer_list>

#include "mining/network/UnbuiltEvent.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {
class Item;
}
namespace mining::structure {
class Slot;
class Structure;
}  // namespace mining::structure

namespace mining::network {

class WatchSlot : public rt::Object {
 public:
  RT_CLASS(WatchSlot)

  WatchSlot() = default;
  WatchSlot(rt::Ref<structure::Structure> structure, rt::Ref<structure::Slot> slot, int32_t index,
            rt::Ref<rt::Function> sendEvent);

  rt::Ref<structure::Structure> structure;
  rt::Ref<structure::Slot> slot;
  int32_t index = 0;
  rt::Ref<rt::Function> sendEvent;
  // The item watched: the one the slot held when last looked at.
  rt::Ref<item::Item> item;
  rt::Ref<rt::Array<rt::Ref<UnbuiltEvent>>> unbuilt = rt::make<rt::Array<rt::Ref<UnbuiltEvent>>>();

  void start();
  void stop();
  // Moves the item listeners to `next` (null: none).
  void updateItem(const rt::Ref<item::Item>& next);

  void update(const rt::Ref<rt::Event>& e);
  void change_value(const rt::Ref<rt::Event>& e);
  void change_name(const rt::Ref<rt::Event>& e);

 private:
  void sendNamed(const char* kind, std::initializer_list<rt::Dynamic> values);
  rt::Subscription slotUpdated_;
  rt::Subscription itemValue_;
  rt::Subscription itemName_;
};

}  // namespace mining::network
