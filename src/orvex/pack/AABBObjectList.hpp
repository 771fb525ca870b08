#pragma once
// The spatial index of an area: keeps Boundable objects under their pixel
// bounds in a dynamic AABB tree and answers rectangle queries in pixels and
// tile queries in tile coordinates. An area that loops horizontally gives its
// looping width in tiles (`loop` > 0); every query then makes a second pass
// with its rectangle shifted by one loop width toward the other side of the
// seam. Objects entering and leaving are announced with an ObjectEvent of
// type "added" or "removed" whose data is the object.
//
// The index holds every object it lists (in objectList and as the tree's
// datum) until it is removed; an object holds only its leaf id (aabb_id).
// Queries offer objects in the tree's own order, the first pass before the
// wrapped one, and may offer one object in both passes.
//
// Scratch rectangles: tile queries work on the shared static `rectangle`,
// which their filters read. A tile query started inside another one's
// filter (an object whose `intersects` queries this index or another) puts
// back what the rectangle held when it ends, and every query sets it again
// before each filter call, so the query that asked is not disturbed. Rectangle queries work
// on a copy of the caller's rectangle taken from a small pool (one per
// nesting level; a copy someone kept is replaced, never reused), so they
// allocate nothing in the common case.
//
// Callbacks may remove the object they are handed (it is held for the
// call). Main thread only.

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "orvex/pack/AABBTree.hpp"
#include "orvex/pack/Boundable.hpp"
#include "orvex/pack/HitBehavior.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Ref.hpp"

namespace orvex::pack {

class AABBObjectList : public rt::EventDispatcher {
 public:
  RT_CLASS(AABBObjectList)

  using Rect = platform::geom::Rectangle;
  using ObjectArray = rt::Array<rt::Ref<Boundable>>;

  // Creates the tree (fat margin 10 pixels), objectList and empty.
  explicit AABBObjectList(int32_t loop = -1);

  rt::Ref<AABBTree> objects;
  // Every object in the index, in the order they were added.
  rt::Ref<ObjectArray> objectList;
  // The looping width of the area in tiles; only a value above 0 turns the
  // wrapped pass on.
  int32_t loop = -1;
  // Stays empty: the result array of the tree queries of rectangle queries,
  // whose filter never includes anything.
  rt::Ref<ObjectArray> empty;
  // The scratch rectangle of tile queries, shared by all indexes; created on
  // first use.
  static rt::Ref<Rect> rectangle;

  // --- membership ---------------------------------------------------------
  // Inserts o under o.getBounds(), stores its leaf id in aabb_id, appends it
  // to objectList and calls objectAdded. o must not be in an index already.
  void add(rt::Ref<Boundable> o);
  // Takes o out of objectList (its first occurrence); only if it was there,
  // removes its leaf and calls objectRemoved. aabb_id keeps its value.
  void remove(rt::Ref<Boundable> o);
  // Dispatch an ObjectEvent "added" / "removed" with o as data.
  virtual void objectAdded(const rt::Ref<Boundable>& o);
  virtual void objectRemoved(const rt::Ref<Boundable>& o);
  // The object at position i of objectList, null past the end.
  rt::Ref<Boundable> get(int32_t i) const { return objectList->get(i); }

  // --- queries ------------------------------------------------------------
  // Visits the objects whose bounds meet rect (by their own intersects with
  // minOverlap): callback(const Ref<Boundable>&, const Ref<Rect>& pass) -> bool;
  // true ends the whole search. Before that, tileCallback(tx, ty) -> bool is
  // called for every tile cell rect covers, row by row, and true ends the
  // search. nullptr for either means none. A rect with a width or height of
  // 0 or less yields no calls. rect itself is never changed.
  template <class Callback, class TileCallback = std::nullptr_t>
  void getObjects(const Rect& rect, Callback&& callback, TileCallback&& tileCallback = nullptr,
                  double minOverlap = 0);
  // Whether test(Boundable&) holds for an object whose stored (fat) box
  // meets rect, in the first or the wrapped pass. The objects' own
  // `intersects` is not asked, so this sees at least every object
  // getObjects(rect) would offer: a quick way to tell that none of them can
  // matter to a query. Stops at the first true.
  template <class Test>
  bool anyStored(const Rect& rect, Test&& test) const;
  // One pass over q without the wrapped pass; true when a callback answered
  // true.
  template <class Callback>
  bool handleGetObjects(const rt::Ref<Rect>& q, Callback&& callback, double minOverlap = 0);

