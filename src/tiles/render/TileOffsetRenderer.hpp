#pragma once
// A tile-like value that forwards drawing and size questions to the tile it
// wraps (reached by name: render, getTileWidth, getTileHeight) with the
// piece column and row shifted by (offsetX, offsetY), so it draws another
// piece of the same sheet.

#include <cstdint>

#include "orvexfl/TileDrawer.hpp"
#include "orvexfl/TileLayer.hpp"

namespace tiles::render {

class TileOffsetRenderer : public rt::Object, public orvexfl::TileDrawer {
 public:
  RT_CLASS(TileOffsetRenderer)

  TileOffsetRenderer(const rt::Dynamic& tile, int32_t offsetX, int32_t offsetY)
      : tile(tile), offsetX(offsetX), offsetY(offsetY) {}

  rt::Dynamic tile;
  int32_t offsetX = 0;
  int32_t offsetY = 0;

  void render(rt::Function* neighbors, orvexfl::TileLayer* layer, double x, double y, int32_t col, int32_t row) {
    renderAny(tile, neighbors, layer, x, y, col + offsetX, row + offsetY);
  }
  int32_t getTileWidth(int32_t col, int32_t row) const { return widthOf(tile, col + offsetX, row + offsetY); }
  int32_t getTileHeight(int32_t col, int32_t row) const { return heightOf(tile, col + offsetX, row + offsetY); }

  void renderTile(rt::Function* neighbors, orvexfl::TileLayer* layer, double x, double y, int32_t col,
                  int32_t row) override {
    render(neighbors, layer, x, y, col, row);
  }
  int32_t drawerWidth(int32_t col, int32_t row) override { return getTileWidth(col, row); }
  int32_t drawerHeight(int32_t col, int32_t row) override { return getTileHeight(col, row); }
};

}  // namespace tiles::render
