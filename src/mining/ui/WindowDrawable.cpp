/*
 * Assembles a frame or a low bar from 16 pixel tiles, working out how many inner tiles the size
 * needs and pinning the end pieces to the far edges. create reads width and height on each call,
 * so changing them affects only layers made later.
 */
#include "mining/ui/WindowDrawable.hpp"

#include <cmath>

#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"

namespace mining::ui {

WindowDrawable::WindowDrawable(double width, double height) : width(width), height(height < TILE ? TILE : height) {}

rt::Ref<platform::display::DisplayObject> WindowDrawable::create(double x, double y) {
  rt::Ref<orvexfl::AutoTileBitmap> sheet = orvexfl::AutoTileBitmap::get(rt::String(SHEET), TILE, TILE);
  auto layer = rt::make<orvexfl::TileLayer>();
  // Counts the tiles between the two end pieces: a width of 90 needs 6 tiles, so 4 are inner ones.
  // They reach x 80, and the right end at 74 overlaps them by 6. A width of 32 or less gives no
  // inner tiles, and the loops do nothing.
  const int32_t cols = static_cast<int32_t>(std::ceil(width / TILE)) - 2;
  layer->beginDraw();
  // Without a "window" sheet (missing data, logged by the loader) the frame
  // is an empty layer of its size.
  if (sheet) {
    orvexfl::TileHandler& h = *layer->handler;
    auto tile = [&](int32_t tx, int32_t ty, double px, double py) { sheet->addTile(h, tx, ty, px, py); };
    if (height <= TILE) {
      for (int32_t k = 1; k <= cols; ++k) tile(1, 3, TILE * k, 0);
      tile(0, 3, 0, 0);
      tile(2, 3, width - TILE, 0);
    } else {
      // Works like cols: a height of 40 gives one inner row at y 16, overlapped by the bottom edge
      // at 24.
      const int32_t rows = static_cast<int32_t>(std::ceil(height / TILE)) - 2;
      for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= cols; ++c) tile(1, 1, TILE * c, TILE * r);
      for (int32_t j = 0; j < cols; ++j) {
        tile(1, 0, TILE * j + TILE, 0);
        tile(1, 2, TILE * j + TILE, height - TILE);
      }
      for (int32_t j = 0; j < rows; ++j) {
        tile(0, 1, 0, TILE * j + TILE);
        tile(2, 1, width - TILE, TILE * j + TILE);
      }
      tile(0, 0, 0, 0);
      tile(2, 0, width - TILE, 0);
      tile(0, 2, 0, height - TILE);
      tile(2, 2, width - TILE, height - TILE);
    }
  }
  layer->endDraw();
  layer->set_x(x);
  layer->set_y(y);
  return layer;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::WindowDrawable, "com.tamsinvoll.mining.ui.WindowDrawable", rt::Object)
void mining::ui::WindowDrawable::__reflect(rt::ClassBuilder<WindowDrawable>& b) {
  using W = WindowDrawable;
  b.ctor<double, double>()
      .implements(orvexfl::Drawable::__staticClass())
      .field("width", &W::width)
      .field("height", &W::height)
      .method("getWidth", &W::getWidth)
      .method("getHeight", &W::getHeight)
      .method("create", &W::create);
}
