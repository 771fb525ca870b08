/*
 * Turns the changes heard on one world object into network events and passes them to `sendEvent`.
 * `start` subscribes handlers through `listen` according to what the object is, and `subs_` holds
 * those subscriptions and doubles as the running state. A handler here checks its conditions,
 * reads the object's state after the change and ends in `send`, or in `sendNamed` when the event
 * class is looked up by name. `release` is the final way out: it gives the id back and then stops.
 */
#include "mining/network/WatchObject.hpp"

#include <string>

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/network/UnbuiltEvent.hpp"
#include "mining/network/event/MovementCircle.hpp"
#include "mining/network/event/MovementSeek.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/network/event/UpdateFacing.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/MovementEvent.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::network {

namespace {

// Read anew at each event, because the flag changes while the listeners stay subscribed.
bool localAction() { return orvexfl::TouchAdapter::__is_action_key; }

// Whether the definition's attribute says "false" (a missing one does not).
bool definitionSaysFalse(const rt::Ref<world::Object>& o, const char* attribute) {
  if (!o->info || !o->info->xml) return false;
  const rt::String text = o->info->xml->get(rt::String(attribute));
  // Only the exact text counts: "False" or "0" is not taken as false, so such an object's removal
  // is still sent.
  return !text.isNull() && text.std() == "false";
}

}  // namespace

WatchObject::WatchObject(rt::Ref<world::Object> watched, rt::Ref<rt::Function> send)
    : object(std::move(watched)), sendEvent(std::move(send)) {
  // Checked before `start`, which would otherwise return silently on a null object and leave a
  // watcher that hears nothing. Handlers such as `remove` and `update_health` use `object` without
  // testing it.
  if (!object) rt::throwString("WatchObject: no object to watch");
  if (!sendEvent) rt::throwString("WatchObject: no send operation");
  start();
}

// Each listener must be added through here: `stop` removes only what is in `subs_`. A null target
// is skipped.
void WatchObject::listen(const rt::Ref<rt::EventDispatcher>& target, const rt::Atom& type, Handler handler) {
  if (target) subs_.emplace_back(target, type, rt::self(this, handler));
}

void WatchObject::start() {
  if (running() || !object) return;
  // A flag, not a null test, because null is a valid answer from `getWatchInventory`. A restart
  // keeps listening to the inventory taken the first time.
  if (!inventoryTaken_) {
    inventory = object->getWatchInventory();
    inventoryTaken_ = true;
  }
  // `inventory` is dynamic; anything in it that is not a `BaseInventory` gets no listener.
  if (auto watched = inventory.as<item::BaseInventory>())
    listen(watched, item::ItemEvent::ITEM_ADDED, &WatchObject::item_added);
  listen(object, world::Object::STOP_WATCH, &WatchObject::stop_watch);
  listen(object, world::Object::REM_OBJECT, &WatchObject::remove);
  listen(object, world::Object::CHANGE_HEALTH, &WatchObject::update_health);
  listen(object, rt::Atom("position_changed"), &WatchObject::position_changed);
  listenKinds();
  listen(object, world::Object::HIT_EFFECT, &WatchObject::hit_effect);
  listenNpc();
  listenVehicle();
  if (dynamic_cast<world::IEquippable*>(object.get())) {
    // `stop` leaves the old equipment watcher in place, so a restart finds it here. It is stopped
    // before being replaced, or two watchers could send the same slot change.
    if (equipment) equipment->stop();
    equipment = makeEquipmentWatcher(object, sendEvent);
  }
  if (dynamic_cast<world::IOxygen*>(object.get())) listen(object, rt::Atom("change_oxygen"), &WatchObject::change_oxygen);
  listen(object, rt::Atom("attack"), &WatchObject::attack);
  listen(object, rt::Atom("end_attack"), &WatchObject::end_attack);
  listen(object, rt::Atom("play"), &WatchObject::play);
  listen(object, rt::Atom("update_facing"), &WatchObject::update_facing);
  listenTrap();
  if (rt::as<world::RideableObject>(object)) listen(object, rt::Atom("change_vehicle"), &WatchObject::change_vehicle);
  listenEnemy();
  listen(object, rt::Atom("movement_circle"), &WatchObject::circle);
  listen(object, rt::Atom("movement_seek"), &WatchObject::seek);
}

void WatchObject::stop() {
  // Emptying the list also makes `running()` false, which lets `start` subscribe again.
  subs_.clear();
  if (equipment) equipment->stop();
}

rt::Ref<WatchEquipment> WatchObject::makeEquipmentWatcher(const rt::Ref<world::Object>& object,
                                                          const rt::Ref<rt::Function>& send) {
  return rt::make<WatchEquipment>(object, send);
}

void WatchObject::send(const rt::Ref<event::NetworkEvent>& e) {
  if (e && sendEvent) (*sendEvent)(e);
}

void WatchObject::sendNamed(const rt::Ref<rt::Event>& heard, const char* className,
                            std::initializer_list<rt::Dynamic> args) {
  // A null result means the class does not exist; the type of the heard event is then noted
  // instead. With neither a built event nor a heard one, nothing is recorded.
  if (rt::Ref<event::NetworkEvent> made = UnbuiltEvent::build(className, args))
    send(made);
  else if (heard)
    sentKinds->push(heard->type.str());
}

// When reached from `stop_watch` or `remove`, this runs inside one of the object's own events, so
// the subscriptions are cleared while that event is being handled.
void WatchObject::release() {
  if (object) object->__recycleId();
  stop();
}

