// The object watcher's listeners on objects that hold something: a label,
// fuel, a burner's switch, a smelter's queue, a bush's crop, a trap's catch.
// A trap's spring, damage and catch are raised only by the game that
// simulates the trap, so they are always sent; the rest only while this game
// acts.

#include "mining/enemy/Enemy.hpp"
#include "mining/item/SmeltEvent.hpp"
#include "mining/network/WatchObject.hpp"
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

namespace mining::network {

namespace {
// Read anew by each handler that calls it, at the moment its event arrives, so what counts is the
// state during the dispatch and not when the listener was added.
bool storesLocalAction() { return orvexfl::TouchAdapter::__is_action_key; }
}  // namespace

// The tests are independent, not a chain: an object that passes several of them gets the listeners
// of each, and one that passes none gets no listener here.
void WatchObject::listenKinds() {
  if (world::ILabelled::of(object)) listen(object, world::Object::CHANGE_LABEL, &WatchObject::change_label);
  if (structure::IFuelable::of(object)) listen(object, rt::Atom("update_fuel"), &WatchObject::update_fuel);
  if (rt::as<world::FuelableObject>(object)) listen(object, rt::Atom("update_on"), &WatchObject::update_on);
  if (auto smelter = rt::as<world::SmelterObject>(object)) {
    // The queue raises these events, not the smelter, so the listeners go on the queue the smelter
    // holds at this moment. The handlers still send `object`, since that is what the messages
    // name.
    listen(smelter->queue, rt::Atom("add_items"), &WatchObject::add_queue);
    listen(smelter->queue, rt::Atom("remove_items"), &WatchObject::rem_queue);
    listen(smelter->queue, rt::Atom("clear_current"), &WatchObject::rem_current_queue);
  }
  if (rt::as<world::Bush>(object)) listen(object, rt::Atom("harvest"), &WatchObject::harvest_bush);
}

void WatchObject::listenTrap() {
  if (!rt::as<world::TrapObject>(object)) return;
  listen(object, world::TrapObject::SPRING_TRAP, &WatchObject::spring_trap);
  listen(object, world::TrapObject::DAMAGE_TRAP, &WatchObject::damage_trap);
  listen(object, world::TrapObject::ATTEMPT_CATCH, &WatchObject::attempt_catch);
  listen(object, world::TrapObject::REMOVE_ENEMY, &WatchObject::remove_enemy);
}

// The event only signals a change. The label is read from the object here, so it has to be set
// before the event is raised.
void WatchObject::change_label(const rt::Ref<rt::Event>&) {
  if (!storesLocalAction()) return;
  if (auto* labelled = world::ILabelled::of(object)) send(rt::make<event::ObjectLabel>(object, labelled->getLabel()));
}

// Sends the amount the event carries, not the fuel level. A value of 5 or -3 goes out as it is,
// while 0 changes nothing and is dropped.
void WatchObject::update_fuel(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<orvexfl::events::IntEvent>(e);
  if (change && change->value != 0 && storesLocalAction()) send(rt::make<event::RefuelObject>(object, change->value));
}

// Sends the switch's present state rather than a flip, read from the object and not from the
// event.
void WatchObject::update_on(const rt::Ref<rt::Event>&) {
  auto burner = rt::as<world::FuelableObject>(object);
  if (burner && storesLocalAction()) send(rt::make<event::FuelableOn>(object, burner->on));
}

void WatchObject::add_queue(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<item::SmeltEvent>(e);
  if (change && storesLocalAction())
    send(rt::make<event::SmelterObjectQueueChange>(object, change->recipe, change->count,
                                                   event::SmelterObjectQueueChange::ADD));
}

// The same message class as for adding, told apart by its last argument: an event with `done` set
// goes out as REM_DONE, any other as REM.
void WatchObject::rem_queue(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<item::SmeltEvent>(e);
  if (change && storesLocalAction())
    send(rt::make<event::SmelterObjectQueueChange>(
        object, change->recipe, change->count,
        change->done ? event::SmelterObjectQueueChange::REM_DONE : event::SmelterObjectQueueChange::REM));
}

// This event carries the recipe itself as its data, not a SmeltEvent, so there is no count to read
// and 1 is sent.
void WatchObject::rem_current_queue(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<orvexfl::events::ObjectEvent>(e);
  if (change && storesLocalAction())
    send(rt::make<event::SmelterObjectQueueChange>(object, change->data.as<item::Recipe>(), 1,
                                                   event::SmelterObjectQueueChange::REM_CURRENT));
}

void WatchObject::harvest_bush(const rt::Ref<rt::Event>&) {
  if (storesLocalAction()) send(rt::make<event::HarvestBush>(object));
}

void WatchObject::spring_trap(const rt::Ref<rt::Event>&) { send(rt::make<event::SpringTrap>(object)); }

// Sent even when the event carries no item: the message then holds null in its place, so the
// damage is still announced.
void WatchObject::damage_trap(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<orvexfl::events::ObjectEvent>(e);
  send(rt::make<event::DamageTrap>(object, change ? change->data.as<item::ItemCt>() : nullptr));
}

void WatchObject::attempt_catch(const rt::Ref<rt::Event>& e) {
  auto change = rt::as<orvexfl::events::ObjectEvent>(e);
  auto pair = change ? change->data.as<orvex::common::Pair>() : nullptr;
  // Without its pair, or without an enemy in it, there is no catch to name.
  rt::Ref<enemy::Enemy> caught = pair ? pair->first.as<enemy::Enemy>() : nullptr;
  // This test also guards the read of `pair->second` below: `caught` can be set only when `pair`
  // is. A null second value is sent as 0.
  if (!caught) return;
  send(rt::make<event::AttemptCatch>(object, rt::Ref<world::Object>(caught),
                                     pair->second.isNull() ? 0 : pair->second.toInt()));
}

// Unlike the other three trap handlers, this one sends only while this game acts. The message
// names the trap alone, not the enemy that left it.
void WatchObject::remove_enemy(const rt::Ref<rt::Event>&) {
  if (storesLocalAction()) send(rt::make<event::RemoveTrapEnemy>(object));
}

}  // namespace mining::network
