#pragma once
// Neighbour masks: eight bits for the cells around (x, y), y growing
// downward, in this order: left 1 (x-1, y), right 2 (x+1, y), top 4
// (x, y-1), bottom 8 (x, y+1), topleft 16, topright 32, bottomleft 64,
// bottomright 128. The words are the names rule elements use.
//
// get(tile, x, y, layer, map, piece) tests each cell with the map's
// (overridable) isNeighbor; getFunc does the same with any test function
// (tile, piece, x, y, layer) -> Bool. Nothing is cached.

#include <cstdint>

#include "runtime/Function.hpp"
#include "runtime/ClassBuilder.hpp"

namespace tiles {

class Tile;
class TileData;
class TileMap;

class Neighbors {
 public:
  Neighbors() = delete;

  static constexpr int32_t COUNT = 8;
  static constexpr const char* NAMES[COUNT] = {"left", "right", "top", "bottom",
                                               "topleft", "topright", "bottomleft", "bottomright"};
  static constexpr int32_t DX[COUNT] = {-1, 1, 0, 0, -1, 1, -1, 1};
  static constexpr int32_t DY[COUNT] = {0, 0, -1, 1, -1, -1, 1, 1};

  static int32_t get(Tile* tile, int32_t x, int32_t y, int32_t layer, TileMap* map, TileData* piece);
  static int32_t getFunc(Tile* tile, TileData* piece, int32_t x, int32_t y, int32_t layer, rt::Function* test);

  // `get` as one function value, the same object every time (the floor
  // renderer's default neighbour-mask function).
  static const rt::Ref<rt::Function>& getFunction();

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Neighbors>& b);
};

}  // namespace tiles
