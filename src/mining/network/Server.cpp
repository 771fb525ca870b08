/*
 * Holds the session's static state, the lookup from event codes to classes and the records of
 * outgoing events, and turns a remote player's last received position into movement on screen.
 * start and stop bracket a session, and both reset the session's players. Events, replies and
 * refusals are recorded in paired arrays, where the same index in the second array names the user
 * or peer concerned. displayPos works apart from those records, on the player it is given.
 */
#include "mining/network/Server.hpp"

#include "mining/network/event/ArmMoveEvent.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/EndAttackEvent.hpp"
#include "mining/network/event/ReceiveArea.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "mining/network/event/ReceiveInterior.hpp"
#include "mining/network/event/RemoveArea.hpp"
#include "mining/network/event/RequestArea.hpp"
#include "mining/network/event/RegrowArm.hpp"
#include "mining/network/event/RequestInterior.hpp"
#include "mining/network/event/DragonAttacks.hpp"
#include "mining/network/event/UpdateDefense.hpp"
#include "mining/network/event/UpdateHidden.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "mining/network/event/EnemyDigTile.hpp"
#include "mining/network/event/SetEnemyPos.hpp"
#include "mining/network/event/SetEnemyTile.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/world/vehicle/BGVehicleRenderer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/seam/SessionPlayers.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

rt::Ref<Server> Server::instance;
int32_t Server::MAX_PLAYERS = 4;
int32_t Server::PORT = 16124;
rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> Server::events;
rt::Ref<rt::Array<rt::String>> Server::playerNames;
rt::String Server::localName;
// The order is part of the protocol, since a key is known to the peer by its index: "reject" is 2
// and "full" is 4. A key inserted before others would shift their meaning, so new ones belong at
// the end.
rt::Ref<rt::Array<rt::String>> Server::ERRORS = rt::make<rt::Array<rt::String>>(
    std::initializer_list<rt::String>{rt::String("not_ready"), rt::String("exists"), rt::String("reject"),
                                      rt::String("missing_area"), rt::String("full"), rt::String("bad_ver")});
rt::String Server::disconnectReason;

void Server::registerAll() {
  // The map is made once and kept, so a repeated call sets the same codes again in the same map.
  if (!events) events = rt::make<rt::IntMap<rt::Ref<rt::ClassValue>>>();
  // Stores the class itself, not an instance, under its code. Codes must differ between events: of
  // two classes sharing one, the later add would take the place of the earlier. The lambda needs
  // no capture because the map is static.
  auto add = [](int32_t code, const rt::ClassInfo& c) { events->set(code, rt::make<rt::ClassValue>(&c)); };
  add(event::RequestArea::CODE, event::RequestArea::__staticClass());
  add(event::ReceiveArea::CODE, event::ReceiveArea::__staticClass());
  add(event::RemoveArea::CODE, event::RemoveArea::__staticClass());
  add(event::RequestInterior::CODE, event::RequestInterior::__staticClass());
  add(event::ReceiveInterior::CODE, event::ReceiveInterior::__staticClass());
  add(event::ArmMoveEvent::CODE, event::ArmMoveEvent::__staticClass());
  add(event::RegrowArm::CODE, event::RegrowArm::__staticClass());
  add(event::UpdateDefense::CODE, event::UpdateDefense::__staticClass());
  add(event::UpdateHidden::CODE, event::UpdateHidden::__staticClass());
  add(event::ObjectMove::CODE, event::ObjectMove::__staticClass());
  add(event::SurfaceRuns::CODE, event::SurfaceRuns::__staticClass());
  add(event::FloatUpDownKeyframes::CODE, event::FloatUpDownKeyframes::__staticClass());
  add(event::SetEnemyTile::CODE, event::SetEnemyTile::__staticClass());
  add(event::SetEnemyPos::CODE, event::SetEnemyPos::__staticClass());
  add(event::EnemyDigTile::CODE, event::EnemyDigTile::__staticClass());
  add(event::DragonAttacks::CODE, event::DragonAttacks::__staticClass());
  add(event::ArrayAttackNetworkEvent::CODE, event::ArrayAttackNetworkEvent::__staticClass());
  add(event::XmlAttackNetworkEvent::CODE, event::XmlAttackNetworkEvent::__staticClass());
  add(event::EndAttackEvent::CODE, event::EndAttackEvent::__staticClass());
}

// Clears what belongs to one session. The event registry, the error keys, the port and the player
// limit stay, so the next start needs no new registration.
void Server::stop() {
  instance = nullptr;
  playerNames = nullptr;
  localName = rt::String();
  seam::SessionPlayers::reset();
}

void Server::start() {
  // An existing instance is kept along with its records, while the session's players are reset in
  // either case.
  if (!instance) instance = rt::make<Server>();
  seam::SessionPlayers::reset();
}

void Server::onConnect(const rt::String& user, const rt::Ref<rt::Object>& player) {
  seam::SessionPlayers::connected(user, player, true);
}

void Server::userLeft(const rt::String& user, const rt::Ref<Player>& player) {
  seam::SessionPlayers::disconnected(user);
  // The player may be null, and so may its familiar handler; the user has been taken out of the
  // session by then either way.
  if (player && player->familiar) player->familiar->hide();
}

void Server::forwardEvent(const rt::Dynamic& event, const rt::Dynamic& except) {
  // Records the pair as given, without the blocking and forwarding checks of the typed overload.
  // Each array is tested by itself, so a caller has to set both or neither for their indexes to
  // match.
  if (forwarded) forwarded->push(event);
  if (excluded) excluded->push(except);
}

