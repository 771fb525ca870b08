#pragma once
// `_StaticWaterFloorRenderer.WaterChunk`: a chunk of the still water floor:
// the area's water tile at every cell whose water byte has bit value 4.

#include <cstdint>

#include "mining/renderer/WaterBitChunk.hpp"

namespace mining::renderer::_StaticWaterFloorRenderer {

class WaterChunk : public WaterBitChunk {
 public:
  RT_CLASS(WaterChunk)

  WaterChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
             const rt::Ref<rt::Function>& getNeighbors, double scale);
  ~WaterChunk() override;
};

}  // namespace mining::renderer::_StaticWaterFloorRenderer
