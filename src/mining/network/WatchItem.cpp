/*
 * Relays two kinds of change on one equipped item, its value and its name, to the send function.
 * Construction subscribes at once; each handler then reads the item's present state, not the heard
 * event, and passes what it built to `sendOrNote` along with `unsent`. `stop` drops the
 * subscriptions, after which `start` can subscribe anew.
 */
#include "mining/network/WatchItem.hpp"

#include "mining/network/event/ChangeEqValueEvent.hpp"
#include "mining/network/watchplayer/Named.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::network {

WatchItem::WatchItem(rt::Ref<world::Object> o, rt::String s, rt::Ref<item::Item> i, rt::Ref<rt::Function> send)
    : object(std::move(o)), slot(std::move(s)), item(std::move(i)), sendEvent(std::move(send)) {
  start();
}

void WatchItem::start() {
  // A filled `subs_` marks a running watcher, so a second start adds no duplicate listeners. A
  // null item leaves it empty and the watcher idle.
  if (!item || !subs_.empty()) return;
  subs_.emplace_back(item, rt::Atom(item::Item::UPDATE_VALUE), rt::self(this, &WatchItem::change_equip_value));
  // The name object is looked up here only; one assigned to the item later is heard after a `stop`
  // and `start`.
  if (item->name)
    subs_.emplace_back(item->name, rt::Atom(orvex::common::mutables::Mutable::UPDATED),
                       rt::self(this, &WatchItem::change_equip_name));
}

void WatchItem::stop() { subs_.clear(); }

void WatchItem::change_equip_value(const rt::Ref<rt::Event>&) {
  if (!orvexfl::TouchAdapter::__is_action_key || !item) return;
  watchplayer::sendOrNote(sendEvent, rt::make<event::ChangeEqValueEvent>(object, slot, item->value),
                          "ChangeEqValueEvent", unsent);
}

void WatchItem::change_equip_name(const rt::Ref<rt::Event>&) {
  if (!orvexfl::TouchAdapter::__is_action_key || !item) return;
  // The name object may be gone by now even if it was there at `start`; a default string is sent
  // then.
  const rt::String name = item->name ? item->name->name : rt::String();
  watchplayer::sendOrNote(sendEvent,
                          watchplayer::namedEvent("ChangeEqNameEvent", {rt::Dynamic(object), rt::Dynamic(slot),
                                                                        rt::Dynamic(name)}),
                          "ChangeEqNameEvent", unsent);
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchItem, "com.tamsinvoll.mining.network.WatchItem", rt::Object)
void mining::network::WatchItem::__reflect(rt::ClassBuilder<mining::network::WatchItem>& b) {
  using T = mining::network::WatchItem;
  b.ctor<rt::Ref<mining::world::Object>, rt::String, rt::Ref<mining::item::Item>, rt::Ref<rt::Function>>()
      .field("object", &T::object)
      .field("slot", &T::slot)
      .field("item", &T::item)
      .field("sendEvent", &T::sendEvent)
      .method("start", &T::start)
      .method("stop", &T::stop)
      .method("change_equip_value", &T::change_equip_value)
      .method("change_equip_name", &T::change_equip_name);
}