bool Server::forwardEvent(const rt::Ref<event::NetworkEvent>& event, const rt::String& from) {
  // Tested before the event is looked at, so while sends are blocked even a null event just gives
  // false and nothing is recorded.
  if (event::NetworkEvent::sendsBlocked()) return false;
  if (!event || !event->shouldForward()) return false;
  if (forwarded) forwarded->push(rt::Dynamic(event));
  // A null name becomes an empty dynamic value instead of one wrapping a null string, so a reader
  // finds the host's own events with a plain null test.
  if (excluded) excluded->push(from.isNull() ? rt::Dynamic() : rt::Dynamic(from));
  return true;
}

bool Server::sendEvent(const rt::Ref<event::NetworkEvent>& event) { return forwardEvent(event, rt::String()); }

void Server::sendTo(const rt::String& peer, const rt::Dynamic& event) {
  // Both arrays are made with the object, so they need no null check here; the two pushes must
  // stay together, or later events would be matched with the wrong peer.
  sentTo->push(event);
  sentToPeer->push(peer);
}

void Server::refuse(const rt::String& peer, const rt::String& reason) {
  RT_TRACE(rt::Dynamic(rt::String("Request refused: " + reason.std())));
  refused->push(reason);
  refusedPeer->push(peer);
}

void Server::displayPos(const rt::Ref<Player>& player, double time) {
  if (!player || player->health <= 0) return;
  int32_t x = 0, y = 0, flags = 0, fx = 0, fy = 0, fflags = 0;
  {
    // All six values are copied under one lock, so the coordinates and flags belong to the same
    // received record. The lock is released before anything is moved, and the local reference
    // keeps the mutex alive until then. An early return inside this block would leave it held.
    rt::Ref<rt::Mutex> m = player->mutex;
    if (m) m->acquire();
    x = player->__x;
    y = player->__y;
    flags = player->__flags;
    fx = player->__familiar_x;
    fy = player->__familiar_y;
    fflags = player->__familiar_flags;
    if (m) m->release();
  }
  const bool riding = static_cast<bool>(player->vehicle);
  // The coordinates move the vehicle when riding and the player when on foot, so applying them
  // during a disagreement would move the wrong one. Flags of 3 without a vehicle, or of 1 with
  // one, end here, and the familiar is left alone too.
  if (((flags & 2) != 0) != riding) return;
  // The familiar follows what its game reported: shown while bit 2 is set
  // and the player's area is on screen, else taken away.
  if (rt::Ref<familiar::FamiliarHandler> h = player->familiar) {
    rt::Ref<world::Area> at = familiar::FamiliarHandler::areaOf(player);
    if ((fflags & 2) != 0 && at && at->renderer) {
      // The familiar has flags of its own: 3 shows it facing right (1), 2 shows it facing left
      // (-1), and 1 hides it because bit 2 is clear.
      if (rt::Ref<familiar::Familiar> f = h->__getFamiliar()) f->setPos(fx, fy, (fflags & 1) ? 1 : -1, fflags, time);
    } else {
      h->hide();
    }
  }
  const int32_t scale = (flags & 1) ? 1 : -1;
  if (riding) {
    // A ridden vehicle walks there through its controller, else through the
    // backdrop of its interior, else it is moved at once.
    rt::Ref<world::vehicle::Vehicle> v = player->vehicle;
    // A vehicle outside any area is not moved; the familiar has already been handled above.
    if (!v->getArea()) return;
    if (auto r = rt::as<world::vehicle::VehicleRenderer>(v->renderer))
      r->setPos(x, y, scale, time);
    else if (auto back = rt::as<world::vehicle::BGVehicleRenderer>(v->bg))
      back->setPos(x, y, time);
    else
      v->setPosition(x, y, true);
    // The rider's own sprite and position are not touched here, as the received coordinates were
    // used for the vehicle.
    return;
  }
  // The cast gives null for a missing renderer or one of another kind. The area is held weakly, so
  // it is locked to see that it still exists; without both, the player is placed directly and
  // `time` goes unused.
  auto sprite = rt::as<renderer::RemotePlayerRenderer>(player->renderer);
  if (player->area.lock() && sprite)
    sprite->setPos(x, y, scale, time);
  else
    player->setPosition(x, y);
}

}  // namespace mining::network

RT_REGISTER(mining::network::Server, "com.tamsinvoll.mining.network.Server", rt::Object)
void mining::network::Server::__reflect(rt::ClassBuilder<Server>& b) {
  using C = Server;
  // Of each pair of records just the first array is registered by name. forwardEvent is
  // overloaded, so the cast is needed to choose one, and the name leads to the version taking
  // dynamic values.
  b.ctor<>()
      .field("forwarded", &C::forwarded)
      .field("sentTo", &C::sentTo)
      .field("refused", &C::refused)
      .staticField("instance", &C::instance)
      .staticField("MAX_PLAYERS", &C::MAX_PLAYERS)
      .staticField("PORT", &C::PORT)
      .staticField("events", &C::events)
      .staticField("playerNames", &C::playerNames)
      .staticField("localName", &C::localName)
      .staticField("ERRORS", &C::ERRORS)
      .staticField("disconnectReason", &C::disconnectReason)
      .field("user", &C::user)
      .staticMethod("registerAll", &C::registerAll)
      .staticMethod("displayPos", &C::displayPos)
      .staticMethod("userLeft", &C::userLeft)
      .staticMethod("stop", &C::stop)
      .staticMethod("start", &C::start)
      .staticMethod("onConnect", &C::onConnect)
      .method("forwardEvent", static_cast<void (C::*)(const rt::Dynamic&, const rt::Dynamic&)>(&C::forwardEvent))
      .method("sendEvent", &C::sendEvent)
      .method("sendTo", &C::sendTo)
      .method("refuse", &C::refuse);
}
