/*
 * Removes a departed user's player from this game. execute decides whether the event may run here
 * and then passes control to the base class, while fire does the teardown on the player it is
 * given. The steps in fire are ordered.
 */
#include "mining/network/event/DisconnectEvent.hpp"

#include "mining/Player.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void DisconnectEvent::execute(IConnection* connection) {
  // Only the host issues departures: one from a peer changes nothing.
  if (connection && (Server::instance || !connection->fromUser().isNull())) rt::throwString(REFUSED);
  PlayerNetworkEvent::execute(connection);
}

void DisconnectEvent::fire(IConnection* connection, const rt::Ref<mining::Player>& player) {
  Server::userLeft(user, player);
  if (rt::Ref<world::vehicle::Vehicle> v = player->vehicle) v->fakeDismount();
  if (rt::Ref<world::Area> area = player->getArea()) {
    // Stored before the destruction, so whatever that sets off already finds the area id.
    player->__location_id = area->__id;
    if (area->objects) area->objects->destroyObject(player, nullptr, nullptr);
  }
  player->__recycleId();
  // Null when the host runs the event on itself.
  if (connection) connection->disconnectUser(user);
  player->renderer = nullptr;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::DisconnectEvent, "com.tamsinvoll.mining.network.event.DisconnectEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::DisconnectEvent::__reflect(rt::ClassBuilder<DisconnectEvent>& b) { b.ctor<>(); }
