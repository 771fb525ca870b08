/*
 * Turns a few definition attributes into a list of cells, fills those cells when the dock joins an
 * area and clears them when it leaves. Both directions compute the list anew through getDockCells,
 * so they agree only while position and attributes stay the same. A newly built dock first moves
 * vehicles out from under itself and fills afterwards. The fill is recognised on removal by the
 * tile id that the area gives the "empty" name.
 */
#include "mining/structure/Dock.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"

namespace mining::structure {

namespace {

const rt::String& emptyTile() {
  static const rt::String kEmpty("empty");
  return kEmpty;
}

// An integer attribute of the definition: absent `absent`, not a number 0.
int32_t intAttr(const Structure& s, const char* name, int32_t absent) {
  if (!s.info || !s.info->xml || !s.info->xml->exists(rt::String(name))) return absent;
  const rt::String text = s.attr(name);
  if (text.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? 0 : n.toInt();
}

struct Shape {
  bool flip = false;
  int32_t width = 0, topWidth = 0, height = 0;
};

Shape shapeOf(const Structure& s) {
  Shape d;
  d.flip = s.attr("flip") == rt::String("true");
  d.width = intAttr(s, "dockWidth", 0);
  // The default is the width read just before, so dockWidth has to come first: dockWidth 4 alone
  // gives a top row of 4 cells.
  d.topWidth = intAttr(s, "dockTopWidth", d.width);
  d.height = intAttr(s, "dockHeight", 0);
  return d;
}

// Rounds to the nearest tile, halves upward: with 16 pixel tiles, 39 gives 2 and 40 gives 3.
int32_t tileOf(int32_t pixels) { return rt::floatToInt(std::floor(pixels / static_cast<double>(tiles::Tile::SIZE) + 0.5)); }

}  // namespace

Dock::Dock(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

// Example: a dock at (160, 320) with width 4, top width 2 and height 3 has c = 10 and r = 21.
// Unflipped, s is 2, so the top row covers columns 12 and 13 of row 21, and rows 22 and 23 cover
// columns 10 to 13. Flipped, the top row covers columns 10 and 11.
rt::Ref<rt::Array<int32_t>> Dock::getDockCells() {
  const Shape d = shapeOf(*this);
  const int32_t c = tileOf(xPos);
  const int32_t r = tileOf(yPos) + 1;
  auto cells = rt::make<rt::Array<int32_t>>();
  const int32_t s = d.flip ? 0 : d.width - d.topWidth;
  for (int32_t i = 0; i < d.topWidth; ++i) {
    cells->push(c + s + i);
    cells->push(r);
  }
  // A height of 0 or 1 adds no lower rows, but the top row above is listed whatever the height.
  for (int32_t row = r + 1; row < r + d.height; ++row)
    for (int32_t i = 0; i < d.width; ++i) {
      cells->push(c + i);
      cells->push(row);
    }
  return cells;
}

void Dock::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  Structure::addedToArea(a, built);
  auto target = rt::as<world::Area>(a);
  if (!target) return;
  const Shape d = shapeOf(*this);
  if (built && target->objects) {
    // Vehicles lower than the dock's row are pushed out to its open side:
    // right of the widest row when flipped, else left of the dock.
    auto box = rt::make<platform::geom::Rectangle>();
    // Copied because getBounds hands out a scratch rectangle shared by structures, which later
    // calls may overwrite during the query.
    box->copyFrom(*getBounds());
    std::vector<rt::Ref<world::vehicle::Vehicle>> under;
    target->objects->getObjects(
        *box,
        [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
          // Vehicles are only gathered here and moved after the query, so no position changes
          // while the layer is being searched.
          if (auto v = rt::as<world::vehicle::Vehicle>(o); v && v->yTile > yPos) under.push_back(v);
          return false;
        },
        nullptr, 0.5);
    const int32_t c = tileOf(xPos);
    for (const rt::Ref<world::vehicle::Vehicle>& v : under) {
      // With c = 10 and a widest row of 4, a flipped dock sends them to x = 224, just past its
      // right edge. Unflipped at x = 160, a vehicle 48 wide goes to 112 and ends where the dock
      // begins.
      const int32_t nx = d.flip ? (std::max(d.topWidth, d.width) + c) * tiles::Tile::SIZE : xPos - v->_width;
      v->setPosition(nx, v->yTile, true);
    }
  }
  const int32_t t = target->addTileIndex(emptyTile());
  rt::Ref<rt::Array<int32_t>> cells = getDockCells();
  // The list holds column and row in turn, hence the step of two.
  for (int32_t i = 0; i + 1 < cells->length(); i += 2) target->setTile(cells->get(i), cells->get(i + 1), 0, t);
}

void Dock::removedFromArea(const rt::Ref<rt::Object>& a) {
  Structure::removedFromArea(a);
  auto target = rt::as<world::Area>(a);
  if (!target || !target->tile_index_map) return;
  // Only the cells that still hold the dock's fill are emptied; an area that
  // never had the "empty" tile holds no fill at all.
  const int32_t* t = target->tile_index_map->find(emptyTile());
  // find is used instead of addTileIndex, so that removing a dock does not add the tile to the
  // area's index.
  if (!t) return;
  const int32_t fill = *t;
  rt::Ref<rt::Array<int32_t>> cells = getDockCells();
  for (int32_t i = 0; i + 1 < cells->length(); i += 2) {
    const int32_t cx = cells->get(i), cy = cells->get(i + 1);
    if (target->getTileId(cx, cy, 0) == fill) target->setTile(cx, cy, 0, -1);
  }
}

rt::Ref<platform::geom::Rectangle> Dock::getInnerBounds(bool) {
  rt::Ref<platform::geom::Rectangle> r = Structure::getInnerBounds(true);
  const int32_t w = info ? info->width : 0;
  const int32_t h = info ? info->height : 0;
  const int32_t oy = info ? info->offsetY : 0;
  // The picture's top is yPos + oy - h + one tile; starting a tile higher and adding that tile to
  // the height keeps the bottom edge in place.
  r->setTo(xPos, yPos + oy - h, w, h + tiles::Tile::SIZE);
  return r;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Dock, "com.tamsinvoll.mining.structure.Dock", mining::structure::Structure)
void mining::structure::Dock::__reflect(rt::ClassBuilder<mining::structure::Dock>& b) {
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>().method("getDockCells", &Dock::getDockCells);
}