  // An iterator (hasNext, next) over the objects meeting the w x h tiles
  // whose top-left tile is (x, y), the wrapped pass included.
  rt::Ref<rt::Object> getObjectsInTile(int32_t x, int32_t y, int32_t w = 1, int32_t h = 1, double minOverlap = 0);
  // The tile query: runs filter(Boundable&, leaf id) -> HitBehavior over the
  // candidates of the tile rectangle (and of the wrapped pass) with the
  // shared `rectangle` set to that rectangle; appends included objects to
  // results (a new array when null) and returns it.
  template <class Filter>
  rt::Ref<ObjectArray> __objectsInTile(int32_t x, int32_t y, int32_t w, int32_t h, rt::Ref<ObjectArray> results,
                                       Filter&& filter);
  // The same into any array (script arrays take the objects as values).
  template <class Results, class Filter>
  Results* objectsInTileInto(int32_t x, int32_t y, int32_t w, int32_t h, Results* results, Filter&& filter);
  // The tile filter: INCLUDE when o.intersects(rectangle, minOverlap).
  static HitBehavior inBounds(double minOverlap, Boundable& o) {
    return o.intersects(rectangle, minOverlap) ? HitBehavior::INCLUDE : HitBehavior::SKIP;
  }

  // --- updates ------------------------------------------------------------
  // o's bounds now start at (x, y), size unchanged. The displacement hint is
  // (x, y) minus the position o.getBounds() reports now; a component above
  // 4 tiles (a jump) gives 0.
  void moveObject(const rt::Ref<Boundable>& o, double x, double y);
  // o's size changed: its leaf follows o.getBounds() with no hint. previous
  // (the former bounds) is not read.
  void reshapeObject(const rt::Ref<Boundable>& o, const rt::Ref<Rect>& previous = nullptr);

 private:
  // The tile size in pixels; a size of 0 or less throws.
  static int32_t tileSize();
  // Tile index of a pixel coordinate already divided by the tile size,
  // clamped to the 32-bit range (NaN gives 0).
  static int32_t cell(double v);
  // o's aabb_id must name o's leaf in this index, else this throws.
  void requireMember(const Boundable& o) const;

  // Holds a scratch copy for one rectangle query.
  class ScratchRect {
   public:
    ScratchRect();
    ~ScratchRect();
    ScratchRect(const ScratchRect&) = delete;
    ScratchRect& operator=(const ScratchRect&) = delete;
    rt::Ref<Rect> rect;
  };
  // Holds the shared `rectangle` for one tile query and puts back, when the
  // query ends, the object and the values it had before.
  class SharedRect {
   public:
    SharedRect();
    ~SharedRect();
    SharedRect(const SharedRect&) = delete;
    SharedRect& operator=(const SharedRect&) = delete;
    // Makes `rectangle` this query's rectangle holding (x, y, w, h).
    void set(double x, double y, double w, double h) {
      if (rectangle.get() != rect.get()) rectangle = rect;
      rect->setTo(x, y, w, h);
    }
    rt::Ref<Rect> rect;

   private:
    bool nested_;
    rt::Ref<Rect> previousObject_;
    double px_, py_, pw_, ph_;
  };

