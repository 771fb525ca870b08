/*
 * Shows one tile as a drawable: create asks Tile::makeIcon for an icon, moves it to the given
 * position and hands it to the caller.
 */
#include "tiles/TileDrawable.hpp"

namespace tiles {

rt::Ref<platform::display::DisplayObject> TileDrawable::create(double x, double y) {
  // A null tile is passed as a default Dynamic, not as a wrapped empty reference.
  rt::Ref<platform::display::DisplayObject> icon = Tile::makeIcon(tile ? rt::Dynamic(tile) : rt::Dynamic());
  icon->set_x(x);
  icon->set_y(y);
  return icon;
}

}  // namespace tiles

RT_REGISTER(tiles::TileDrawable, "com.tamsinvoll.tiles.TileDrawable", rt::Object)
void tiles::TileDrawable::__reflect(rt::ClassBuilder<TileDrawable>& b) {
  using D = TileDrawable;
  b.ctor<rt::Ref<Tile>>()
      .implements(orvexfl::Drawable::__staticClass())
      .field("tile", &D::tile)
      .method("getWidth", &D::getWidth)
      .method("getHeight", &D::getHeight)
      .method("create", &D::create);
}
