/*
 * Moves a player's copy, or the vehicle it rides, between areas after a teleport elsewhere.
 * `write` and `read` carry the area as a number and the return point only when there is one.
 * `fire` works in a fixed order: refuse, leave the interior, remove from the old area, place, add
 * to the new area, then record the location and return point.
 */
#include "mining/network/event/TeleportEvent.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void TeleportEvent::leaveInterior(const rt::Ref<world::Area>& from) {
  // An area without a vehicle is no interior, so an ordinary teleport ends here.
  if (!from || !from->vehicle) return;
  rt::Ref<Main> app = Main::running();
  if (app && app->player) from->vehicle->runEvent(app->player, rt::String("playerLeaveInterior"));
}

TeleportEvent::TeleportEvent(rt::String user, rt::Ref<world::Area> area, rt::String prevLocation, int32_t prevX,
                             int32_t prevY)
    : PlayerNetworkEvent(std::move(user)),
      area(std::move(area)),
      prevLocation(std::move(prevLocation)),
      prevX(prevX),
      prevY(prevY) {}

void TeleportEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  // An area still waiting for its number is one no other game knows.
  const int32_t number = area && area->__id >= 0 && area->__id < NO_AREA ? area->__id : NO_AREA;
  // Area ids 0 to 65534 travel as they are; -1 or 65535 and above become 65535, which `read` takes
  // as no area.
  out->writeUInt16(number);
  out->writeStr(prevLocation);
  if (prevLocation.isNull()) return;
  out->writeInt32(prevX);
  out->writeInt32(prevY);
}

void TeleportEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  const int32_t number = in->readUInt16();
  area = number == NO_AREA ? nullptr : world::Area::getById(number);
  prevLocation = in->readStr();
  // Cleared first so that an event without a return location holds 0, 0 and no coordinates from
  // earlier use.
  prevX = prevY = 0;
  if (prevLocation.isNull()) return;
  prevX = in->readInt32();
  prevY = in->readInt32();
}

void TeleportEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // Checked before any step, as the player's own placement does: a vehicle
  // taken into its own interior would hold the area that holds it.
  if (rt::Ref<world::vehicle::Vehicle> ride = player->vehicle; ride && area && ride->interior.get() == area.get())
    rt::throwString(rt::String("Vehicle cannot be inside itself!"));
  // This has to come before the removal below, while the copy's current area still tells which
  // interior it is leaving.
  leaveInterior(player->getArea());
  if (rt::Ref<world::vehicle::Vehicle> ride = player->vehicle) {
    if (rt::Ref<world::Area> from = ride->getArea()) {
      // The location id follows the move: it names the old area while the object is removed and
      // the new one before it is added.
      player->__location_id = from->__id;
      if (from->objects) from->objects->destroyObject(ride, nullptr, nullptr);
    }
    ride->renderer = nullptr;
    // Placed between removal and adding, so the new area receives the vehicle already at its
    // arrival point.
    if (arrival) ride->setPosition(arrival->first, arrival->second, true);
    if (area) {
      player->__location_id = area->__id;
      // Added as the layer adds any object: the vehicle keeps its place.
      if (area->objects) area->objects->add(ride);
    }
  } else {
    if (rt::Ref<world::Area> from = player->getArea()) {
      player->__location_id = from->__id;
      if (from->objects) from->objects->destroyObject(player, nullptr, nullptr);
    }
    player->renderer = nullptr;
    if (arrival) player->setPosition(arrival->first, arrival->second, true);
    // A player on foot enters through its own `load`, whereas a ridden vehicle is added straight
    // to the area's object layer.
    if (area) player->load(area);
  }
  // Without an area the old location name stays, but the return point below is still replaced.
  if (area) player->location = area->id;
  player->prevLocation = prevLocation;
  player->prevX = prevX;
  player->prevY = prevY;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::TeleportEvent, "com.tamsinvoll.mining.network.event.TeleportEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::TeleportEvent::__reflect(rt::ClassBuilder<TeleportEvent>& b) {
  using E = TeleportEvent;
  b.ctor<>()
      .field("area", &E::area)
      .field("prevLocation", &E::prevLocation)
      .field("prevX", &E::prevX)
      .field("prevY", &E::prevY)
      .staticValue("CODE", E::CODE);
}
