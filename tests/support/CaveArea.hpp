#pragma once
// Areas painted cell by cell for the tests and the benchmarks (no test
// framework needed): plain tiles registered on demand, a cell's value from
// the tile names of its layers, and rectangles of one cell.
//
// A cell value packs the area's palette indexes (plus one, 0 for none) of
// the front tile (byte 0), the ore (byte 1) and the back tile (byte 3), and
// the water byte (byte 2). Painting writes the cells directly
// (TileMap::setTile), so it sends no "set_tile" and keeps no search cache
// from being used.
//
// Example, a cave of back wall 101 x 101 cells around (200, 200):
//   auto area = cave_area::blank();
//   cave_area::fill(*area, 150, 150, 250, 250, cave_area::cellValue(*area, {nullptr, "stone"}));

#include <cstdint>
#include <string>

#include "mining/world/Area.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace cave_area {

using mining::world::Area;

// What a cell holds; null names leave the layer empty.
struct Layers {
  const char* front = nullptr;
  const char* back = nullptr;
  int32_t water = 0;  // the water byte
  const char* ore = nullptr;
};

// Registers a plain tile under the name unless the registry has one.
inline void ensureTile(const char* name) {
  if (!name || tiles::Tile::exists(rt::String(name))) return;
  tiles::Tile::setTile(rt::String(name), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='" + std::string(name) + "'/>")));
}

// The tile's palette index in the area plus one (registered and added on
// demand); 0 for no name.
inline int32_t tileIndex(Area& area, const char* name) {
  if (!name) return 0;
  ensureTile(name);
  return area.addTileIndex(rt::String(name)) + 1;
}

// The cell value of the layers in the area's palette.
inline int32_t cellValue(Area& area, const Layers& l) {
  return tileIndex(area, l.front) | (tileIndex(area, l.ore) << 8) | ((l.water & 0xFF) << 16) |
         (tileIndex(area, l.back) << 24);
}

// An area without id or definition that is never saved (`loop`: the loop
// width in tiles, -1 for none).
inline rt::Ref<Area> blank(int32_t loop = -1) {
  auto area = rt::make<Area>(rt::String(), loop);
  area->savable = false;
  return area;
}

// Writes `value` into every cell of the rectangle (x0, y0)-(x1, y1), both
// corners included.
inline void fill(Area& area, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t value) {
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) area.tiles::TileMap::setTile(x, y, -1, value);
}

}  // namespace cave_area
