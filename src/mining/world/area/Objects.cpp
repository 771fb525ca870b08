/*
 * Adds, removes, moves and finds what is in the area. Objects live in a spatial index, projectiles
 * in a separate list. Rectangle searches hand the index a callback whose true result ends the
 * walk, while searches by definition id or by layer alone scan the full object list. Bulk removals
 * collect their targets first and destroy them afterwards, so the index does not change while it
 * is being walked. Projectile changes send their events from here, after the list has been
 * updated.
 */
#include "mining/world/Area.hpp"

#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

#include <vector>

namespace mining::world {

namespace {

// Whether a removal by rectangle or layer may take o.
bool removable(BaseObject& o, int32_t layer) {
  auto obj = dynamic_cast<world::Object*>(&o);
  // A layer of -1 accepts any layer. With a given layer, entries that are not a world Object are
  // left alone, since they have none to compare.
  if (layer != -1 && (!obj || obj->getLayer() != layer)) return false;
  // A definition can protect its objects with removable set to "false"; a missing attribute leaves
  // them removable.
  if (obj && obj->info && obj->info->xml && obj->info->xml->get(rt::String("removable")) == rt::String("false"))
    return false;
  return !o.isPlayer(false);
}

// Entries that are not a world Object report -1.
int32_t layerOf(const rt::Ref<orvex::pack::Boundable>& b) {
  auto o = rt::as<world::Object>(b);
  return o ? o->getLayer() : -1;
}

}  // namespace

// Afterwards the object is in this area's index, whichever area it came from. A null object
// throws.
void Area::addObject(const rt::Ref<BaseObject>& o) {
  if (!o) rt::throwNullReference();
  rt::Ref<Area> old = o->getArea();
  // Both tests matter: an object can name this area without being in its index, and then it must
  // still be added.
  if (old.get() == this && objects->contains(o.get())) return;  // indexed here already
  // An object indexed in another area leaves it first, so no index keeps a
  // stale entry of it.
  if (old && old.get() != this && old->objects && old->objects->contains(o.get()))
    old->objects->destroyObject(o, nullptr, nullptr);
  objects->add(o);
}

void Area::removeObject(const rt::Ref<BaseObject>& o, const rt::Ref<rt::Object>& killer,
                        const rt::Ref<rt::Object>& element) {
  // Killer and element are passed through to the index; the bulk removals give null for both.
  objects->destroyObject(o, killer, element);
}

// A null rectangle removes nothing. The overlap is handed to the index unchanged.
void Area::removeObjects(const rt::Ref<platform::geom::Rectangle>& rect, int32_t layer, double overlap) {
  if (!rect) return;
  std::vector<rt::Ref<BaseObject>> doomed;
  objects->getObjects(
      *rect,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        auto o = rt::as<BaseObject>(b);
        if (o && removable(*o, layer)) doomed.push_back(o);
        // False keeps the walk going, so that all matches are collected.
        return false;
      },
      nullptr, overlap);
  for (const auto& o : doomed) objects->destroyObject(o, nullptr, nullptr);
}

void Area::removeObjectsInLayer(int32_t layer) {
  std::vector<rt::Ref<BaseObject>> doomed;
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    auto o = rt::as<BaseObject>(b);
    // The list holds references, so a collected object stays alive until its turn to be destroyed.
    if (o && removable(*o, layer)) doomed.push_back(o);
  }
  for (const auto& o : doomed) objects->destroyObject(o, nullptr, nullptr);
}

void Area::moveObject(const rt::Ref<BaseObject>& o, double x, double y) { objects->moveObject(o, x, y); }

// Returns the first match in list order, or null.
rt::Ref<world::Object> Area::getObject(const rt::String& defId) {
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    auto o = rt::as<world::Object>(b);
    if (o && o->infoId() == defId) return o;
  }
  return nullptr;
}

// Returns an empty array, not null, when nothing matches.
rt::Ref<rt::Array<rt::Ref<world::Object>>> Area::getObjectsById(const rt::String& defId) {
  auto out = rt::make<rt::Array<rt::Ref<world::Object>>>();
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items()) {
    auto o = rt::as<world::Object>(b);
    if (o && o->infoId() == defId) out->push(o);
  }
  return out;
}

// True means that a callback ended the search by returning a true value, not that something was
// found. A callback that returns false for each hit therefore gives false.
bool Area::getObjects(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Dynamic& onObject,
                      const rt::Dynamic& onTile, double overlap) {
  if (!rect) return false;
  bool ended = false;
  auto objectPass = [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>& q) {
    if (!rt::callFunction(onObject, {rt::Dynamic(b), rt::Dynamic(q)}).toBool()) return false;
    ended = true;
    return true;
  };
  auto tilePass = [&](int32_t tx, int32_t ty) {
    if (!rt::callFunction(onTile, {rt::Dynamic(tx), rt::Dynamic(ty)}).toBool()) return false;
    ended = true;
    return true;
  };
  // With neither callback there is nothing to report, so the index is not asked.
  if (onObject.isNull() && onTile.isNull()) return false;
  // A missing callback is passed on as null instead of being wrapped, because the wrapper would
  // try to call it.
  if (onObject.isNull()) objects->getObjects(*rect, nullptr, tilePass, overlap);
  else if (onTile.isNull()) objects->getObjects(*rect, objectPass, nullptr, overlap);
  else objects->getObjects(*rect, objectPass, tilePass, overlap);
  return ended;
}

