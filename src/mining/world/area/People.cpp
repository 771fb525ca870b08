/*
 * Answers questions about who and what is in an area: which players and hostile enemies are there,
 * which object a player can act on, which inventories are in reach and which storehouse is the
 * main one. Players come from the session and are matched to an area through currentAreaOf, while
 * hasPlayer also goes by a remote player's last known area id and looks inside vehicles.
 * activePlayerForTick puts a cached answer in front of hasActivePlayer. Searches by rectangle hand
 * a callback to the layer's index; the callback gathers its result on the side and returns false
 * so that the search goes on.
 */
#include "mining/world/Area.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/ui/VehicleInventory.hpp"
#include "mining/seam/Session.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/area/Internal.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

#include <limits>
#include <typeinfo>

namespace mining::world {

namespace {

using Rect = platform::geom::Rectangle;

// The area a player is in now: its vehicle's area when it rides one.
rt::Object* currentAreaOf(const rt::Dynamic& p) {
  rt::Ref<BaseObject> b = p.as<BaseObject>();
  if (!b) return nullptr;
  if (auto player = rt::as<mining::Player>(b)) {
    // A rider counts as being where the vehicle is. When the vehicle's area is gone the answer is
    // null; the player's own area is not tried instead.
    if (player->vehicle) return player->vehicle->area.lock().get();
  } else if (rt::Ref<BaseObject> v = area_detail::playerVehicle(p).as<BaseObject>()) {
    return v->area.lock().get();
  }
  // The strong reference made by lock() ends with this statement, so the pointer is fit for
  // comparing with an area, as the callers do, and not for keeping.
  return b->area.lock().get();
}

// Who takes part comes from the session (tests install a fake one).
rt::Dynamic localPlayer() { return mining::seam::Session::current().localPlayer(); }

rt::Ref<rt::DynStringMap> remotePlayers() { return mining::seam::Session::current().remotePlayers(); }

bool sessionRunning() { return mining::seam::Session::current().running(); }

// Whether the player's game is paused (false for an object of another kind).
bool isPaused(const rt::Dynamic& p) {
  rt::Ref<mining::Player> player = p.as<mining::Player>();
  // An object that is no Player, or a player without a paused value, counts as not paused.
  rt::Ref<orvex::common::mutables::Mutable> m = player ? player->paused : nullptr;
  return m && m->get().toBool();
}

// The id of the area the player was last in, null when unknown (or for an
// object of another kind).
rt::Dynamic locationOf(const rt::Dynamic& p) {
  rt::Ref<mining::Player> player = p.as<mining::Player>();
  return player && !player->location.isNull() ? rt::Dynamic(player->location) : rt::Dynamic();
}

// Adds inv to the list unless it is null or listed already.
void addInventory(rt::Array<rt::Ref<item::BaseInventory>>& list, const rt::Ref<item::BaseInventory>& inv) {
  if (!inv) return;
  // Compared by identity: two different inventories with the same contents are both listed.
  for (const rt::Ref<item::BaseInventory>& i : list.items())
    if (i.get() == inv.get()) return;
  list.push(inv);
}

}  // namespace

namespace {

// The search behind both forms of `getActionObject`; `keep`(object, layer)
// is the veto.
template <class Keep>
rt::Ref<world::Object> findActionObject(const rt::Ref<ObjectLayer>& objects, const rt::Ref<Rect>& rect,
                                        const rt::Ref<rt::Object>& player, Keep&& keep, double size) {
  if (!rect) return nullptr;
  // Candidates are ranked by layer first and by drawing order second. The order starts at -2,
  // below the -1 of an object that is not on display.
  int32_t bestLayer = -1000;
  int32_t bestOrder = -2;
  rt::Ref<world::Object> result;
  rt::Ref<RideableObject> riding;
  if (auto p = rt::as<mining::Player>(player)) riding = p->vehicle;
  else if (player) riding = area_detail::playerVehicle(rt::Dynamic(player)).as<RideableObject>();
  objects->getObjects(
      *rect,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<Rect>&) {
        rt::Ref<world::Object> o = rt::as<world::Object>(b);
        if (!o) return false;
        if (!o->getHitbox(!player).get()->intersects(*rect)) return false;
        int32_t layer = o->getLayer();
        // Lack of priority costs 100 layers, so an object on layer 5 without it ranks at -95 and
        // loses to one on layer 0 that has it. With TALK_QUEST set, the layer stays and the
        // drawing order pays the 100 instead, so priority then decides only within one layer.
        if (!mining::Player::TALK_QUEST && player && !o->hasPriority(player, false)) layer -= 100;
        // The veto is given the layer after the deduction above, not the object's own layer.
        if (!keep(o, layer)) return false;
        if (layer < bestLayer) return false;
        if (player) {
          // A player can't pick itself or the vehicle it rides, though both usually overlap the
          // rectangle around it.
          if (o.get() == player.get() || o.get() == riding.get()) return false;
          if (o->getAction(player).isNull()) return false;
        }
        int32_t order = -1;
        // A higher child index is drawn later and so lies in front; among objects of one layer the
        // front one wins.
        if (o->renderer)
          if (rt::Ref<platform::display::DisplayObjectContainer> parent = o->renderer->get_parent())
            order = parent->getChildIndex(o->renderer);
        if (mining::Player::TALK_QUEST && player && !o->hasPriority(player, true)) order -= 100;
        // Lower layers have been turned away above, so the order only decides between equal
        // layers. On a full tie the object met first stays.
        if (layer > bestLayer || order > bestOrder) {
          bestLayer = layer;
          bestOrder = order;
          result = o;
        }
        return false;
      },
      nullptr, size);
  return result;
}

}  // namespace

