#pragma once
// An animated chunk of one of an area's water-byte floors: one tile, chosen
// by the floor and read once when the chunk is made, at every cell whose
// water byte has the floor's bit set. The water-block and hidden-block
// floors draw their chunks this way; each picks its tile and bit.

#include <cstdint>

#include "mining/renderer/AnimatedChunk.hpp"

namespace mining::world {
class Area;
}

namespace mining::renderer {

class AnimatedWaterBitChunk : public AnimatedChunk {
 public:
  RT_CLASS(AnimatedWaterBitChunk)

  // `bit` is the water-byte bit whose cells show `t`; `area` is the map when
  // it is an area (else nothing is drawn).
  AnimatedWaterBitChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                        const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation,
                        double scale, int32_t bit);
  ~AnimatedWaterBitChunk() override;

  rt::Ref<world::Area> area;
  rt::Ref<tiles::Tile> t;
  int32_t bit = 0;

  rt::Ref<tiles::Tile> getTile(int32_t x, int32_t y, int32_t layer) override;
};

}  // namespace mining::renderer
