/*
 * Answers what is near an object and how far away it is. getClosest and getClosestStructure look
 * along one horizontal direction through _getClosest, which lets check functions report candidates
 * and keeps the nearest. The findClosest methods instead go through the whole list and measure
 * straight-line distance. Positive directions point left and negative ones right, after the
 * renderer's horizontal scale has been multiplied in. In areas that loop, getXDistance and fixOldX
 * bring two positions onto the same turn before they are compared.
 */
#include "mining/world/Object.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mining::world {

namespace {

// The loop width in pixels of an area (0: it does not loop).
double loopWidthOf(const rt::Ref<rt::Object>& area) {
  auto a = rt::as<Area>(area);
  if (!a) return 0;
  const int32_t l = a->getLoop();
  return l > 0 ? 16.0 * l : 0;
}

double centreX(const platform::geom::Rectangle& r) { return r.x + r.width / 2; }

}  // namespace

// Fills and returns `result`, or returns null when nothing was accepted; on null, `result` may
// still hold an earlier search's find. `rect` is resized in place, so the caller cannot count on
// its old size afterwards.
rt::Ref<Blocker> Object::_getClosest(const rt::Ref<Blocker>& result, const rt::Ref<platform::geom::Rectangle>& rect,
                                     const rt::Ref<orvex::pack::AABBObjectList>& list, int32_t distance,
                                     double direction, const rt::Dynamic& checkObject, const rt::Dynamic& checkTile,
                                     const rt::Dynamic& accept, int32_t extension, double threshold) {
  if (!result || !rect || !list) rt::throwNullReference();
  platform::geom::Rectangle& r = *rect;
  const double cx = centreX(r);
  // A positive distance replaces the box by a strip on one side of its centre: with centre 100,
  // distance 50 and direction 1, the strip runs from 50 to 100. With 0 or less the box keeps its
  // own width.
  if (distance > 0) {
    if (direction >= 0)
      r.setTo(cx - distance, r.y, distance, r.height);
    else
      r.setTo(cx, r.y, distance, r.height);
  }
  r.setTo(r.x, r.y - extension, r.width, r.height + 2.0 * extension);
  // Centre of the unshifted query. The evaluation compares it with the query the list hands over
  // to learn how far that one was moved.
  const double cw = centreX(r);
  double best = std::numeric_limits<double>::infinity();
  bool found = false;
  auto evaluate = [&](const rt::Dynamic& t, const rt::Ref<platform::geom::Rectangle>& b,
                      const platform::geom::Rectangle* query) {
    if (!b) rt::throwNullReference();
    // If the query was moved by 1600, the own centre moves along: 20 becomes 1620. A thing from
    // 1590 to 1606 is then 14 away, and its stored bounds are moved back to start at -10.
    const double sx = query ? cx + (centreX(*query) - cw) : cx;
    const double dl = (sx - b->x) * direction;
    const double dr = (sx - (b->x + b->width)) * direction;
    // Both edges lie on the far side, so the thing is behind the search direction. If only one is
    // negative, the centre is inside the thing and the distance becomes 0.
    if (dl < 0 && dr < 0) return;
    double dist = std::min(dl, dr);
    if (dist < 0) dist = 0;
    // Written so that a NaN distance is refused as well. On a tie the first candidate stays, so
    // with direction 0, where each distance is 0, the first one accepted wins.
    if (!(dist < best)) return;
    // Asked last, so `accept` sees only objects that would become the new nearest. Tiles arrive as
    // null and are not put to it.
    if (!t.isNull() && !accept.isNull() && !rt::callFunction(accept, {t}).toBool()) return;
    best = dist;
    found = true;
    result->object = t;
    result->bounds->setTo(b->x + (cx - sx), b->y, b->width, b->height);
  };
  const platform::geom::Rectangle* current = nullptr;
  // Both report functions refer to local variables of this call, so a check must not keep them
  // beyond the search.
  rt::Ref<rt::Function> reportObject = rt::nativeFunction(
      [&](rt::Args a) -> rt::Dynamic {
        evaluate(a.size() > 0 ? a[0] : rt::Dynamic(),
                 a.size() > 1 ? a[1].as<platform::geom::Rectangle>() : nullptr, current);
        return rt::Dynamic();
      },
      2);
  rt::Ref<rt::Function> reportTile = rt::nativeFunction(
      [&](rt::Args a) -> rt::Dynamic {
        evaluate(a.size() > 0 ? a[0] : rt::Dynamic(),
                 a.size() > 1 ? a[1].as<platform::geom::Rectangle>() : nullptr, nullptr);
        return rt::Dynamic();
      },
      2);
  rt::Ref<platform::geom::Rectangle> queryRef = rt::make<platform::geom::Rectangle>();
  // The list gets its own copy, so a check that writes to a rectangle shared with `rect` cannot
  // change the query midway.
  queryRef->copyFrom(r);
  const platform::geom::Rectangle& query = *queryRef;
  if (checkObject.isNull() && checkTile.isNull()) return nullptr;
  auto onObject = [&](const rt::Ref<orvex::pack::Boundable>& thing, const rt::Ref<platform::geom::Rectangle>& q) {
    // Tells reportObject which query the thing was found with; it holds only during this one
    // check. Tiles are reported without one and are measured from the unshifted centre.
    current = q.get();
    const bool stop = rt::callFunction(checkObject, {rt::Dynamic(reportObject), rt::Dynamic(thing)}).toBool();
    current = nullptr;
    return stop;
  };
  auto onTile = [&](int32_t tx, int32_t ty) {
    return rt::callFunction(checkTile, {rt::Dynamic(reportTile), rt::Dynamic(tx), rt::Dynamic(ty)}).toBool();
  };
  if (!checkObject.isNull() && !checkTile.isNull())
    list->getObjects(query, onObject, onTile, threshold);
  else if (!checkObject.isNull())
    list->getObjects(query, onObject, nullptr, threshold);
  else
    list->getObjects(query, [](const rt::Ref<orvex::pack::Boundable>&, const rt::Ref<platform::geom::Rectangle>&) {
      return false;
    }, onTile, threshold);
  return found ? result : nullptr;
}

