// Where a structure is and what it covers: tile position, centre, bounds,
// overlap, objects inside it, room tiles, overlays and invisible blocks.
//
// getInnerBounds, getBounds and getHitBounds answer one rectangle shared by
// all structures (its own, apart from the world objects' scratch): each call
// overwrites it, so a caller that keeps one across another call copies it.

#include "mining/structure/Structure.hpp"

#include <cmath>

#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"

namespace mining::structure {

namespace {

// Side of a tile in pixels. yPos is the top of the structure's lowest tile row, so the bottom edge
// is yPos + kTile and the height is measured upwards from there.
constexpr int32_t kTile = 16;

// Made on the first call and reused from then on, so asking for bounds allocates nothing
// afterwards.
platform::geom::Rectangle& scratch() {
  static rt::Ref<platform::geom::Rectangle> r = rt::make<platform::geom::Rectangle>();
  return *r;
}

// A counted reference to the same rectangle scratch() answers, not a second one.
rt::Ref<platform::geom::Rectangle> scratchRef() {
  static rt::Ref<platform::geom::Rectangle> r = rt::Ref<platform::geom::Rectangle>(&scratch());
  return r;
}

// Rounds to the nearest tile instead of down, with halves going up: 7 gives 0, 8 gives 1, -8 gives
// 0 and -9 gives -1.
int32_t floorDiv16(int32_t v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

}  // namespace

int32_t Structure::get_tile_x() const { return floorDiv16(xPos); }
int32_t Structure::get_tile_y() const { return floorDiv16(yPos); }

double Structure::getCenterX() const { return (info ? info->width : 0) * 0.5 + xPos; }
// Half the height up from the bottom edge: yPos 100 and height 48 give 116 - 24 = 92. Without a
// definition the height counts as 0 and the answer is the bottom edge itself.
double Structure::getCenterY() const { return yPos + kTile - (info ? info->height : 0) * 0.5; }

// Goes through getInnerBounds, so unlike getCenterX it overwrites the shared rectangle a caller
// may still be holding.
double Structure::getInnerCenterX() {
  rt::Ref<platform::geom::Rectangle> r = getInnerBounds(true);
  return r->x + r->width * 0.5;
}

// Counts a partly covered column as a whole one: 40 pixels are 2.5 tiles and give 3. Dividing by
// 16.0 keeps the fraction that ceil needs.
int32_t Structure::getTileWidth() const {
  return static_cast<int32_t>(std::ceil((info ? info->width : 0) / 16.0));
}

rt::Ref<platform::geom::Rectangle> Structure::getInnerBounds(bool full) {
  const int32_t w = info ? info->width : 0;
  const int32_t height = info ? info->height : 0;
  // Unless the full height is asked for or the structure is a room, 48 pixels come off the top,
  // but at least 16 stay: height 80 gives 32, height 50 gives 16. The bottom edge does not move,
  // since y is worked out from h.
  const int32_t h = full || (info && info->room) ? height : std::max(16, height - 48);
  rt::Ref<platform::geom::Rectangle> r = scratchRef();
  r->setTo(xPos, yPos + kTile - h, w, h);
  return r;
}

rt::Ref<platform::geom::Rectangle> Structure::getBounds() { return getInnerBounds(true); }

rt::Ref<platform::geom::Rectangle> Structure::getHitBounds(bool applyHitbox) {
  rt::Ref<platform::geom::Rectangle> r = getInnerBounds(attr("fullHeight") == rt::String("true"));
  // modifyHitbox is handed the shared rectangle itself, so its changes last only until the next
  // bounds call refills it.
  if (applyHitbox && info) info->modifyHitbox(r);
  return r;
}

bool Structure::intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) {
  return Boundable::intersects(r, fraction);
}

rt::Ref<rt::Object> Structure::getObjectInBounds(const rt::String& id) {
  auto a = rt::as<world::Area>(area.lock());
  if (!a || !a->objects) return nullptr;
  platform::geom::Rectangle q;
  // Copied because the shared rectangle would change under the search if anything run during it
  // asked a structure for its bounds.
  q.copyFrom(*getInnerBounds(true));
  rt::Ref<rt::Object> found;
  a->objects->getObjects(
      q,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        auto o = rt::as<world::Object>(b);
        if (o && o->info && o->info->id == id) {
          found = o;
          return true;
        }
        return false;
      },
      nullptr, 0.5);
  return found;
}

