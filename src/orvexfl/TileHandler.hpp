#pragma once
// The batch of a tile layer: collects the tiles that the tile drawing code
// queues and hands each run of tiles from one tilesheet to the platform's
// tile blitter in one drawTiles call, so stacking order is queue order and a
// layer that alternates between two sheets makes one call per run.
//
// Per queued tile `data` holds x, y (pixels of the layer), the tile number
// in its sheet, then a, b, c, d when `flags` has TILE_TRANS_2x2 (16), then
// alpha when `flags` has TILE_ALPHA (8); no other flag bit is looked at.
// `ct` counts queued values, not tiles. The value list is reused from batch
// to batch and never shrinks.
//
// begin(graphics, flags, smooth) starts a batch (`last` is kept); drawTile
// flushes first when its sheet is not `last`; flush draws the queue when
// there is a sheet and at least one value, then forgets the sheet, and
// always empties the queue.

#include <cstdint>
#include <optional>

#include "platform/display/Graphics.hpp"
#include "platform/display/Tilesheet.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class TileHandler : public rt::Object {
 public:
  RT_CLASS(TileHandler)

  TileHandler();

  rt::Ref<rt::Array<double>> data;
  int32_t ct = 0;
  rt::Ref<platform::display::Tilesheet> last;
  rt::Ref<platform::display::Graphics> graphics;
  int32_t flags = 0;
  bool smooth = false;

  // Without a smoothing flag the global text smoothing flag (TextSprite.SMOOTH) applies.
  void begin(const rt::Ref<platform::display::Graphics>& graphics, int32_t flags, std::optional<bool> smooth);
  void drawTile(platform::display::Tilesheet* sheet, double x, double y, double index, double alpha = 1, double a = 1,
                double b = 0, double c = 0, double d = 1);
  void flush();

  // How many platform draw calls this handler has made (benchmarks and tests).
  int64_t __drawCalls = 0;
};

}  // namespace orvexfl