namespace {

// The search direction of an object: times its renderer's horizontal scale.
double facingDirection(const BaseObject& o, double direction) {
  return o.renderer ? direction * o.renderer->get_scaleX() : direction;
}

}  // namespace

// The returned Blocker belongs to this object and is filled again by the next call, so copy what
// has to last. getClosestStructure uses a separate one, and the two results can be held together.
rt::Ref<Blocker> Object::getClosest(int32_t distance, int32_t direction, bool useTiles, const rt::Dynamic& accept,
                                    int32_t extension) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  const double d = facingDirection(*this, direction);
  if (!blocker_obj) blocker_obj = rt::make<Blocker>();
  rt::Dynamic self(rt::Ref<Object>(this));
  // The object's own checks, read as function values so that the search calls
  // whatever the object's class binds under these names.
  rt::Dynamic checkObject = rt::ByName::reflectField(self, rt::Atom("checkObject"));
  rt::Dynamic checkTile = useTiles ? rt::ByName::reflectField(self, rt::Atom("checkTile")) : rt::Dynamic();
  return _getClosest(blocker_obj, getBounds(), a->objects, distance, d, checkObject, checkTile, accept, extension,
                     0.5);
}

rt::Ref<Blocker> Object::getClosestStructure(int32_t distance, int32_t direction, const rt::Dynamic& checkTile,
                                             const rt::Dynamic& accept, int32_t extension) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  const double d = facingDirection(*this, direction);
  if (!blocker_struc) blocker_struc = rt::make<Blocker>();
  // Every structure is reported with its full inner bounds.
  rt::Ref<rt::Function> checkStructure = rt::nativeFunction(
      [](rt::Args args) -> rt::Dynamic {
        auto s = args.size() > 1 ? args[1].as<structure::Structure>() : nullptr;
        if (!s) rt::throwNullReference();
        rt::Ref<platform::geom::Rectangle> inner = rt::make<platform::geom::Rectangle>();
        // The collector gets a copy, so it cannot alter the structure's own rectangle.
        inner->copyFrom(*s->getInnerBounds(true));
        rt::callFunction(args[0], {args[1], rt::Dynamic(inner)});
        return rt::Dynamic(false);
      },
      2);
  return _getClosest(blocker_struc, getBounds(), a->structures, distance, d, rt::Dynamic(checkStructure), checkTile,
                     accept, extension, 0.5);
}

