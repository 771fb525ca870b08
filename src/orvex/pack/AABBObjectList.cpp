/*
 * Keeps each added object in an AABB tree, for spatial queries, and in a flat list, with aabb_id
 * linking the object to its leaf. add and remove change both and then report through events, while
 * moveObject and reshapeObject update the tree alone. Queries borrow their rectangles through
 * scope objects, so that a callback may start another query without spoiling the one around it.
 * The script faces at the end wrap script functions as C++ callbacks for the same queries.
 */
#include "orvex/pack/AABBObjectList.hpp"

#include <limits>

#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace orvex::pack {

rt::Ref<platform::geom::Rectangle> AABBObjectList::rectangle;

namespace {

// Scratch copies of rectangle queries, one per nesting level.
std::vector<rt::Ref<platform::geom::Rectangle>> scratchPool;
// Slots below this index are in use; those from it upwards are free.
size_t scratchDepth = 0;
// Tile queries now running (a filter may start another).
int32_t tileQueryDepth = 0;

const rt::String& addedType() {
  static const rt::String s("added");
  return s;
}
const rt::String& removedType() {
  static const rt::String s("removed");
  return s;
}

}  // namespace

AABBObjectList::ScratchRect::ScratchRect() {
  // The pool grows only when nesting goes deeper than before. The slot reference is taken after
  // the growth, because emplace_back may move the elements.
  if (scratchDepth == scratchPool.size()) scratchPool.emplace_back();
  rt::Ref<Rect>& slot = scratchPool[scratchDepth];
  // A copy that a callback kept is left to it; this level gets a new one.
  if (!slot || slot->refCount() > 1) slot = rt::make<Rect>();
  rect = slot;
  ++scratchDepth;
}

// Relies on scopes ending in reverse order, so that the slot given back is the deepest one. The
// rectangle stays in the pool for the next query at this level.
AABBObjectList::ScratchRect::~ScratchRect() { --scratchDepth; }

// nested_ has to be read before the depth is raised: at depth 0 this is the outermost query, at 1
// or more it runs inside another.
AABBObjectList::SharedRect::SharedRect() : nested_(tileQueryDepth > 0), previousObject_(rectangle) {
  if (!rectangle) rectangle = rt::make<Rect>();
  rect = rectangle;
  // Saved as numbers, since a nested query writes to the same rectangle object and a reference
  // alone would not bring the old values back.
  px_ = rect->x;
  py_ = rect->y;
  pw_ = rect->width;
  ph_ = rect->height;
  ++tileQueryDepth;
}

AABBObjectList::SharedRect::~SharedRect() {
  --tileQueryDepth;
  // The outermost query leaves the rectangle of its last pass; a nested one
  // hands back what the query around it had.
  if (!nested_) return;
  // The static may have been pointed at another object meanwhile, so the reference is restored as
  // well as the numbers.
  if (previousObject_) rectangle = previousObject_;
  rect->setTo(px_, py_, pw_, ph_);
}

AABBObjectList::AABBObjectList(int32_t loop)
    : rt::EventDispatcher(nullptr),
      objects(rt::make<AABBTree>(AABBTree::DEFAULT_FAT_MARGIN, &Boundable::__staticClass())),
      objectList(rt::make<ObjectArray>()),
      loop(loop),
      empty(rt::make<ObjectArray>()) {}

int32_t AABBObjectList::tileSize() {
  const int32_t t = tiles::Tile::SIZE;
  if (t <= 0) rt::throwString("Tile.SIZE must be above 0, not " + rt::String::fromInt(t));
  return t;
}

