/*
 * Gives world objects their default behaviour and keeps a shared table that maps numeric ids to
 * live objects. Joining an area can record doorway exits on nearby room structures, and later
 * moves go through the area's layer so that its index stays in step. The id methods work on static
 * state: __assignId draws a number from the counter and passes it to __loadId, which calls
 * __recycleId when an entry has to be given up. Listeners on __object_ids hear of both additions
 * and removals.
 */
#include "mining/world/Object.hpp"

#include "lerp/LerpSpriteBase.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/object/Internal.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Throw.hpp"

#include <cctype>

namespace mining::world {

using object_detail::attrOf;
using object_detail::trueText;

namespace {

bool attrTrue(const rt::Ref<ObjectInfo>& info, const char* name) { return attrOf(info, name) == trueText(); }

// Appends the exit (c, r) to the room structure over the tile, once.
void addRoomExit(Area& area, int32_t tx, int32_t ty, int32_t c, int32_t r) {
  rt::Ref<structure::Structure> s = area.getStructure(Area::getTileRect(tx, ty));
  // A tile under no structure, or under one that is not a room, gets no exit.
  if (!s || !s->info || !s->info->room || s->hasExit(c, r)) return;
  if (!s->exits) s->exits = rt::make<rt::Array<int32_t>>();
  // Exits form one flat list of column and row pairs, so the two pushes must stay together and in
  // this order.
  s->exits->push(c);
  s->exits->push(r);
}

}  // namespace

// Without a definition the object starts at health 0, which loseHealth treats as already dead.
Object::Object(const rt::Ref<ObjectInfo>& def, int32_t x, int32_t y) : BaseObject(x, y), info(def) {
  health = info ? info->health : 0;
}

void Object::addedToArea() {
  rt::Ref<Area> a = getArea();
  // Objects made without a definition (bare players, test stand-ins) are
  // never doorways.
  if (!a || !info) return;
  const rt::String kind = attrOf(info, "doorway");
  if (kind.isNull()) return;
  const int32_t c = get_tile_x(), r = get_tile_y();
  // Each side's room is given the tile just across the border. A horizontal doorway at (5, 3) adds
  // exit (5, 3) to the room over (4, 3), and exit (4, 3) to the room over (5, 3).
  if (kind == rt::String("horizontal")) {
    addRoomExit(*a, c - 1, r, c, r);
    addRoomExit(*a, c, r, c - 1, r);
  } else if (kind == rt::String("vertical")) {
    addRoomExit(*a, c, r - 1, c, r);
    addRoomExit(*a, c, r, c, r - 1);
  }
}

void Object::changePosition(int32_t x, int32_t top) {
  rt::Ref<Area> a = getArea();
  // An object that names its area before the area's layer indexed it (a
  // player being placed) has nothing to re-file yet.
  if (a && a->objects && a->objects->objects->datum(aabb_id) == this)
    a->objects->moveObject(rt::Ref<orvex::pack::Boundable>(this), x, top);
}

void Object::updateTint() {
  if (hitFx) return;
  // Runs on every move: the names are built once.
  static const rt::String waterTint("waterTint"), no("false");
  // Only an explicit "false" opts out; a missing definition, missing XML or absent attribute still
  // takes the usual tint.
  if (!info || !info->xml || info->xml->get(waterTint) != no)
    BaseObject::updateTint();
  else
    resetTint();
}

rt::Dynamic Object::getLoot(const rt::Ref<rt::Object>&, bool) { return rt::Dynamic(); }
bool Object::projectileKillCollect() { return attrTrue(info, "projectileKillCollect"); }
bool Object::isBack() { return attrTrue(info, "behind"); }
// Follows getAction, so an override that returns an action for a player also gives the object
// priority for that player.
bool Object::hasPriority(const rt::Ref<rt::Object>& player, bool) { return !getAction(player).isNull(); }
rt::Dynamic Object::getWatchInventory() { return rt::Dynamic(); }
bool Object::canFlip() { return true; }
int32_t Object::getLayer() { rt::throwString(rt::kAbstractMethod); }
rt::Dynamic Object::getAction(const rt::Ref<rt::Object>&) { return rt::Dynamic(); }
void Object::onOver(const rt::Ref<rt::Object>&) {}
void Object::overlapSecond(const rt::Ref<rt::Object>&) {}
void Object::onOut(const rt::Ref<rt::Object>&) {}
void Object::onEnter(const rt::Ref<rt::Object>&) {}
void Object::onExit(const rt::Ref<rt::Object>&) {}
void Object::onOperate(const rt::Ref<rt::Object>&) {}
void Object::onPlayerMove(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {}
bool Object::moveRemotePlayer(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) { return false; }
rt::Dynamic Object::getWeight() { return rt::Dynamic(); }
void Object::resetShape() {}
bool Object::consumePlayerMove(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {
  return false;
}

rt::String Object::getId() {
  if (!info) rt::throwNullReference();
  return info->id;
}

rt::String Object::getBase() {
  if (!info) rt::throwNullReference();
  // The base name comes from the definition's class: "a.b.DoorInfo" loses its package, then its
  // last four characters, then its capital, giving "door".
  std::string name = info->__class()->name().std();
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  if (name.size() >= 4) name.resize(name.size() - 4);
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return rt::String(name);
}

rt::Ref<lerps::LerpSpriteBase> Object::getSprite() { return renderer; }

void Object::__assignId() {
  if (__id >= 0) return;
  const int32_t id = __current_id++;
  __loadId(id);
}

// Taking an id that another object holds evicts that holder first. If A holds 3 and B loads 3, A
// is announced as removed and drops to -1, then B is stored and announced.
void Object::__loadId(int32_t id) {
  if (id < 0) return;
  if (!__objects) __objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
  rt::Ref<Object> self(this);
  // An object taking another id lets go of the one it held first, so no
  // stale entry keeps naming it.
  if (__id >= 0 && __id != id) __recycleId();
  rt::Ref<Object> holder = getById(id);
  if (holder && holder.get() != this) holder->__recycleId();
  __id = id;
  __objects->set(id, self);
  if (__object_ids) __object_ids->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ADD_OBJECT, rt::Dynamic(self)));
}

void Object::__recycleId() {
  if (__id < 0) return;
  rt::Ref<Object> self(this);
  // The entry is removed only while it still names this object, since resetIds leaves old objects
  // carrying numbers that may since have gone to others.
  if (__objects && getById(__id).get() == this) __objects->remove(__id);
  if (__object_ids) __object_ids->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(REM_OBJECT, rt::Dynamic(self)));
  // Cleared after the event, so listeners can still read the id being given up.
  __id = -1;
}

rt::Ref<Object> Object::getById(int32_t id, const rt::Ref<Object>& fallback) {
  return __objects && __objects->exists(id) ? __objects->get(id) : fallback;
}

void Object::resetIds() {
  __objects = rt::make<rt::IntMap<rt::Ref<Object>>>();
  __current_id = 0;
}

bool Object::returnFalse() { return false; }

}  // namespace mining::world
