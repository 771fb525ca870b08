#include "tiles/Tile.hpp"

namespace tiles {

int32_t Tile::SIZE = 16;

}  // namespace tiles

RT_REGISTER(tiles::Tile, "com.tamsinvoll.tiles.Tile", rt::Object)
void tiles::Tile::__reflect(rt::ClassBuilder<Tile>& b) { b.staticField("SIZE", &Tile::SIZE); }
