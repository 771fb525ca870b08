#pragma once
// A chunk of the water-block floor: the area's water-block tile, read once
// when the chunk is made, at every cell whose water byte has bit value 8.

#include <cstdint>

#include "mining/renderer/AnimatedWaterBitChunk.hpp"

namespace mining::renderer {

class WaterBlockChunk : public AnimatedWaterBitChunk {
 public:
  RT_CLASS(WaterBlockChunk)

  WaterBlockChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
     const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation, double scale);
  ~WaterBlockChunk() override;
};

}  // namespace mining::renderer
