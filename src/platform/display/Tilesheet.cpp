/*
 * Keeps an append-only list of tile rectangles and turns flat arrays of numbers into batches for a
 * Graphics. Both drawing overloads, and the wrapper for calls by name, end in one place that trims
 * the data to whole records and passes on a copy of it with a reference to this sheet. Tile
 * numbers inside the records are not checked on the way.
 */
#include "platform/display/Tilesheet.hpp"

#include <algorithm>

#include "platform/display/Graphics.hpp"

namespace platform::display {

// The dereference makes a null image throw here; copying the reference directly would store the
// null.
Tilesheet::Tilesheet(const rt::Ref<BitmapData>& image) : image_(&*image) {}

int32_t Tilesheet::addTileRect(const rt::Ref<geom::Rectangle>& rect, const rt::Ref<geom::Point>& centerPoint) {
  const geom::Rectangle& r = *rect;
  // The numbers are copied out, so changing the rectangle or point afterwards does not move the
  // tile.
  tiles_.push_back(Tile{r.x, r.y, r.width, r.height, centerPoint ? centerPoint->x : 0.0,
                        centerPoint ? centerPoint->y : 0.0});
  // The index of the tile just added: the first push makes the size 1 and returns 0. Tiles are
  // never removed or reordered, so a number stays valid.
  return static_cast<int32_t>(tiles_.size()) - 1;
}

void Tilesheet::drawTiles(const rt::Ref<Graphics>& graphics, const rt::Ref<rt::Array<double>>& data, bool smooth,
                          int32_t flags, int32_t count) {
  Graphics& g = *graphics;
  const auto& values = data->items();
  // A negative count takes everything and a count past the end is clamped: of 12 values, -1 and 20
  // both use 12, while 5 uses 5.
  const size_t n = count < 0 ? values.size() : std::min(values.size(), static_cast<size_t>(count));
  drawTiles(g, values.data(), n, smooth, flags);
}

void Tilesheet::drawTiles(Graphics& graphics, const double* data, size_t count, bool smooth, int32_t flags) {
  const size_t s = static_cast<size_t>(stride(flags));
  // Rounds down to whole records. With both flags the stride is 8, so 20 values keep 16 and the
  // last 4 are dropped.
  const size_t whole = count - count % s;
  // The batch gets its own vector, so the caller may reuse or change its array as soon as this
  // returns.
  graphics.__drawTiles(rt::Ref<Tilesheet>(this), std::vector<double>(data, data + whole), smooth, flags);
}

rt::Ref<geom::Rectangle> Tilesheet::getTileRect(int32_t index) const {
  const Tile* t = tile(index);
  return t ? rt::make<geom::Rectangle>(t->x, t->y, t->width, t->height) : nullptr;
}

rt::Ref<geom::Point> Tilesheet::getTileCenter(int32_t index) const {
  const Tile* t = tile(index);
  return t ? rt::make<geom::Point>(t->centerX, t->centerY) : nullptr;
}

}  // namespace platform::display

namespace {
using platform::display::Tilesheet;
// drawTiles by name: (graphics, data, smooth = false, flags = 0, count = -1).
rt::Dynamic drawTilesByName(Tilesheet& t, rt::Args a) {
  // A null count has to become -1, which selects every value; 0 would select none.
  const rt::Dynamic& c = rt::arg(a, 4);
  t.drawTiles(rt::fromDynamic<rt::Ref<platform::display::Graphics>>(rt::arg(a, 0)),
              rt::fromDynamic<rt::Ref<rt::Array<double>>>(rt::arg(a, 1)), rt::arg(a, 2).toBool(),
              rt::arg(a, 3).toInt(), c.isNull() ? -1 : c.toInt());
  return rt::Dynamic();
}
}  // namespace

RT_REGISTER(platform::display::Tilesheet, "platform.display.Tilesheet", rt::Object)
void platform::display::Tilesheet::__reflect(rt::ClassBuilder<Tilesheet>& b) {
  using T = Tilesheet;
  // drawTiles is registered through the wrapper because its name has two overloads. The properties
  // have no setter and are read-only by name.
  b.ctor<rt::Ref<BitmapData>>()
      .method("addTileRect", &T::addTileRect, rt::opt(rt::Dynamic()))
      .rawMethod("drawTiles", &drawTilesByName, 5)
      .method("getTileRect", &T::getTileRect)
      .method("getTileCenter", &T::getTileCenter)
      .property("numTiles", &T::get_numTiles, nullptr)
      .property("bitmapData", &T::get_bitmapData, nullptr)
      .staticValue("TILE_ALPHA", TILE_ALPHA)
      .staticValue("TILE_TRANS_2x2", TILE_TRANS_2x2);
}
