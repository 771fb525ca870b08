#pragma once
// A still chunk of one of an area's water floors: one tile, chosen by the
// floor and read once when the chunk is made, at every cell whose water byte
// has the floor's bit set. The still water floor and the still water-block
// floor draw their chunks this way; each picks its tile and bit.

#include <cstdint>

#include "tiles/render/ChunkRenderer.hpp"

namespace mining::world {
class Area;
}

namespace mining::renderer {

class WaterBitChunk : public tiles::render::ChunkRenderer {
 public:
  RT_CLASS(WaterBitChunk)

  // `bit` is the water-byte bit whose cells show `t`; `area` is the map when
  // it is an area (else nothing is drawn).
  WaterBitChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                const rt::Ref<rt::Function>& getNeighbors, double scale, int32_t bit);
  ~WaterBitChunk() override;

  rt::Ref<world::Area> area;
  rt::Ref<tiles::Tile> t;
  int32_t bit = 0;

  rt::Ref<tiles::Tile> getTile(int32_t x, int32_t y, int32_t layer) override;
};

}  // namespace mining::renderer
