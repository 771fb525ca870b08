#pragma once
// `_StaticWaterFloorRenderer.WaterChunk`: a chunk of the still water floor;
// the area's water tile, read once when the chunk is made, at every cell
// whose water byte has bit value 4.

#include <cstdint>

#include "tiles/render/ChunkRenderer.hpp"

namespace mining::world {
class Area;
}

namespace mining::renderer::_StaticWaterFloorRenderer {

class WaterChunk : public tiles::render::ChunkRenderer {
 public:
  RT_CLASS(WaterChunk)

  WaterChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
             const rt::Ref<rt::Function>& getNeighbors, double scale);
  ~WaterChunk() override;

  rt::Ref<world::Area> area;
  rt::Ref<tiles::Tile> t;

  rt::Ref<tiles::Tile> getTile(int32_t x, int32_t y, int32_t layer) override;
};

}  // namespace mining::renderer::_StaticWaterFloorRenderer
