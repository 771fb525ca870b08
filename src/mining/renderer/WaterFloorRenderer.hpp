#pragma once
// The animated floor of an area's water: layer 2 of the area, every cell
// whose water byte holds water (bit value 4) drawn with the area's water tile
// while its water is full (bit value 128), else with the alternative water
// tile, shaped as an autotile by `isWater`, the neighbour mask of water cells
// by the area's own water test (open water below the water level counts).

#include <cstdint>

#include "mining/renderer/AnimatedFloorRenderer.hpp"

namespace tiles {
class Tile;
class TileData;
}  // namespace tiles

namespace mining::world {
class Area;
}

namespace mining::renderer {

class WaterFloorRenderer : public AnimatedFloorRenderer {
 public:
  RT_CLASS(WaterFloorRenderer)

  WaterFloorRenderer(const rt::Ref<tiles::TileMap>& map, const rt::Ref<tiles::TileAnimation>& animation);
  ~WaterFloorRenderer() override;

  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;

  // The neighbour mask of cell (x, y): a neighbour's bit is set when it is
  // water by the area's test as the cell itself is by its water bit alone.
  // A map that is not an area gives 0.
  static int32_t isWater(tiles::Tile* tile, int32_t x, int32_t y, int32_t layer, tiles::TileMap* map,
                         tiles::TileData* data);
  // Whether cell (x, y) is water by the area's test (open water below the
  // water level, else the water bit) exactly when `centre` is true.
  static bool checkWater(const world::Area* area, bool centre, tiles::Tile* tile, tiles::TileData* data, int32_t x,
                         int32_t y, int32_t layer);

  // `isWater` as one function value, the same object every time.
  static const rt::Ref<rt::Function>& isWaterFunction();
};

}  // namespace mining::renderer
