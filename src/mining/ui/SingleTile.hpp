#pragma once
// A drawable of one tile of a tile sheet: its size is the tile rectangle's
// size and `create` makes a tile layer drawing just that tile at its origin.
// The tile's index follows the sheet's own numbering (its frame list where it
// has a frame for `tile_x`, else tile_x + tiles per row * tile_y).

#include <cstdint>

#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/Drawable.hpp"
#include "runtime/Object.hpp"

namespace mining::ui {

class SingleTile : public rt::Object, public orvexfl::Drawable {
 public:
  RT_CLASS(SingleTile)

  SingleTile(const rt::Ref<orvexfl::AutoTileBitmap>& sheet, int32_t tile_x, int32_t tile_y)
      : sheet(sheet), tile_x(tile_x), tile_y(tile_y) {}
  explicit SingleTile(rt::EmptyTag) {}

  rt::Ref<orvexfl::AutoTileBitmap> sheet;
  int32_t tile_x = 0;
  int32_t tile_y = 0;

  double getWidth() override;
  double getHeight() override;
  rt::Ref<platform::display::DisplayObject> create(double x, double y) override;
};

}  // namespace mining::ui
