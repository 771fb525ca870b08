// The object watcher's listeners on a vehicle and on any rideable object.
// Tools and blocking belong to the game of the player riding the vehicle;
// damage to a vehicle whose rider is a remote player is that player's to
// take, so it goes to that player's game; the mount is dispatched on the
// vehicle by the local player's watcher and always sent. The vehicle event
// classes and the damage event are made by name (see WatchObject::sendNamed).

#include "mining/LoseHealthEvent.hpp"
#include "mining/seam/Session.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/WatchRemotePlayer.hpp"
#include "mining/network/event/MountEvent.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network {

namespace {
using orvexfl::events::ObjectEvent;

bool vehicleLocalAction() { return orvexfl::TouchAdapter::__is_action_key; }

// Whether the local player rides the vehicle.
bool ridesLocally(const rt::Ref<world::vehicle::Vehicle>& v) {
  if (!v || !v->player) return false;
  rt::Dynamic me = seam::Session::current().localPlayer();
  return !me.isNull() && me.as<rt::Object>().get() == v->player.get();
}

}  // namespace

void WatchObject::listenVehicle() {
  if (!rt::as<world::vehicle::Vehicle>(object)) return;
  listen(object, rt::Atom("notify_npc"), &WatchObject::notify_npc);
  listen(object, rt::Atom("use_tool"), &WatchObject::use_tool);
  listen(object, rt::Atom("end_tool"), &WatchObject::end_tool);
  listen(object, world::vehicle::Vehicle::BLOCKING, &WatchObject::blocking);
  listen(object, rt::Atom("lose_health"), &WatchObject::lose_health);
  listen(object, rt::Atom("mount"), &WatchObject::mount);
}

void WatchObject::notify_npc(const rt::Ref<rt::Event>& e) {
  auto note = rt::as<structure::NotifyEvent>(e);
  if (!note) return;
  sendNamed(e, "ONotifyEvent",
            {rt::Dynamic(object), rt::Dynamic(note->npc), rt::Dynamic(note->item), rt::Dynamic(note->ct),
             rt::Dynamic(note->name)});
}

void WatchObject::use_tool(const rt::Ref<rt::Event>& e) {
  auto pair = ObjectEvent::dataOf(e).as<orvex::common::Pair>();
  if (!pair || !ridesLocally(rt::as<world::vehicle::Vehicle>(object))) return;
  sendNamed(e, "VUseTool",
            {rt::Dynamic(object), rt::Dynamic(pair->first.toStringOrNull()), rt::Dynamic(pair->second.toStringOrNull())});
}

void WatchObject::end_tool(const rt::Ref<rt::Event>& e) {
  if (!ridesLocally(rt::as<world::vehicle::Vehicle>(object))) return;
  sendNamed(e, "VUseTool", {rt::Dynamic(object), rt::Dynamic(ObjectEvent::dataOf(e).toStringOrNull()), rt::Dynamic(rt::String())});
}

void WatchObject::blocking(const rt::Ref<rt::Event>& e) {
  auto v = rt::as<world::vehicle::Vehicle>(object);
  if (ridesLocally(v)) sendNamed(e, "VBlocking", {rt::Dynamic(object), rt::Dynamic(v->blocking)});
}

void WatchObject::lose_health(const rt::Ref<rt::Event>& e) {
  auto hit = rt::as<LoseHealthEvent>(e);
  auto v = rt::as<world::vehicle::Vehicle>(object);
  if (!hit || !v || !vehicleLocalAction()) return;
  // Only a remote player has a user name in the session.
  const rt::String user = WatchRemotePlayer::getUser(v->getOwner());
  if (user.isNull()) return;
  // With the hit effects of the attack being applied now, as for a player.
  sendNamed(e, "DamagePlayerEvent",
            {rt::Dynamic(user), rt::Dynamic(hit->delta), rt::Dynamic(hit->flags), hit->attacker,
             rt::Dynamic(hit->element), rt::Dynamic(hit->scaleX), rt::Dynamic(hit->playSFX),
             rt::Dynamic(world::HitEffects::current)});
}

void WatchObject::mount(const rt::Ref<rt::Event>& e) {
  auto v = rt::as<world::vehicle::Vehicle>(object);
  if (v) send(rt::make<event::MountEvent>(ObjectEvent::dataOf(e).toStringOrNull(), v));
}

void WatchObject::change_vehicle(const rt::Ref<rt::Event>& e) {
  if (!vehicleLocalAction()) return;
  // The event names the interior area; one without it names nothing.
  rt::Ref<world::Area> area = ObjectEvent::dataOf(e).as<world::Area>();
  auto rideable = rt::as<world::RideableObject>(object);
  if (!area || !rideable) return;
  sendNamed(e, "ChangeVehicle", {rt::Dynamic(area), rt::Dynamic(rideable)});
}

}  // namespace mining::network
