// The authority's checks of a joined game's requests and answers that no
// other row covers: equipment changed, an area asked for, a shot fired, the
// clock set, a save asked for, a shared choice picked.
#include "mining/network/EventAuthority.hpp"

#include <cmath>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/StateAuthority.hpp"
#include "mining/network/event/NetworkChoiceEvent.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "mining/network/event/RequestArea.hpp"
#include "mining/network/event/SetTimeEvent.hpp"
#include "mining/network/event/SpawnProjectile.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::network {

namespace {

// The host's copy of a joined user's player, or null.
rt::Ref<Player> remotePlayer(const rt::String& from) {
  rt::Ref<Main> app = Main::running();
  if (!app || !app->remotePlayers || from.isNull() || !app->remotePlayers->exists(from)) return nullptr;
  return app->remotePlayers->get(from).as<Player>();
}

// A name of a request at most the state keys' length (the host looks it up).
void boundedName(event::NetworkEvent& e, const rt::String& from, const rt::String& name, const char* what) {
  if (!name.isNull() && name.byteLength() > StateAuthority::kMaxKeyBytes)
    EventAuthority::throwRefusal(e, from, std::string(what) + " of " + std::to_string(name.byteLength()) + " bytes");
}

}  // namespace

void EventAuthority::checkAreaRequest(event::NetworkEvent& ev, const rt::String& from) {
  // The host makes only the areas its registry can (an unknown one is
  // answered with "missing_area"); the id it looks up is bounded.
  if (auto* e = dynamic_cast<event::RequestArea*>(&ev)) boundedName(ev, from, e->id, "an area id");
}

void EventAuthority::checkShot(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::SpawnProjectile*>(&ev);
  if (!e || !e->area) return;
  // A shot flies where the sender's player is, or in an area its game runs
  // (a creature's, while the host has not heard of the player's arrival).
  const rt::Ref<Player> sender = remotePlayer(from);
  if (!sender) return;  // nothing here to measure it by
  const rt::Ref<world::Area> where = sender->vehicle ? sender->vehicle->getArea() : sender->getArea();
  if (where != e->area && !runsArea(e->area, from))
    throwRefusal(ev, from, "a shot into an area where the sender's player is not");
}

void EventAuthority::checkHolder(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::ObjectNetworkEvent*>(&ev);
  if (!e || !e->object) return;
  // A player's equipment changes only by its own game: the event itself
  // refuses another's when it runs ("another player's equipment").
  if (rt::as<Player>(e->object)) return;
  // A vehicle's: the one the sender's player rides, or one where it is.
  const rt::Ref<Player> sender = remotePlayer(from);
  if (!sender) return;
  if (sender->vehicle && sender->vehicle.get() == e->object.get()) return;
  if (auto v = rt::as<world::vehicle::Vehicle>(e->object); v && v->player.get() == sender.get()) return;
  const rt::Ref<world::Area> where = sender->vehicle ? sender->vehicle->getArea() : sender->getArea();
  if (e->object->getArea() && e->object->getArea() != where)
    throwRefusal(ev, from, "a vehicle's equipment in an area where the sender's player is not");
}

void EventAuthority::checkTime(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::SetTimeEvent*>(&ev);
  if (e && !(std::isfinite(e->time) && std::abs(e->time) <= event::SetTimeEvent::MAX_HOURS))
    throwRefusal(ev, from, "the hour is no finite number within range");
}

void EventAuthority::checkSaveRequest(event::NetworkEvent& ev, const rt::String& from) {
  countRate(ev, from, kSaves, 1, kSavesPerSecond);
}

void EventAuthority::checkPick(event::NetworkEvent& ev, const rt::String& from) {
  auto* e = dynamic_cast<event::NetworkChoiceEvent*>(&ev);
  if (!e) return;
  boundedName(ev, from, e->scene, "a scene id");
  boundedName(ev, from, e->show, "a show id");
  boundedName(ev, from, e->choice, "a choice id");
}

}  // namespace mining::network
