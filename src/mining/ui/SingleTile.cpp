/*
 * Measures and draws one tile of a sheet. Both size getters look the rectangle up again at each
 * call, so they follow a change of the sheet or the tile position; without a sheet or a rectangle
 * the size is 0 by 0, and without a sheet `create` still returns a layer, with no tile added.
 */
#include "mining/ui/SingleTile.hpp"

#include "orvexfl/TileLayer.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::ui {

namespace {
// The tile rectangle of (tx, ty), numbered as AutoTileBitmap.addTile does.
rt::Ref<platform::geom::Rectangle> tileRect(const orvexfl::AutoTileBitmap& s, int32_t tx, int32_t ty) {
  // With 8 tiles per row, tile (3, 2) gets index 3 + 8 * 2 = 19. A non-null frame at position tx
  // replaces that by its own id, and ty then plays no part.
  int32_t index = tx + s.tiles_width * ty;
  if (s.frames && tx >= 0 && tx < s.frames->length())
    if (const orvexfl::TileFrame* f = s.frames->items()[static_cast<size_t>(tx)].get()) index = f->id;
  return s.sheet ? s.sheet->getTileRect(index) : nullptr;
}
}  // namespace

double SingleTile::getWidth() {
  rt::Ref<platform::geom::Rectangle> r = sheet ? tileRect(*sheet, tile_x, tile_y) : nullptr;
  return r ? r->width : 0;
}

double SingleTile::getHeight() {
  rt::Ref<platform::geom::Rectangle> r = sheet ? tileRect(*sheet, tile_x, tile_y) : nullptr;
  return r ? r->height : 0;
}

rt::Ref<platform::display::DisplayObject> SingleTile::create(double x, double y) {
  auto layer = rt::make<orvexfl::TileLayer>();
  layer->beginDraw();
  // The tile goes to 0, 0 inside the layer; x and y move the layer itself.
  if (sheet) sheet->addTile(*layer->handler, tile_x, tile_y, 0, 0);
  layer->endDraw();
  layer->set_x(x);
  layer->set_y(y);
  return layer;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SingleTile, "com.tamsinvoll.mining.ui.SingleTile", rt::Object)
void mining::ui::SingleTile::__reflect(rt::ClassBuilder<SingleTile>& b) {
  using T = SingleTile;
  b.ctor<rt::Ref<orvexfl::AutoTileBitmap>, int32_t, int32_t>()
      .implements(orvexfl::Drawable::__staticClass())
      .field("sheet", &T::sheet)
      .field("tile_x", &T::tile_x)
      .field("tile_y", &T::tile_y)
      .method("getWidth", &T::getWidth)
      .method("getHeight", &T::getHeight)
      .method("create", &T::create);
}