rt::Ref<world::Object> Area::getActionObject(const rt::Ref<platform::geom::Rectangle>& rect,
                                      const rt::Ref<rt::Object>& player, const rt::Dynamic& filter, double size) {
  return findActionObject(
      objects, rect, player,
      [&](const rt::Ref<world::Object>& o, int32_t layer) {
        return filter.isNull() || rt::callFunction(filter, {rt::Dynamic(o), rt::Dynamic(layer)}).toBool();
      },
      size);
}

rt::Ref<world::Object> Area::getActionObject(const rt::Ref<platform::geom::Rectangle>& rect,
                                      const rt::Ref<rt::Object>& player, ActionFilter filter, void* context,
                                      double size) {
  return findActionObject(
      objects, rect, player,
      [&](const rt::Ref<world::Object>& o, int32_t layer) { return !filter || filter(context, o, layer); }, size);
}

// Gives the unpaused player in this area whose centre is nearest to the point, or null when there
// is none.
rt::Ref<rt::Object> Area::getClosestPlayer(double px, double py) {
  double best = std::numeric_limits<double>::infinity();
  rt::Dynamic result;
  auto test = [&](const rt::Dynamic& p) {
    if (isPaused(p)) return;
    rt::Ref<BaseObject> b = p.as<BaseObject>();
    if (!b) return;
    rt::Ref<Rect> r = b->getBounds();
    const double dx = px - (r->x + r->width * 0.5), dy = py - (r->y + r->height * 0.5);
    // The squared distance is enough for comparing: a centre 3 across and 4 down gives 25, and no
    // root is needed. The strict test below lets the local player, tested first, win a tie.
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      result = p;
    }
  };
  rt::Dynamic me = localPlayer();
  if (!me.isNull() && currentAreaOf(me) == this) test(me);
  if (rt::Ref<rt::DynStringMap> remote = remotePlayers())
    for (const rt::Dynamic& p : remote->values())
      if (currentAreaOf(p) == this) test(p);
  return result.as<rt::Object>();
}

// Broader than hasActivePlayer: a remote player counts by its last known area id even without an
// object here, and players inside a vehicle standing here count too.
bool Area::hasPlayer() {
  if (dronePlayers > 0) return true;
  if (rt::Ref<rt::DynStringMap> remote = remotePlayers())
    for (const rt::Dynamic& p : remote->values()) {
      rt::Dynamic loc = locationOf(p);
      if (!loc.isNull() && !id.isNull() && loc.toString() == id) return true;
    }
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    rt::Ref<BaseObject> o = rt::as<BaseObject>(b);
    if (o && (o->isPlayer(false) || objectHasPlayer(o))) return true;
  }
  return false;
}

