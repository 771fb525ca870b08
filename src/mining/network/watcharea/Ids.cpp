// The area watcher's new structures, objects and projectiles, and the area's
// name. The host gives ids itself; a joined game queues a watcher that holds
// the new thing's events until the host's id for it arrives.

#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/RenameArea.hpp"
#include "mining/network/event/SpawnProjectile.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Projectile.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network {

namespace {
using orvexfl::events::ObjectEvent;
// Objects the area watcher gives ids to and announces: with a definition id,
// not players.
bool identifiable(const rt::Ref<world::Object>& o) { return o && o->info && !o->info->id.isNull(); }
}  // namespace

void WatchArea::assignIds() {
  if (area->structures && area->structures->objectList) {
    // A copy: the id announcements start watchers that may change the list.
    const std::vector<rt::Ref<orvex::pack::Boundable>> list = area->structures->objectList->items();
    for (const rt::Ref<orvex::pack::Boundable>& b : list)
      if (auto s = rt::as<structure::Structure>(b); s && s->__id < 0) s->__assignId();
  }
  if (area->objects && area->objects->objectList) {
    const std::vector<rt::Ref<orvex::pack::Boundable>> list = area->objects->objectList->items();
    for (const rt::Ref<orvex::pack::Boundable>& b : list) {
      auto o = rt::as<world::Object>(b);
      if (identifiable(o) && !rt::as<mining::Player>(o)) o->__assignId();
    }
  }
}

void WatchArea::add_structure(const rt::Ref<rt::Event>& e) {
  auto s = ObjectEvent::dataOf(e).as<structure::Structure>();
  if (!s || s->__id >= 0) return;
  if (!orvexfl::TouchAdapter::__is_action_key && !(area && area->isActivePlayer())) {
    orvex::common::Utils::printStackTrace(
        rt::Dynamic(rt::String("Structure created without owner! ") + rt::String(s->infoId())));
    // Not an error of the player's: the console opens for the developer only.
    if (developerMode) orvexfl::DeveloperConsole::show();
    return;
  }
  new_structures->push(rt::Dynamic(s));
}

void WatchArea::addStructure(const rt::Ref<structure::Structure>& s) {
  if (!s || !area || s->getArea().get() != static_cast<rt::Object*>(area.get())) return;
  if (Client::instance) {
    if (structures) structures->push(rt::make<NewStructure>(s));
  } else if (s->__id < 0) {
    s->__assignId();
  }
  sendNamed("RequestStructure", {rt::Dynamic(area), rt::Dynamic(s)});
}

void WatchArea::add_object(const rt::Ref<rt::Event>& e) {
  auto o = ObjectEvent::dataOf(e).as<world::Object>();
  if (!identifiable(o) || o->isPlayer(true) || o->__id >= 0) return;
  if (o->info->xml && o->info->xml->get(rt::String("networkSync")) == rt::String("false")) return;
  if (!orvexfl::TouchAdapter::__is_action_key && !(area && area->isActivePlayer())) {
    orvex::common::Utils::printStackTrace(
        rt::Dynamic(rt::String("Object created without owner! ") + o->info->id));
    return;
  }
  // The host answers the requests in order and the player watcher pairs each
  // answer with the oldest waiting entry, so an entry is queued only with its
  // request: an object inside another one is not announced by itself and
  // waits for no answer of its own.
  const bool announced = !o->parent;
  if (Client::instance) {
    if (objects && announced) {
      auto watcher = rt::make<NewObject>(o);
      // Watchers start in their constructor; one that left it to its owner
      // is started here.
      if (!watcher->running()) watcher->start();
      objects->push(watcher);
    }
  } else {
    o->__assignId();
  }
  if (announced) sendNamed("RequestObject", {rt::Dynamic(area), rt::Dynamic(o)});
}

void WatchArea::fire_projectile(const rt::Ref<rt::Event>& e) {
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  auto p = ObjectEvent::dataOf(e).as<world::Projectile>();
  if (p && area) send(rt::make<event::SpawnProjectile>(area, p));
}

void WatchArea::update_name(const rt::Ref<rt::Event>&) {
  if (area) send(rt::make<event::RenameArea>(area, area->get_name()));
}

}  // namespace mining::network
