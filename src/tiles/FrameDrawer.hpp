#pragma once
// Anything that draws a tile, with its engine drawing face looked up once: a
// caller that draws many frames with one drawer resolves it once instead of
// once per call. Draws and measures exactly as TileDrawer's renderAny,
// widthOf and heightOf do with the value (a null value draws nothing and
// measures 0).

#include <cstdint>

#include "orvexfl/TileDrawer.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Ref.hpp"

namespace orvexfl {
class TileLayer;
}

namespace tiles {

class Tile;

class FrameDrawer {
 public:
  FrameDrawer() = default;
  explicit FrameDrawer(const rt::Dynamic& value);
  // An engine tile: no lookup at all.
  explicit FrameDrawer(const rt::Ref<Tile>& tile);

  const rt::Dynamic& value() const { return value_; }
  int32_t width(int32_t col, int32_t row) const;
  int32_t height(int32_t col, int32_t row) const;
  // Draws the piece (col, row) at the layer's origin, without a neighbour function.
  void render(orvexfl::TileLayer* layer, int32_t col, int32_t row) const;

 private:
  rt::Dynamic value_;
  orvexfl::TileDrawer* direct_ = nullptr;
};

}  // namespace tiles
