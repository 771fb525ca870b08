#pragma once
// One image cut into numbered tile rectangles, drawn in batches into a
// Graphics. `addTileRect(rect, centre)` adds a tile and returns its number
// (0, 1, 2, ... in order of addition); the centre point (default 0, 0) is
// the tile's origin: the point, in the tile's own pixels, that lands on the
// record's x and y and about which its 2 x 2 transform turns and scales.
//
// `drawTiles(graphics, data, smooth, flags, count)` records one batch. Each
// tile is a record of numbers in `data`: x, y, tile number, then a, b, c, d
// when flags has TILE_TRANS_2x2 (16), then alpha when flags has TILE_ALPHA
// (8). A tile pixel (u, v), relative to the centre, lands on
// (x + a u + c v, y + b u + d v), as with geom::Matrix. Other flag bits are
// ignored. `count` is the number of values of `data` to use (-1: all of
// them); a trailing partial record is dropped, and records naming a tile
// that does not exist draw nothing. The renderer draws one batch with one
// draw call.

#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace platform::display {

class Graphics;

class Tilesheet : public rt::Object {
 public:
  RT_CLASS(Tilesheet)

  static constexpr int32_t TILE_ALPHA = 8;
  static constexpr int32_t TILE_TRANS_2x2 = 16;

  struct Tile {
    double x, y, width, height;  // in the image
    double centerX, centerY;     // origin inside the tile
  };

  // A null image throws "Null Object Reference".
  explicit Tilesheet(const rt::Ref<BitmapData>& image);
  explicit Tilesheet(rt::EmptyTag) {}

  // A null rectangle throws "Null Object Reference"; a null centre is (0, 0).
  int32_t addTileRect(const rt::Ref<geom::Rectangle>& rect, const rt::Ref<geom::Point>& centerPoint = nullptr);
  // A null graphics or data throws "Null Object Reference".
  void drawTiles(const rt::Ref<Graphics>& graphics, const rt::Ref<rt::Array<double>>& data, bool smooth = false,
                 int32_t flags = 0, int32_t count = -1);
  // The same over plain values.
  void drawTiles(Graphics& graphics, const double* data, size_t count, bool smooth, int32_t flags);

  int32_t get_numTiles() const { return static_cast<int32_t>(tiles_.size()); }
  // The tile with that number, null when there is none.
  const Tile* tile(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < tiles_.size() ? &tiles_[static_cast<size_t>(index)] : nullptr;
  }
  // Copies of a tile's rectangle and centre; null when there is no such tile.
  rt::Ref<geom::Rectangle> getTileRect(int32_t index) const;
  rt::Ref<geom::Point> getTileCenter(int32_t index) const;

  const rt::Ref<BitmapData>& get_bitmapData() const { return image_; }

  // Values per record for these flags: 3, plus 4 with TILE_TRANS_2x2, plus 1
  // with TILE_ALPHA.
  static int32_t stride(int32_t flags) {
    return 3 + ((flags & TILE_TRANS_2x2) ? 4 : 0) + ((flags & TILE_ALPHA) ? 1 : 0);
  }

 private:
  rt::Ref<BitmapData> image_;
  std::vector<Tile> tiles_;
};

}  // namespace platform::display
