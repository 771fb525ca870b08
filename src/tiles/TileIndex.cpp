/*
 * Stores a map's palette and tells the caller whether a number really changed, so that TileMap can
 * leave out needless events.
 */
#include "tiles/TileIndex.hpp"

#include "tiles/Tile.hpp"

namespace tiles {

TileIndex::TileIndex() : tiles(rt::make<rt::IntMap<rt::Ref<Tile>>>()) {}
TileIndex::~TileIndex() = default;

bool TileIndex::setTile(int32_t number, const rt::Ref<Tile>& tile) {
  // Compares object identity, not content. Setting null on an absent number changes nothing and
  // adds no entry.
  if (find(number) == tile.get()) return false;
  tiles->set(number, tile);
  return true;
}

}  // namespace tiles

RT_REGISTER(tiles::TileIndex, "com.tamsinvoll.tiles.TileIndex", rt::Object)
void tiles::TileIndex::__reflect(rt::ClassBuilder<TileIndex>& b) {
  b.ctor<>().field("tiles", &TileIndex::tiles).method("setTile", &TileIndex::setTile);
}