// Cuts the fraction towards zero and clamps: 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
// NaN, the one value unequal to itself, gives 0. A plain cast of NaN or of a value out of range
// would be undefined behaviour.
int32_t AABBObjectList::cell(double v) {
  if (!(v == v)) return 0;
  if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Compares identity, not just the id: an outdated aabb_id may name another object's leaf, and
// updating through it would move that object's box.
void AABBObjectList::requireMember(const Boundable& o) const {
  if (objects->datum(o.aabb_id) != &o)
    rt::throwString("AABBObjectList: the object is not in this index (aabb_id " + rt::String::fromInt(o.aabb_id) +
                    ")");
}

// Does not check for an earlier add: a second one makes another leaf and list entry, and aabb_id
// then names the newer leaf. The id is set before listeners run, so they can already move the
// object.
void AABBObjectList::add(rt::Ref<Boundable> o) {
  rt::Ref<Rect> b = o->getBounds();
  o->aabb_id = objects->insertLeaf(o, b->x, b->y, b->width, b->height);
  objectList->push(o);
  objectAdded(o);
}

// Takes out one list entry and at most one leaf per call. An object that is not in the list is
// ignored, without an event.
void AABBObjectList::remove(rt::Ref<Boundable> o) {
  const int32_t at = objectList->indexOf(o);
  if (at < 0) return;
  objectList->items().erase(objectList->items().begin() + at);
  AABBTree& tree = *objects;
  int32_t id = o->aabb_id;
  if (tree.datum(id) != o.get()) {
    // aabb_id no longer names the object's leaf (changed by name, or the
    // object was added twice): find the leaf by its datum.
    id = -1;
    // Walks every node, so it costs time in proportion to the tree's capacity; the usual removal
    // skips it.
    for (int32_t i = 0, n = tree.nodeCapacity(); i < n; ++i)
      if (tree.datum(i) == o.get()) {
        id = i;
        break;
      }
  }
  // Still -1 when no leaf holds the object; the list entry is gone all the same and the event
  // still goes out.
  if (id >= 0) tree.removeLeaf(id);
  objectRemoved(o);
}

void AABBObjectList::objectAdded(const rt::Ref<Boundable>& o) {
  // The event is made only for a listener: a load adds every structure.
  static const rt::Atom added(addedType());
  if (hasEventListener(added)) dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(added, rt::Dynamic(o)));
}

// Called after the list and the tree have changed, so a listener that queries sees the state after
// the removal.
void AABBObjectList::objectRemoved(const rt::Ref<Boundable>& o) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(removedType(), rt::Dynamic(o)));
}

rt::Ref<rt::Object> AABBObjectList::getObjectsInTile(int32_t x, int32_t y, int32_t w, int32_t h, double minOverlap) {
  rt::Ref<ObjectArray> found =
      __objectsInTile(x, y, w, h, nullptr, [minOverlap](Boundable& o, int32_t) { return inBounds(minOverlap, o); });
  return found->iterator();
}

// Call this before the object's own bounds change: the displacement is the new position minus the
// one getBounds still reports. The object itself is not moved here.
void AABBObjectList::moveObject(const rt::Ref<Boundable>& o, double x, double y) {
  requireMember(*o);
  rt::Ref<Rect> b = o->getBounds();
  const double jump = 4.0 * tileSize();
  double dx = x - b->x, dy = y - b->y;
  // Each axis is judged alone. If a tile were 8 units the limit would be 32: a step of 10 is
  // passed on as 10, a jump of 500 as 0, and the leaf still goes to the new position.
  if (std::abs(dx) > jump) dx = 0;
  if (std::abs(dy) > jump) dy = 0;
  objects->updateLeaf(o->aabb_id, x, y, b->width, b->height, dx, dy);
}

// Unlike moveObject, call this once the object has its new bounds; the rectangle argument is not
// read.
void AABBObjectList::reshapeObject(const rt::Ref<Boundable>& o, const rt::Ref<Rect>&) {
  requireMember(*o);
  rt::Ref<Rect> b = o->getBounds();
  objects->updateLeaf(o->aabb_id, b->x, b->y, b->width, b->height, 0, 0);
}

// --- script faces ----------------------------------------------------------

rt::Dynamic AABBObjectList::getObjectsDyn(AABBObjectList& self, rt::Args a) {
  rt::Ref<Rect> rect(dynamic_cast<Rect*>(rt::arg(a, 0).object()));
  const rt::Dynamic& cb = rt::arg(a, 1);
  const rt::Dynamic& tileCb = rt::arg(a, 2);
  const double minOverlap = rt::arg(a, 3).toFloat();
  auto objectFn = [&cb](const rt::Ref<Boundable>& o, const rt::Ref<Rect>& r) {
    return rt::callFunction(cb, {rt::Dynamic(o), rt::Dynamic(r)}).toBool();
  };
  auto tileFn = [&tileCb](int32_t tx, int32_t ty) {
    return rt::callFunction(tileCb, {rt::Dynamic(tx), rt::Dynamic(ty)}).toBool();
  };
  const Rect& r = *rect;
  // A missing callback is passed on as nullptr, because a wrapper around it would call null. With
  // both missing no search runs.
  if (cb.isNull()) {
    if (!tileCb.isNull()) self.getObjects(r, nullptr, tileFn, minOverlap);
  } else if (tileCb.isNull()) {
    self.getObjects(r, objectFn, nullptr, minOverlap);
  } else {
    self.getObjects(r, objectFn, tileFn, minOverlap);
  }
  return rt::Dynamic();
}