// Gives a new array that the caller may keep, empty for a null rectangle. No overlap is passed, so
// the index applies its own default.
rt::Ref<rt::Array<rt::Ref<BaseObject>>> Area::getObjectsInBounds(const rt::Ref<platform::geom::Rectangle>& rect) {
  auto out = rt::make<rt::Array<rt::Ref<BaseObject>>>();
  if (!rect) return out;
  objects->getObjects(*rect, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    if (auto o = rt::as<BaseObject>(b)) out->push(o);
    return false;
  });
  return out;
}

rt::Ref<rt::Object> Area::getObjectsInTile(int32_t x, int32_t y) { return objects->getObjectsInTile(x, y); }

rt::Ref<rt::Object> Area::getAllObjects() { return objects->objectList->iterator(); }

bool Area::hasObject(int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer) {
  // This overwrites the shared scratch rectangle, so values a caller left in it are lost.
  BaseObject::rectangle->setTo(x, y, w, h);
  return hasObjectInBounds(BaseObject::rectangle, layer);
}

// Stops at the first match. Unlike the tile queries below, it passes an overlap of 0.5 to the
// index.
bool Area::hasObjectInBounds(const rt::Ref<platform::geom::Rectangle>& rect, int32_t layer) {
  if (!rect) return false;
  bool met = false;
  objects->getObjects(
      *rect,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        // With -1 any entry counts, even one that is not a world Object.
        if (layer != -1 && layerOf(b) != layer) return false;
        met = true;
        return true;
      },
      nullptr, 0.5);
  return met;
}

// Here -1 is no wildcard: it is compared like any other layer and matches entries for which
// layerOf gives -1.
bool Area::hasObjectInLayer(int32_t layer) {
  for (const rt::Ref<orvex::pack::Boundable>& b : objects->objectList->items())
    if (layerOf(b) == layer) return true;
  return false;
}

// Looks at one tile and ignores the object given as except, so an object can ask whether anything
// else shares its tile. A layer of -1 accepts any entry.
bool Area::hasObjectInTile(int32_t x, int32_t y, int32_t layer, const rt::Ref<rt::Object>& except) {
  bool met = false;
  objects->__objectsInTile(x, y, 1, 1, nullptr, [&](orvex::pack::Boundable& b, int32_t) {
    // Once a match is met, further candidates are skipped, so a later one cannot change the
    // answer.
    if (met || orvex::pack::AABBObjectList::inBounds(0, b) != orvex::pack::HitBehavior::INCLUDE)
      return orvex::pack::HitBehavior::SKIP;
    // Compares identity, not definition: another object with the same id still counts.
    if (except && static_cast<rt::Object*>(&b) == except.get()) return orvex::pack::HitBehavior::SKIP;
    if (layer != -1) {
      auto o = dynamic_cast<world::Object*>(&b);
      if (!o || o->getLayer() != layer) return orvex::pack::HitBehavior::SKIP;
    }
    met = true;
    return orvex::pack::HitBehavior::STOP;
  });
  return met;
}

// The same one-tile search by definition id; entries that are not a world Object cannot match.
bool Area::hasObjectIdInTile(const rt::String& defId, int32_t x, int32_t y) {
  bool met = false;
  objects->__objectsInTile(x, y, 1, 1, nullptr, [&](orvex::pack::Boundable& b, int32_t) {
    if (met || orvex::pack::AABBObjectList::inBounds(0, b) != orvex::pack::HitBehavior::INCLUDE)
      return orvex::pack::HitBehavior::SKIP;
    auto o = dynamic_cast<world::Object*>(&b);
    if (!o || o->infoId() != defId) return orvex::pack::HitBehavior::SKIP;
    met = true;
    return orvex::pack::HitBehavior::STOP;
  });
  return met;
}

int32_t Area::getLiveCount(const rt::String& defId) { return objects->getLiveCount(defId); }

// The projectile is in the list before its own hook and the event run, so both can find it there.
// A null projectile throws.
void Area::addProjectile(const rt::Ref<Projectile>& p) {
  if (!p) rt::throwNullReference();
  projectiles->push(p);
  p->addToArea(rt::Ref<rt::Object>(this));
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(ADD_PROJECTILE), rt::Dynamic(p)));
}

void Area::removeProjectile(const rt::Ref<Projectile>& p) {
  // A projectile that is not in the list ends here, so a repeated removal runs neither the hook
  // nor the event again.
  if (!p || !projectiles->remove(p)) return;
  p->removeFromArea(rt::Ref<rt::Object>(this));
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(REM_PROJECTILE), rt::Dynamic(p)));
}

rt::Ref<rt::Object> Area::getProjectiles() { return projectiles->iterator(); }

}  // namespace mining::world
