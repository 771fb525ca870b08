/*
 * Decides which cells and objects stand in an object's way, and reports them to searches. canEnter
 * and canEnterTile judge a cell by its layers, its water and the ground below. checkObject,
 * checkTile and checkStructure pass what they find to a collector function together with its
 * bounds. Several methods work in the shared member `rectangle`, so its content lasts only until
 * the next of them runs.
 */
#include "mining/world/Object.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/object/Internal.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

#include <algorithm>

namespace mining::world {

using object_detail::trueText;

namespace {

// The cell's raw value in the object's area (0: no chunk).
int32_t cellOf(Area& a, int32_t tx, int32_t ty) { return a.cellAt(tx, ty); }
// Layer values use -1 for an empty layer; 0 is a real value.
bool hasFront(int32_t cell) { return tiles::TileMap::layerValue(cell, 0) != -1; }
bool hasBack(int32_t cell) { return tiles::TileMap::layerValue(cell, 3) != -1; }
bool hasWater(int32_t cell) { return ((cell >> 16) & 0x04) != 0; }

void cellRect(platform::geom::Rectangle& r, int32_t tx, int32_t ty) {
  r.x = tx * 16.0;
  r.y = ty * 16.0;
  r.width = 16;
  r.height = 16;
}

// Whether `b` covers enough of `cell`: intersection area at least
// min(widths) * 0.4 * min(heights).
bool coversCell(const platform::geom::Rectangle& cell, const platform::geom::Rectangle& b) {
  const double w = std::min(cell.x + cell.width, b.x + b.width) - std::max(cell.x, b.x);
  const double h = std::min(cell.y + cell.height, b.y + b.height) - std::max(cell.y, b.y);
  const double area = (w > 0 && h > 0) ? w * h : 0;
  return area >= std::min(cell.width, b.width) * 0.4 * std::min(cell.height, b.height);
}

}  // namespace

// For a doorway a threshold of 0.45 is raised to 0.5; a threshold of 0 is passed on as it is.
bool Object::intersects(const rt::Ref<platform::geom::Rectangle>& r, double threshold) {
  static const rt::String doorway("doorway");
  if (threshold > 0 && info && info->xml && info->xml->exists(doorway)) threshold /= 0.9;
  return BaseObject::intersects(r, threshold);
}

// Throws here, so a class whose objects take part in checkObject or getBlocking has to override
// it.
bool Object::isBlocking(const rt::Ref<ObjectInfo>&) { rt::throwString(rt::kAbstractMethod); }

bool Object::canStandOn(const rt::Ref<tiles::Tile>& tile, int32_t, int32_t) { return static_cast<bool>(tile); }

bool Object::hasBackTile(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  return a && a->tileAt(tx, ty, 3) != nullptr;
}

bool Object::canGoUnderwater() {
  static const rt::String underwater("underwater");
  return info && info->xml && info->xml->get(underwater) == trueText();
}

bool Object::isGroundTile(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  rt::Ref<tiles::Tile> front = a ? rt::Ref<tiles::Tile>(a->tileAt(tx, ty, 0)) : nullptr;
  return canStandOn(front, tx, ty) || hasBackTile(tx, ty);
}

// The order matters: both water tests come before the flying test, so a flying object still needs
// "underwater" to enter water. The row equal to waterLevel already counts as water when its front
// and back layers are empty. What is left needs ground in the row below.
bool Object::canEnterTile(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  const int32_t cell = cellOf(*a, tx, ty);
  if (ty >= a->waterLevel && !hasFront(cell) && !hasBack(cell)) return canGoUnderwater();
  if (hasWater(cell)) return canGoUnderwater();
  static const rt::String flying("flying");
  if (info && info->xml && info->xml->get(flying) == trueText()) return true;
  return isGroundTile(tx, ty + 1);
}

bool Object::canEnter(int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  if (!a || hasFront(cellOf(*a, tx, ty))) return false;
  return canEnterTile(tx, ty);
}

// Returns false whatever it finds; a blocking object reaches the caller only through the
// collector.
bool Object::checkObject(const rt::Ref<rt::Function>& collector, const rt::Ref<Object>& other) {
  if (other && other.get() != this && other->isBlocking(info)) {
    rt::Ref<platform::geom::Rectangle> b = other->getBounds();
    rt::callFunction(rt::Dynamic(collector), {rt::Dynamic(other), rt::Dynamic(b)});
  }
  return false;
}

// A front tile blocks in any row, while a cell that merely cannot be entered blocks only in `row`
// or the object's own row. For an object in row 5, open air at row 4 is no obstacle, but a missing
// floor at row 5 is. The collector gets null in place of an object, and the shared rectangle,
// which it must copy to keep.
bool Object::_checkTile(const rt::Ref<rt::Function>& collector, int32_t row, int32_t tx, int32_t ty) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  bool blocks = hasFront(cellOf(*a, tx, ty));
  if (!blocks && (ty == row || ty == get_tile_y())) blocks = !canEnterTile(tx, ty);
  if (blocks) {
    cellRect(*rectangle, tx, ty);
    rt::callFunction(rt::Dynamic(collector), {rt::Dynamic(), rt::Dynamic(rectangle)});
  }
  return false;
}

bool Object::checkTile(const rt::Ref<rt::Function>& collector, int32_t tx, int32_t ty) {
  return _checkTile(collector, get_tile_y(), tx, ty);
}

// The result is the shared rectangle, not a copy, so read it before calling another method that
// fills it.
rt::Ref<platform::geom::Rectangle> Object::getHitbox(bool) {
  rectangle->copyFrom(*getBounds());
  if (info) info->modifyHitbox(rectangle);
  return rectangle;
}

rt::Ref<Object> Object::getBlocking(int32_t tx, int32_t ty, int32_t layer) {
  rt::Ref<Area> a = getArea();
  if (!a) return nullptr;
  cellRect(*rectangle, tx, ty);
  // A separate copy, so the cell stays fixed if a call in the loop writes to `rectangle`.
  auto cell = rt::make<platform::geom::Rectangle>(rectangle->x, rectangle->y, 16, 16);
  if (layer == -1) layer = getLayer();
  rt::Ref<Object> best;
  int32_t bestLayer = 0;
  int32_t bestIndex = -2;
  rt::Dynamic it(a->objects->getObjectsInTile(tx, ty));
  while (orvex::common::iteratorHasNext(it)) {
    rt::Ref<Object> o = orvex::common::iteratorNext(it).as<Object>();
    if (!o || o.get() == this || !o->isBlocking(info)) continue;
    const int32_t l = o->getLayer();
    // Objects on the wanted layer count as soon as they are listed for the tile; those on other
    // layers must also cover enough of it.
    if (l != layer && !coversCell(*cell, *o->getBounds())) continue;
    const int32_t index = o->getIndex();
    // The highest layer wins, then the highest index; on a full tie the first one found stays.
    if (!best || l > bestLayer || (l == bestLayer && index > bestIndex)) {
      best = o;
      bestLayer = l;
      bestIndex = index;
    }
  }
  return best;
}

bool Object::checkStructure(const rt::Ref<rt::Function>& collector, const rt::Ref<rt::Object>& thing) {
  rt::Ref<structure::Structure> s = rt::Dynamic(thing).cast<structure::Structure>();
  rt::Ref<platform::geom::Rectangle> inner = s->getInnerBounds();
  rt::callFunction(rt::Dynamic(collector), {rt::Dynamic(thing), rt::Dynamic(inner)});
  return false;
}

}  // namespace mining::world
