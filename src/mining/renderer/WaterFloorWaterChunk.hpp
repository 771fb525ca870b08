#pragma once
// `_WaterFloorRenderer.WaterChunk`: a chunk of the water floor. Its tiles
// are the area's water tile and alternative water tile, read once when the
// chunk is made: a cell with the water bit (4) draws `t` when its water is
// full (128), else `alt`; a cell without the water bit draws nothing.

#include <cstdint>

#include "mining/renderer/AnimatedChunk.hpp"

namespace mining::world {
class Area;
}

namespace mining::renderer::_WaterFloorRenderer {

class WaterChunk : public AnimatedChunk {
 public:
  RT_CLASS(WaterChunk)

  WaterChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
             const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation,
             double scale);
  ~WaterChunk() override;

  rt::Ref<world::Area> area;
  rt::Ref<tiles::Tile> t;
  rt::Ref<tiles::Tile> alt;

  rt::Ref<tiles::Tile> getTile(int32_t x, int32_t y, int32_t layer) override;
};

}  // namespace mining::renderer::_WaterFloorRenderer
