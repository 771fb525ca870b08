/*
 * Listens to one growth slot and turns its changes into events that say which structure, slot and
 * index they belong to. Each handler first tests the action flag, so changes made outside a local
 * action are not echoed to the session, then unpacks the event and ends in `sendNamed`. The
 * constructor starts the watcher, and `stop` ends it by dropping the subscriptions.
 */
#include "mining/network/WatchCrop.hpp"

#include "mining/item/Animal.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/network/event/CropPercentEvent.hpp"
#include "mining/structure/Structure.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network {

WatchCrop::WatchCrop(rt::Ref<structure::Structure> s, rt::Ref<item::CropSlot> sl, int32_t i,
                     rt::Ref<rt::Function> send)
    : structure(std::move(s)), slot(std::move(sl)), index(i), sendEvent(std::move(send)) {
  start();
}

void WatchCrop::start() {
  // A null slot leaves the watcher idle, and a filled list means it already listens, so repeated
  // calls add no duplicate listeners.
  if (!slot || !subs_.empty()) return;
  subs_.emplace_back(slot, item::CropSlot::UPDATE_CROP, rt::self(this, &WatchCrop::update));
  subs_.emplace_back(slot, item::CropSlot::UPDATE_PERCENT, rt::self(this, &WatchCrop::update_percent));
  subs_.emplace_back(slot, item::CropSlot::HARVEST, rt::self(this, &WatchCrop::harvest));
  // The kind of slot is tested once, here; a plain crop never gets the name listener.
  if (rt::as<item::Animal>(slot))
    subs_.emplace_back(slot, item::Animal::UPDATE_NAME, rt::self(this, &WatchCrop::update_name));
}

// Events kept in `unbuilt` survive a stop, and `start` can subscribe again afterwards.
void WatchCrop::stop() { subs_.clear(); }

void WatchCrop::update(const rt::Ref<rt::Event>&) {
  // The slot is tested here because its `info` is read below; the other handlers only pass the
  // slot on.
  if (!orvexfl::TouchAdapter::__is_action_key || !slot) return;
  auto animal = rt::as<item::Animal>(slot);
  // A plain crop sends a default string in the name's place, so the event has the same five values
  // for both kinds of slot.
  const rt::String name = animal ? animal->name : rt::String();
  sendNamed("CropUpdateEvent", {rt::Dynamic(structure), rt::Dynamic(slot), rt::Dynamic(index),
                                rt::Dynamic(slot->info), rt::Dynamic(name)});
}

void WatchCrop::update_percent(const rt::Ref<rt::Event>& e) {
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  // An event of another class counts as a change of 0. Each piece then goes out as an event of its
  // own, in order: a change of 70000 cannot fit in 16 bits and needs more than one.
  auto p = rt::as<orvexfl::events::IntEvent>(e);
  // A change larger than the body's 16 bits goes as several of one sign.
  for (int32_t piece : event::CropPercentEvent::pieces(p ? p->value : 0))
    sendNamed("CropPercentEvent", {rt::Dynamic(structure), rt::Dynamic(slot), rt::Dynamic(index), rt::Dynamic(piece)});
}

void WatchCrop::harvest(const rt::Ref<rt::Event>& e) {
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  auto o = rt::as<orvexfl::events::ObjectEvent>(e);
  // An event of another class leaves `what` null, and the harvest is still reported.
  rt::Ref<item::FarmItem> what = o ? o->data.as<item::FarmItem>() : nullptr;
  sendNamed("HarvestEvent", {rt::Dynamic(structure), rt::Dynamic(slot), rt::Dynamic(index), rt::Dynamic(what)});
}

void WatchCrop::update_name(const rt::Ref<rt::Event>& e) {
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  auto o = rt::as<orvexfl::events::ObjectEvent>(e);
  // Null data is tested before `toString`, so a removed name goes out as a default string and not
  // as the text of a null value.
  const rt::String name = o && !o->data.isNull() ? o->data.toString() : rt::String();
  sendNamed("CropNameEvent", {rt::Dynamic(structure), rt::Dynamic(slot), rt::Dynamic(index), rt::Dynamic(name)});
}

void WatchCrop::sendNamed(const char* kind, std::initializer_list<rt::Dynamic> values) {
  UnbuiltEvent::sendOrKeep(sendEvent, unbuilt, kind, values);
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchCrop, "com.tamsinvoll.mining.network.WatchCrop", rt::Object)
void mining::network::WatchCrop::__reflect(rt::ClassBuilder<WatchCrop>& b) {
  using W = WatchCrop;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::CropSlot>, int32_t, rt::Ref<rt::Function>>()
      .field("structure", &W::structure)
      .field("slot", &W::slot)
      .field("index", &W::index)
      .field("sendEvent", &W::sendEvent)
      .field("unbuilt", &W::unbuilt)
      .method("start", &W::start)
      .method("stop", &W::stop)
      .method("update", &W::update)
      .method("update_percent", &W::update_percent)
      .method("harvest", &W::harvest)
      .method("update_name", &W::update_name);
}