// Measures from the horizontal centre and yTile, so dx 30 and dy 40 give 50. A loop is not taken
// into account, and the object itself is not skipped: a filter has to refuse it where it is not
// wanted.
rt::Ref<Object> Object::findClosestObject(const rt::Dynamic& filter) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  if (filter.isNull()) rt::throwNullReference();
  const double cx = centreX(*getBounds());
  const int32_t ownY = yTile;
  double best = std::numeric_limits<double>::infinity();
  rt::Ref<Object> result;
  for (const rt::Ref<orvex::pack::Boundable>& b : a->objects->objectList->items()) {
    auto o = rt::as<Object>(b);
    if (!o || !rt::callFunction(filter, {rt::Dynamic(o)}).toBool()) continue;
    const double dx = cx - centreX(*o->getBounds());
    const double dy = static_cast<double>(ownY) - o->yTile;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist < best) {
      best = dist;
      result = o;
    }
  }
  return result;
}

rt::Ref<structure::Structure> Object::findClosestStructure(const rt::Dynamic& filter) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  if (filter.isNull()) rt::throwNullReference();
  const double cx = centreX(*getBounds());
  double best = std::numeric_limits<double>::infinity();
  rt::Ref<structure::Structure> result;
  for (const rt::Ref<orvex::pack::Boundable>& b : a->structures->objectList->items()) {
    auto s = rt::as<structure::Structure>(b);
    if (!s || !rt::callFunction(filter, {rt::Dynamic(s)}).toBool()) continue;
    const double dx = cx - centreX(*s->getInnerBounds(true));
    const double dy = static_cast<double>(yTile) - s->yPos;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist < best) {
      best = dist;
      result = s;
    }
  }
  return result;
}

// `x` comes from the caller, but the vertical part uses this object's own yTile.
double Object::distanceToObject(double x, const rt::Ref<Object>& other) {
  if (!other) rt::throwNullReference();
  const double dy = static_cast<double>(yTile) - other->yTile;
  const double dx = x - centreX(*other->getBounds());
  return std::sqrt(dy * dy + dx * dx);
}

double Object::distanceToStructure(double x, const rt::Ref<structure::Structure>& s) {
  if (!s) rt::throwNullReference();
  const double dy = static_cast<double>(yTile) - s->yPos;
  const double dx = x - centreX(*s->getInnerBounds(true));
  return std::sqrt(dy * dy + dx * dx);
}

// Gives the horizontal gap to `r` on the side searched. An overlap and a rectangle on the other
// side both give 0.
double Object::getXDistance(const rt::Ref<platform::geom::Rectangle>& r, int32_t direction) {
  if (!r) rt::throwNullReference();
  rt::Ref<Area> a = getArea();
  if (!a) rt::throwNullReference();
  const double d = facingDirection(*this, direction);
  // Read before `rectangle` is refilled, so `r` may be that same shared rectangle.
  double l = r->x, rr = r->x + r->width;
  rectangle->setTo(xPos, yTop(), _width, _height);
  const double ownLeft = rectangle->x, ownRight = rectangle->x + rectangle->width;
  if (const double w = loopWidthOf(a); w > 0) {
    // Picks the copy of `r` within half a loop. With a loop of 1600 and the object from 0 to 16, a
    // rectangle from 1580 to 1596 becomes -20 to -4, which is 4 away on the left.
    if (l > ownLeft + w / 2) {
      l -= w;
      rr -= w;
    } else if (l < ownLeft - w / 2) {
      l += w;
      rr += w;
    }
  }
  const double gap = d < 0 ? l - ownRight : ownLeft - rr;
  return gap < 0 ? 0 : gap;
}

// A jump of half a loop or more is taken as a crossing of the seam. With a loop of 1600, old 1590
// and new 10 give -10, so the step is 20 and not 1580.
double Object::fixOldX(const rt::Ref<rt::Object>& area, double oldX, double newX) {
  const double w = loopWidthOf(area);
  if (w > 0 && std::abs(newX - oldX) >= w / 2) return oldX < newX ? oldX + w : oldX - w;
  return oldX;
}

}  // namespace mining::world