bool Area::activePlayerForTick() {
  // A negative value turns the cache off and asks afresh each time. 2 means not asked yet: the
  // first call replaces it with 1 or 0, which later calls reuse until the field is set anew.
  if (tickActivePlayer_ < 0) return hasActivePlayer();
  if (tickActivePlayer_ == 2) tickActivePlayer_ = hasActivePlayer() ? 1 : 0;
  return tickActivePlayer_ == 1;
}

bool Area::hasActivePlayer() {
  if (dronePlayers > 0) return true;
  if (rt::Ref<rt::DynStringMap> remote = remotePlayers())
    for (const rt::Dynamic& p : remote->values())
      if (currentAreaOf(p) == this) return true;
  // Every NPC asks this on every tick of an area nobody shows, so the scan
  // neither copies references nor casts each object: whether a kind of
  // object is a world object is remembered for the last few kinds seen.
  struct Kind {
    const std::type_info* type = nullptr;
    bool worldObject = false;
  };
  // One cache per thread, so no lock is needed. The slots are refilled in a ring: a ninth kind
  // takes the slot of the first. Unused slots hold a null type, which matches no object.
  thread_local Kind kinds[8];
  thread_local unsigned next = 0;
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    orvex::pack::Boundable* raw = b.get();
    if (!raw) continue;
    const std::type_info* type = &typeid(*raw);
    const Kind* known = nullptr;
    for (const Kind& k : kinds)
      if (k.type == type) {
        known = &k;
        break;
      }
    if (!known) {
      Kind& k = kinds[next++ % 8];
      k = Kind{type, dynamic_cast<BaseObject*>(raw) != nullptr};
      known = &k;
    }
    // The cast needs no check of its own: the slot records that dynamic_cast succeeded for this
    // same runtime type.
    if (known->worldObject && static_cast<BaseObject*>(raw)->isPlayer(false)) return true;
  }
  return false;
}

// Calls hasPlayer on the vehicle's interior, which may come back here for vehicles parked inside
// it. The test against this area keeps an interior that is the area itself from asking itself
// forever.
bool Area::objectHasPlayer(const rt::Ref<rt::Object>& o) {
  rt::Ref<RideableObject> r = rt::as<RideableObject>(o);
  if (!r) return false;
  rt::Ref<Area> inside = rt::as<Area>(r->interior);
  return inside && inside.get() != this && inside->hasPlayer();
}

// Picks one game to act for the area when several players share it: the one whose player comes
// first in the session's name order among those here. With names A and B both present, A's game
// gets true and B's gets false; once A leaves, B's gets true.
bool Area::isActivePlayer() {
  if (!sessionRunning()) return true;
  rt::Dynamic me = localPlayer();
  if (me.isNull() || currentAreaOf(me) != this) return false;
  mining::seam::Session& session = mining::seam::Session::current();
  rt::Ref<rt::Array<rt::String>> names = session.playerNames();
  if (!names) return true;
  const rt::String local = session.localName();
  rt::Ref<rt::DynStringMap> remote = remotePlayers();
  for (const rt::String& name : names->items()) {
    if (name.isNull()) continue;
    // The local player is known to be here from the test above, so reaching its name before
    // another present player settles it.
    if (name == local) return true;
    if (remote && remote->exists(name) && currentAreaOf(remote->get(name)) == this) return false;
  }
  return false;
}

bool Area::hasHostile() {
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    rt::Ref<world::Object> o = rt::as<world::Object>(b);
    // The layer test comes first and spares the cast for other objects; an enemy on another layer
    // is not counted.
    if (!o || o->getLayer() != ObjectLayer::ENEMY_LAYER) continue;
    rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(o);
    if (e && e->isHostile()) return true;
  }
  return false;
}

rt::Ref<world::Object> Area::getNPC(const rt::String& defId) { return getObject(defId); }

// An NPC can be had when it exists here and is not talking to a Player; a talking value that holds
// something else doesn't block it.
bool Area::canGetNPC(const rt::String& defId) {
  rt::Ref<npc::NPC> n = rt::as<npc::NPC>(getNPC(defId));
  if (!n) return false;
  return !n->talking || n->talking->get().as<mining::Player>() == nullptr;
}

