#pragma once
// A chunk of the hidden-block floor: the area's invisible-block tile, read
// once when the chunk is made, at every cell whose water byte has bit value 2.

#include <cstdint>

#include "mining/renderer/AnimatedChunk.hpp"

namespace mining::world {
class Area;
}

namespace mining::renderer {

class InvisibleChunk : public AnimatedChunk {
 public:
  RT_CLASS(InvisibleChunk)

  InvisibleChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                 const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation,
                 double scale);
  ~InvisibleChunk() override;

  rt::Ref<world::Area> area;
  rt::Ref<tiles::Tile> t;

  rt::Ref<tiles::Tile> getTile(int32_t x, int32_t y, int32_t layer) override;
};

}  // namespace mining::renderer
