/*
 * Supplies a shared tile that ignores the requested column and row: its size is constant and its
 * drawing does nothing, natively and through reflection alike.
 */
#include "tiles/EmptyTile.hpp"

#include "tiles/Tile.hpp"

namespace tiles {

rt::Ref<EmptyTile> EmptyTile::instance;

// Returns a reference to the static field itself. If that field is set to null, the next call
// makes a new instance.
const rt::Ref<EmptyTile>& EmptyTile::get() {
  if (!instance) instance = rt::make<EmptyTile>();
  return instance;
}

int32_t EmptyTile::getTileWidth(int32_t, int32_t) const { return Tile::SIZE; }
int32_t EmptyTile::getTileHeight(int32_t, int32_t) const { return Tile::SIZE; }

}  // namespace tiles

RT_REGISTER(tiles::EmptyTile, "com.tamsinvoll.tiles.EmptyTile", rt::Object)
void tiles::EmptyTile::__reflect(rt::ClassBuilder<EmptyTile>& b) {
  using E = EmptyTile;
  b.ctor<>()
      .implements(orvexfl::TileDrawer::__staticClass())
      .staticField("instance", &E::instance)
      .method("getTileWidth", &E::getTileWidth)
      .method("getTileHeight", &E::getTileHeight)
      .rawMethod("render", [](E&, rt::Args) -> rt::Dynamic { return rt::Dynamic(); });
}
