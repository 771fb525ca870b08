#include "mining/network/WatchObject.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/SmeltEvent.hpp"
#include "mining/network/event/AttemptCatch.hpp"
#include "mining/network/event/DamageTrap.hpp"
#include "mining/network/event/FuelableOn.hpp"
#include "mining/network/event/HarvestBush.hpp"
#include "mining/network/event/ObjectLabel.hpp"
#include "mining/network/event/RefuelObject.hpp"
#include "mining/network/event/RemoveTrapEnemy.hpp"
#include "mining/network/event/SmelterObjectQueueChange.hpp"
#include "mining/network/event/SpringTrap.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ILabelled.hpp"
#include "mining/world/SmelterObject.hpp"
#include "mining/world/TrapObject.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

void WatchObject::listen(const rt::Ref<rt::EventDispatcher>& target, const char* type,
                         void (WatchObject::*handler)(const rt::Ref<rt::Event>&)) {
  if (target) subs_.emplace_back(target, rt::Atom(type), rt::self(this, handler));
}

void WatchObject::start() {
  if (running() || !object) return;
  if (world::ILabelled::of(object)) listen(object, "change_label", &WatchObject::onLabel);
  if (structure::IFuelable::of(object)) listen(object, "update_fuel", &WatchObject::onFuel);
  if (rt::as<world::FuelableObject>(object)) listen(object, "update_on", &WatchObject::onSwitch);
  if (auto smelter = rt::as<world::SmelterObject>(object)) {
    listen(smelter->queue, "add_items", &WatchObject::onAddQueue);
    listen(smelter->queue, "remove_items", &WatchObject::onRemoveQueue);
    listen(smelter->queue, "clear_current", &WatchObject::onClearCurrent);
  }
  if (rt::as<world::TrapObject>(object)) {
    listen(object, "spring_trap", &WatchObject::onSpring);
    listen(object, "damage_trap", &WatchObject::onDamage);
    listen(object, "attempt_catch", &WatchObject::onAttempt);
    listen(object, "remove_enemy", &WatchObject::onRemoveEnemy);
  }
  if (rt::as<world::Bush>(object)) listen(object, "harvest", &WatchObject::onHarvest);
  startArms();
  if (auto inventory = object->getWatchInventory().as<item::BaseInventory>())
    listen(inventory, item::ItemEvent::ITEM_ADDED.str().c_str(), &WatchObject::onOther);
  listen(object, "position_changed", &WatchObject::onOther);
  listen(object, "stop_watch", &WatchObject::onStop);
  listenEnemy();
  listenNpc();
  listenDragon();
  listenAttacks();
}

void WatchObject::stop() { subs_.clear(); }

void WatchObject::send(const rt::Ref<event::ObjectNetworkEvent>& e) {
  sent->push(e);
  if (sendEvent) (*sendEvent)(e);
}

bool WatchObject::maySend(const rt::Ref<rt::Event>& e, bool always) {
  if (!event::NetworkEvent::sendsBlocked() && (always || orvexfl::TouchAdapter::__is_action_key)) return true;
  if (e) kept->push(e->type.str());
  return false;
}

void WatchObject::onLabel(const rt::Ref<rt::Event>& e) {
  if (!maySend(e, false)) return;
  if (auto* labelled = world::ILabelled::of(object)) send(rt::make<event::ObjectLabel>(object, labelled->getLabel()));
}

void WatchObject::onFuel(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<orvexfl::events::IntEvent>(e);
  if (!change || change->value == 0 || !maySend(e, false)) return;
  send(rt::make<event::RefuelObject>(object, change->value));
}

void WatchObject::onSwitch(const rt::Ref<rt::Event>& e) {
  auto burner = rt::as<world::FuelableObject>(object);
  if (burner && maySend(e, false)) send(rt::make<event::FuelableOn>(object, burner->on));
}

void WatchObject::onAddQueue(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<item::SmeltEvent>(e);
  if (change && maySend(e, false))
    send(rt::make<event::SmelterObjectQueueChange>(object, change->recipe, change->count,
                                                   event::SmelterObjectQueueChange::ADD));
}

void WatchObject::onRemoveQueue(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<item::SmeltEvent>(e);
  if (change && maySend(e, false))
    send(rt::make<event::SmelterObjectQueueChange>(
        object, change->recipe, change->count,
        change->done ? event::SmelterObjectQueueChange::REM_DONE : event::SmelterObjectQueueChange::REM));
}

void WatchObject::onClearCurrent(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<orvexfl::events::ObjectEvent>(e);
  if (!change || !maySend(e, false)) return;
  send(rt::make<event::SmelterObjectQueueChange>(object, change->data.as<item::Recipe>(), 1,
                                                 event::SmelterObjectQueueChange::REM_CURRENT));
}

void WatchObject::onSpring(const rt::Ref<rt::Event>& e) {
  if (maySend(e, true)) send(rt::make<event::SpringTrap>(object));
}

void WatchObject::onDamage(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<orvexfl::events::ObjectEvent>(e);
  if (!maySend(e, true)) return;
  send(rt::make<event::DamageTrap>(object, change ? change->data.as<item::ItemCt>() : nullptr));
}

void WatchObject::onAttempt(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<orvexfl::events::ObjectEvent>(e);
  auto pair = change ? change->data.as<orvex::common::Pair>() : nullptr;
  if (!pair || !maySend(e, true)) return;
  send(rt::make<event::AttemptCatch>(object, pair->first.as<world::Object>(), pair->second.toInt()));
}

void WatchObject::onRemoveEnemy(const rt::Ref<rt::Event>& e) {
  if (maySend(e, false)) send(rt::make<event::RemoveTrapEnemy>(object));
}

void WatchObject::onHarvest(const rt::Ref<rt::Event>& e) {
  if (maySend(e, false)) send(rt::make<event::HarvestBush>(object));
}

void WatchObject::onOther(const rt::Ref<rt::Event>& e) {
  if (e && maySend(e, false)) sentKinds->push(e->type.str());
}

void WatchObject::onStop(const rt::Ref<rt::Event>&) { stop(); }

}  // namespace mining::network

RT_REGISTER(mining::network::WatchObject, "com.tamsinvoll.mining.network.WatchObject", rt::Object)
void mining::network::WatchObject::__reflect(rt::ClassBuilder<WatchObject>& b) {
  using W = WatchObject;
  b.ctor<rt::Ref<mining::world::Object>>()
      .field("object", &W::object)
      .field("sendEvent", &W::sendEvent)
      .field("sent", &W::sent)
      .field("sentKinds", &W::sentKinds)
      .field("kept", &W::kept)
      .method("start", &W::start)
      .method("stop", &W::stop);
}