bool Area::forceNPCWander() {
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  return def && def->get(rt::String("forceNPCWander")) == rt::String("true");
}

// Collects the inventories in reach, each once: the given one, those of the vehicle this area
// belongs to, then storehouse objects and structures in the rectangle. A single one is returned as
// it is; otherwise, even for none, the result is a compound.
rt::Ref<item::BaseInventory> Area::getInventory(const rt::Ref<platform::geom::Rectangle>& rect,
                                                const rt::Ref<item::BaseInventory>& inventory) {
  if (!rect) rt::throwNullReference();
  // Copied because the rectangle may be the shared one from getTileRect, which calls made before
  // and during the searches could overwrite.
  auto q = rt::make<Rect>();
  q->copyFrom(*rect);
  auto list = rt::make<rt::Array<rt::Ref<item::BaseInventory>>>();
  // A compound is taken apart so that its members can be recognised as duplicates of inventories
  // found later.
  if (auto compound = rt::as<item::CompoundInventory>(inventory)) {
    for (const rt::Ref<item::BaseInventory>& m : compound->inventories->items()) addInventory(*list, m);
  } else {
    addInventory(*list, inventory);
  }
  if (vehicle) {
    addInventory(*list, vehicle->getBaseInventory().as<item::BaseInventory>());
    if (rt::as<vehicle::Vehicle>(vehicle)) {
      rt::Dynamic me = localPlayer();
      if (rt::Ref<rt::Anon> found = ui::VehicleInventory::getStorehouse(me.as<rt::Object>(), vehicle)) {
        if (auto s = found->get(rt::Atom("storehouse")).as<structure::Structure>())
          addInventory(*list, s->accessInventory().as<item::BaseInventory>());
      }
    }
  }
  objects->getObjects(*q, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<Rect>&) {
    if (auto s = rt::as<StorehouseObject>(b)) addInventory(*list, s->inventory);
    return false;
  });
  structures->getObjects(*q, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<Rect>&) {
    if (auto s = rt::as<structure::Structure>(b)) addInventory(*list, s->accessInventory().as<item::BaseInventory>());
    return false;
  });
  if (list->length() == 1) return list->get(0);
  auto compound = rt::make<item::CompoundInventory>(list);
  // The compound is temporary: a deferred call destroys it, so callers must use it at once and not
  // store it. The weak reference keeps that call from prolonging its life.
  rt::WeakRef<item::CompoundInventory> weak(compound);
  rt::make<orvexfl::InvokeLater>(rt::nativeFunction([weak](rt::Args) {
                                   if (auto c = weak.lock()) c->destroy();
                                   return rt::Dynamic();
                                 }),
                                 0.0);
  return compound;
}

// Prefers a storehouse marked main here, then whatever the external area offers, then the first
// ordinary one here. Those with includeMain set to "true" are passed over.
rt::Ref<structure::Storehouse> Area::getMainStorehouse(bool follow, int32_t depth) {
  rt::Ref<structure::Storehouse> fallback;
  for (const rt::Ref<orvex::pack::Boundable>& b : structures->objectList->items()) {
    rt::Ref<structure::Storehouse> s = rt::as<structure::Storehouse>(b);
    if (!s || s->attr("includeMain") == rt::String("true")) continue;
    if (!fallback) fallback = s;
    if (s->attr("main") == rt::String("true")) return s;
  }
  // depth counts the areas that may still be followed: with 1 the external area is searched but
  // its own external is not. This also ends the recursion when two areas name each other.
  if (follow && !external.isNull() && depth >= 1) {
    rt::Dynamic me = localPlayer();
    rt::Ref<Areas> registry = me.isNull() ? nullptr : area_detail::playerAreas(me);
    // Only an area that is live already: nothing is loaded, generated or requested here.
    if (registry && registry->exists(external)) {
      // The other area may answer with its own fallback, so even an unmarked storehouse there
      // comes before the one remembered here.
      if (rt::Ref<Area> other = registry->get(external))
        if (rt::Ref<structure::Storehouse> s = other->getMainStorehouse(true, depth - 1)) return s;
    }
  }
  return fallback;
}

}  // namespace mining::world