int32_t WatchObject::facing(int32_t none) const {
  if (!object || !object->renderer) return none;
  const double scale = object->renderer->get_scaleX();
  // Only the sign counts: a scale of 0.5 gives 1, -2 gives -1, and 0 gives 0.
  return scale > 0 ? 1 : scale < 0 ? -1 : 0;
}

// ---- the handlers every object has ----

void WatchObject::item_added(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<item::ItemEvent>(e);
  if (!change || !localAction()) return;
  // Two differing names mark a rename. It is sent with both names and no count, and the count
  // event below is skipped.
  if (change->rename != change->name) {
    sendNamed(e, "OItemRename",
              {rt::Dynamic(object), rt::Dynamic(change->item), rt::Dynamic(change->value), rt::Dynamic(change->name),
               rt::Dynamic(change->rename)});
    return;
  }
  // The count held now, read from the inventory rather than the event.
  const int32_t held = heldCount(change->inventory, change->item, change->value, change->name);
  // The count is a total, not a difference: if 3 were held and 2 are added, 5 is sent.
  sendNamed(e, "OItemEvent",
            {rt::Dynamic(object), rt::Dynamic(change->item), rt::Dynamic(held), rt::Dynamic(change->value),
             rt::Dynamic(change->name), rt::Dynamic()});
}

int32_t WatchObject::heldCount(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::ItemInfo>& item,
                               int32_t value, const rt::String& name) {
  // Each missing link on the way to the count yields 0, so taking out the last item is still
  // reported, as a count of 0.
  if (!inventory || !item) return 0;
  rt::Ref<item::ItemData> stack = inventory->getItem(item);
  if (!stack) return 0;
  rt::Ref<item::_ItemData::Values> values = stack->getValues(name, true);
  return values ? values->getValueCount(value) : 0;
}

void WatchObject::stop_watch(const rt::Ref<rt::Event>&) { release(); }

void WatchObject::remove(const rt::Ref<rt::Event>& e) {
  // A player, or a vehicle any player rides (this game's or another's),
  // leaving the layer is no removal: it is moving to another area and keeps
  // its id and this watcher.
  if (object->isPlayer(false)) return;
  // These conditions gate only the message: an object whose definition says "false" sends nothing,
  // yet is still released below if it has no parent. The event is built from the object and sent
  // first, because `release` gives its id back.
  if (localAction() && !definitionSaysFalse(object, "networkRemove") && !definitionSaysFalse(object, "networkSync"))
    sendNamed(e, "RemoveObject", {rt::Dynamic(object)});
  // An object with a parent keeps its id and its watcher.
  if (!object->parent) release();
}

void WatchObject::update_health(const rt::Ref<rt::Event>& e) {
  if (!localAction()) return;
  auto change = rt::as<world::HealthEvent>(e);
  // An event of another class, or one without an attacker, counts as not attacked; the health is
  // sent either way.
  const bool attacked = change && !change->attacker.isNull();
  sendNamed(e, "OHealthEvent", {rt::Dynamic(object), rt::Dynamic(object->health), rt::Dynamic(attacked)});
}

void WatchObject::position_changed(const rt::Ref<rt::Event>&) {
  if (localAction())
    send(rt::make<event::ObjectMove>(object, object->xPos, object->yTile));
}

void WatchObject::hit_effect(const rt::Ref<rt::Event>& e) {
  auto hit = rt::as<world::HitEffectEvent>(e);
  if (!hit || !localAction()) return;
  sendNamed(e, "OHitEffect",
            {rt::Dynamic(object), rt::Dynamic(hit->hitEffect), hit->x, hit->y, rt::Dynamic(hit->flip),
             rt::Dynamic(hit->scale)});
}

void WatchObject::change_oxygen(const rt::Ref<rt::Event>& e) {
  // `start` adds this listener only for objects that pass the same cast; it is repeated to reach
  // `getOxygen`.
  auto* breather = dynamic_cast<world::IOxygen*>(object.get());
  if (breather && localAction())
    sendNamed(e, "OxygenEvent", {rt::Dynamic(object), rt::Dynamic(breather->getOxygen())});
}

void WatchObject::update_facing(const rt::Ref<rt::Event>& /*e*/) {
  // Without a renderer there is no scale to read, so nothing is sent and the fallback of 1 given
  // to `facing` does not come into play.
  if (!localAction() || object->isPlayer(true) || !object->renderer) return;
  send(rt::make<event::UpdateFacing>(object, facing(1)));
}

void WatchObject::circle(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<world::MovementEvent>(e);
  if (!move || !localAction()) return;
  send(rt::make<event::MovementCircle>(object, move->otarget, move->speed, move->offX, move->offY, move->data,
                                       move->radius));
}

// Sends the same fields as `circle`, less the radius.
void WatchObject::seek(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<world::MovementEvent>(e);
  if (!move || !localAction()) return;
  send(rt::make<event::MovementSeek>(object, move->otarget, move->speed, move->offX, move->offY, move->data));
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchObject, "com.tamsinvoll.mining.network.WatchObject",
            mining::network::IWatchObject)
void mining::network::WatchObject::__reflect(rt::ClassBuilder<WatchObject>& b) {
  using W = WatchObject;
  // Only `start` and `stop` are listed as methods; the handlers are bound by member pointer in
  // `listen` and need no entry.
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<rt::Function>>()
      .field("object", &W::object)
      .field("inventory", &W::inventory)
      .field("sendEvent", &W::sendEvent)
      .field("equipment", &W::equipment)
      .field("sentKinds", &W::sentKinds)
      .method("start", &W::start)
      .method("stop", &W::stop);
}
