#pragma once
// A chunk of the hidden-block floor: the area's invisible-block tile, read
// once when the chunk is made, at every cell whose water byte has bit value 2.

#include <cstdint>

#include "mining/renderer/AnimatedWaterBitChunk.hpp"

namespace mining::renderer {

class InvisibleChunk : public AnimatedWaterBitChunk {
 public:
  RT_CLASS(InvisibleChunk)

  InvisibleChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
     const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation, double scale);
  ~InvisibleChunk() override;
};

}  // namespace mining::renderer
