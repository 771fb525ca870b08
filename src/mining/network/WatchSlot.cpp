/*
 * Keeps listeners on a slot and on the item inside it, and reports changes of either through
 * `sendEvent`. `start` hooks the slot and takes up the item already there; after that each slot
 * update moves the item listeners through `updateItem` before anything is sent. The three
 * subscription fields each hold one listener, and `item` is shared by the handlers.
 */
#include "mining/network/WatchSlot.hpp"

#include "mining/item/Item.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/Structure.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::network {

WatchSlot::WatchSlot(rt::Ref<structure::Structure> s, rt::Ref<structure::Slot> sl, int32_t i,
                     rt::Ref<rt::Function> send)
    : structure(std::move(s)), slot(std::move(sl)), index(i), sendEvent(std::move(send)) {
  start();
}

void WatchSlot::start() {
  if (!slot) return;
  slotUpdated_ = rt::Subscription(slot, rt::Atom(structure::Slot::UPDATED), rt::self(this, &WatchSlot::update));
  // Takes up the present item silently: starting sends no event.
  updateItem(slot->getItem(rt::Dynamic()));
}

void WatchSlot::stop() {
  slotUpdated_.clear();
  // Passing null drops both item listeners and the held item together.
  updateItem(nullptr);
}

void WatchSlot::updateItem(const rt::Ref<item::Item>& next) {
  // The old item's listeners go first; otherwise its later changes would be sent under this slot's
  // index.
  itemValue_.clear();
  itemName_.clear();
  item = next;
  if (!item) return;
  itemValue_ = rt::Subscription(item, rt::Atom(item::Item::UPDATE_VALUE), rt::self(this, &WatchSlot::change_value));
  if (item->name)
    itemName_ = rt::Subscription(item->name, rt::Atom("updated"), rt::self(this, &WatchSlot::change_name));
}

void WatchSlot::update(const rt::Ref<rt::Event>&) {
  // The listeners follow the new item whoever changed the slot.
  updateItem(slot ? slot->getItem(rt::Dynamic()) : nullptr);
  // Tested after the listeners have moved, since they must follow the slot even when nothing is
  // sent.
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  rt::Ref<item::Item> now = slot ? slot->getItem(rt::Dynamic()) : nullptr;
  sendNamed("SlotUpdateEvent", {rt::Dynamic(structure), rt::Dynamic(slot), rt::Dynamic(index), rt::Dynamic(now)});
}

// Sends the value as it is now: an item at index 2 going from 10 to 7 sends index 2 and 7.
void WatchSlot::change_value(const rt::Ref<rt::Event>&) {
  if (!orvexfl::TouchAdapter::__is_action_key || !item) return;
  sendNamed("SlotValueEvent",
            {rt::Dynamic(structure), rt::Dynamic(slot), rt::Dynamic(index), rt::Dynamic(item->value)});
}

void WatchSlot::change_name(const rt::Ref<rt::Event>&) {
  if (!orvexfl::TouchAdapter::__is_action_key || !item) return;
  // `item->name` is an object holding the text, so it is checked before its own `name` is read.
  const rt::String name = item->name ? item->name->name : rt::String();
  sendNamed("SlotNameEvent", {rt::Dynamic(structure), rt::Dynamic(slot), rt::Dynamic(index), rt::Dynamic(name)});
}

void WatchSlot::sendNamed(const char* kind, std::initializer_list<rt::Dynamic> values) {
  UnbuiltEvent::sendOrKeep(sendEvent, unbuilt, kind, values);
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchSlot, "com.tamsinvoll.mining.network.WatchSlot", rt::Object)
void mining::network::WatchSlot::__reflect(rt::ClassBuilder<WatchSlot>& b) {
  using W = WatchSlot;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::structure::Slot>, int32_t, rt::Ref<rt::Function>>()
      .field("structure", &W::structure)
      .field("slot", &W::slot)
      .field("index", &W::index)
      .field("sendEvent", &W::sendEvent)
      .field("item", &W::item)
      .field("unbuilt", &W::unbuilt)
      .method("start", &W::start)
      .method("stop", &W::stop)
      .method("updateItem", &W::updateItem)
      .method("update", &W::update)
      .method("change_value", &W::change_value)
      .method("change_name", &W::change_name);
}