  // Script faces.
  static rt::Dynamic getObjectsDyn(AABBObjectList& self, rt::Args a);
  static rt::Dynamic handleGetObjectsDyn(AABBObjectList& self, rt::Args a);
  static rt::Dynamic objectsInTileDyn(AABBObjectList& self, rt::Args a);
  static HitBehavior inBoundsDyn(double minOverlap, const rt::Ref<Boundable>& o);
};

template <class Callback, class TileCallback>
void AABBObjectList::getObjects(const Rect& rect, Callback&& callback, TileCallback&& tileCallback,
                                double minOverlap) {
  const double qx = rect.x, qy = rect.y, qw = rect.width, qh = rect.height;
  if (!(qw > 0) || !(qh > 0)) return;
  if constexpr (!std::is_same_v<std::decay_t<TileCallback>, std::nullptr_t>) {
    const double t = tileSize();
    const int32_t x0 = cell(std::floor(qx / t)), y0 = cell(std::floor(qy / t));
    const int32_t x1 = cell(std::ceil((qx + qw) / t)), y1 = cell(std::ceil((qy + qh) / t));
    for (int32_t ty = y0; ty < y1; ++ty)
      for (int32_t tx = x0; tx < x1; ++tx)
        if (tileCallback(tx, ty)) return;
  }
  if constexpr (!std::is_same_v<std::decay_t<Callback>, std::nullptr_t>) {
    ScratchRect q;
    q.rect->setTo(qx, qy, qw, qh);
    if (handleGetObjects(q.rect, callback, minOverlap)) return;
    if (loop > 0) {
      const double l = static_cast<double>(loop) * tileSize();
      q.rect->setTo(l * 0.5 > qx ? qx + l : qx - l, qy, qw, qh);
      handleGetObjects(q.rect, callback, minOverlap);
    }
  }
}

template <class Test>
bool AABBObjectList::anyStored(const Rect& rect, Test&& test) const {
  bool found = false;
  auto pass = [&](double x) {
    objects->forEachCandidate(x, rect.y, rect.width, rect.height, false, [&](rt::Object* d, int32_t) {
      found = test(*static_cast<Boundable*>(d));
      return found;
    });
  };
  pass(rect.x);
  if (!found && loop > 0) {
    const double l = static_cast<double>(loop) * tileSize();
    pass(l * 0.5 > rect.x ? rect.x + l : rect.x - l);
  }
  return found;
}

template <class Callback>
bool AABBObjectList::handleGetObjects(const rt::Ref<Rect>& q, Callback&& callback, double minOverlap) {
  const Rect& r = *q;
  bool found = false;
  objects->query(r.x, r.y, r.width, r.height, false, empty.get(), [&](rt::Object* d, int32_t) {
    Boundable* o = static_cast<Boundable*>(d);
    if (!o->intersects(q, minOverlap)) return HitBehavior::SKIP;
    const rt::Ref<Boundable> held(o);  // the callback may remove it
    if (!callback(held, q)) return HitBehavior::SKIP;
    found = true;
    return HitBehavior::STOP;
  });
  return found;
}

template <class Results, class Filter>
Results* AABBObjectList::objectsInTileInto(int32_t x, int32_t y, int32_t w, int32_t h, Results* results,
                                           Filter&& filter) {
  const double t = tileSize();
  const double rx = x * t, ry = y * t, rw = w * t, rh = h * t;
  SharedRect shared;
  auto pass = [&](double px) {
    shared.set(px, ry, rw, rh);
    objects->query(px, ry, rw, rh, false, results, [&](rt::Object* d, int32_t id) {
      shared.set(px, ry, rw, rh);
      return filter(*static_cast<Boundable*>(d), id);
    });
  };
  pass(rx);
  if (loop > 0) {
    const double l = static_cast<double>(loop) * t;
    pass(loop * 0.5 > x ? rx + l : rx - l);
  }
  return results;
}

template <class Filter>
rt::Ref<AABBObjectList::ObjectArray> AABBObjectList::__objectsInTile(int32_t x, int32_t y, int32_t w, int32_t h,
                                                                     rt::Ref<ObjectArray> results, Filter&& filter) {
  if (!results) results = rt::make<ObjectArray>();
  objectsInTileInto(x, y, w, h, results.get(), filter);
  return results;
}

}  // namespace orvex::pack