rt::Dynamic AABBObjectList::handleGetObjectsDyn(AABBObjectList& self, rt::Args a) {
  rt::Ref<Rect> rect(dynamic_cast<Rect*>(rt::arg(a, 0).object()));
  const rt::Dynamic& cb = rt::arg(a, 1);
  return rt::Dynamic(self.handleGetObjects(
      rect,
      [&cb](const rt::Ref<Boundable>& o, const rt::Ref<Rect>& r) {
        return rt::callFunction(cb, {rt::Dynamic(o), rt::Dynamic(r)}).toBool();
      },
      rt::arg(a, 2).toFloat()));
}

rt::Dynamic AABBObjectList::objectsInTileDyn(AABBObjectList& self, rt::Args a) {
  // A script's own array is filled and returned, whatever its element type; anything else in that
  // place, null included, gets a new array.
  rt::Ref<rt::ArrayBase> results(dynamic_cast<rt::ArrayBase*>(rt::arg(a, 4).object()));
  if (!results) results = rt::make<ObjectArray>();
  const rt::Dynamic& filter = rt::arg(a, 5);
  self.objectsInTileInto(rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt(), rt::arg(a, 2).toInt(), rt::arg(a, 3).toInt(),
                         results.get(), [&filter](Boundable& o, int32_t id) {
                           int32_t hit = rt::callFunction(filter, {rt::Dynamic(&o), rt::Dynamic(id)}).toInt();
                           // Answers outside 0 to 3, such as 7 or -1, become SKIP instead of being
                           // cast to an unknown behaviour.
                           return hit >= 0 && hit <= 3 ? static_cast<HitBehavior>(hit) : HitBehavior::SKIP;
                         });
  return rt::Dynamic(results);
}

HitBehavior AABBObjectList::inBoundsDyn(double minOverlap, const rt::Ref<Boundable>& o) {
  return inBounds(minOverlap, *o);
}

}  // namespace orvex::pack

RT_REGISTER(orvex::pack::AABBObjectList, "com.tamsinvoll.orvex.pack.AABBObjectList", rt::EventDispatcher)
void orvex::pack::AABBObjectList::__reflect(rt::ClassBuilder<AABBObjectList>& b) {
  // Optional values fill the trailing parameters: getObjectsInTile with only x and y searches with
  // w 1, h 1 and minOverlap 0. Raw methods read their arguments by position, so their counts must
  // match the faces above.
  b.ctor<int32_t>(rt::opt(-1))
      .field("objects", &AABBObjectList::objects)
      .field("objectList", &AABBObjectList::objectList)
      .field("loop", &AABBObjectList::loop)
      .field("empty", &AABBObjectList::empty)
      .staticField("rectangle", &AABBObjectList::rectangle)
      .method("add", &AABBObjectList::add)
      .method("remove", &AABBObjectList::remove)
      .method("objectAdded", &AABBObjectList::objectAdded)
      .method("objectRemoved", &AABBObjectList::objectRemoved)
      .method("get", &AABBObjectList::get)
      .rawMethod("getObjects", &AABBObjectList::getObjectsDyn, 4)
      .rawMethod("handleGetObjects", &AABBObjectList::handleGetObjectsDyn, 3)
      .method("getObjectsInTile", &AABBObjectList::getObjectsInTile, rt::opt(1), rt::opt(1), rt::opt(0))
      .rawMethod("__objectsInTile", &AABBObjectList::objectsInTileDyn, 6)
      .method("moveObject", &AABBObjectList::moveObject)
      .method("reshapeObject", &AABBObjectList::reshapeObject)
      .staticMethod("inBounds", &AABBObjectList::inBoundsDyn);
}