// Only rooms restrict entry. A tile is judged by its centre, with the right and bottom edges
// excluded: in a room from x 0 to 64, column 3 (centre 56) is inside and column 4 (centre 72) is
// not. Tiles outside need an exit registered through addExit.
bool Structure::canEnterTile(int32_t tx, int32_t ty) {
  if (!info || !info->room) return true;
  const double cx = (tx + 0.5) * kTile, cy = (ty + 0.5) * kTile;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  if (cx >= b->x && cx < b->x + b->width && cy >= b->y && cy < b->y + b->height) return true;
  return hasExit(tx, ty);
}

bool Structure::isBack() { return attr("back") == rt::String("true"); }

rt::Ref<platform::display::DisplayObject> Structure::getTileById(const rt::String& id) {
  // The tile map may only come into being with the renderer, so that is asked for first. If a
  // renderer already exists without a map, it is not asked for again and the answer is null.
  if (!tileMap && !renderer) getRenderer();
  if (!tileMap) return nullptr;
  return tileMap->get(id).as<platform::display::DisplayObject>();
}

void Structure::addBefore(const rt::Ref<platform::display::DisplayObject>& child, const rt::String& id) {
  if (!child) return;
  if (!tileMap && !renderer) getRenderer();
  if (!tileMap) return;
  auto overlay = tileMap->get(id).as<platform::display::Sprite>();
  if (!overlay) return;
  auto parent = rt::as<platform::display::DisplayObjectContainer>(overlay->get_parent());
  if (!parent) return;
  // One place further back than directly behind the overlay; the front of
  // the list when the overlay is first.
  const int32_t at = std::max(0, parent->getChildIndex(overlay) - 1);
  // With the overlay at index 3, a child new to this parent goes in at 2, which moves the sibling
  // there to 3 and the overlay to 4.
  parent->addChildAt(child, at);
}

// Each entry goes through addItem, so each is announced and notified separately. Nothing here
// takes the items out of `inv`.
void Structure::addAll(const rt::Ref<rt::Object>& source, const rt::Ref<item::Inventory>& inv) {
  if (!inv) return;
  // A snapshot first: adding may change the inventory walked.
  for (const auto& g : inv->heldEntries()) addItem(source, g->item, g->count, g->value, g->name);
}

void Structure::clearInvisibleBlocks() {
  auto a = rt::as<world::Area>(area.lock());
  if (!a) return;
  platform::geom::Rectangle r;
  r.copyFrom(*getInnerBounds(true));
  const int32_t x0 = static_cast<int32_t>(std::floor(r.x / 16.0));
  // The last column covered, inclusive: x 16 and width 32 end at 48, giving columns 1 to 2.
  // Without the - 1 the loop would also clear the neighbouring column.
  const int32_t x1 = static_cast<int32_t>(std::ceil((r.x + r.width) / 16.0)) - 1;
  const int32_t y0 = static_cast<int32_t>(std::floor(r.y / 16.0));
  const int32_t y1 = static_cast<int32_t>(std::ceil((r.y + r.height) / 16.0)) - 1;
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      // The layer stores the flags minus one, so -1 means no flags. Adding one gives the plain
      // bits to mask, and taking it off again leaves the other flags as they were.
      const int32_t flags = a->getTileId(x, y, world::Area::FLAG_LAYER) + 1;
      a->setTile(x, y, world::Area::FLAG_LAYER, (flags & ~world::Area::FLAG_INVIS_BLOCK) - 1);
    }
}

// Index 0 puts the child behind everything already in the layer, while addChild puts it in front.
// Without a drawn area nothing is added.
void Structure::add_top(const rt::Ref<rt::Object>& a, const rt::Ref<platform::display::DisplayObject>& child,
                        bool atBack) {
  auto target = rt::as<world::Area>(a);
  if (!target || !target->renderer || !child) return;
  // The area picture's top layer: the sprites over the objects.
  rt::Ref<platform::display::Sprite> top = target->renderer->over_objects;
  if (!top) return;
  if (atBack) top->addChildAt(child, 0);
  else top->addChild(child);
}

void Structure::remove_top(const rt::Ref<platform::display::DisplayObject>& child) {
  if (child) orvexfl::OrvexFL::remove(child);
}

}  // namespace mining::structure
