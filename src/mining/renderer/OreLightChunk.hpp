#pragma once
// One chunk of the ore glow (see OreLightFloorRenderer): draws at every lit
// cell whose ore's definition names a "light" tile that tile, and redraws on
// changes of the ore layer and of layer 2 (where the lit bit lives).

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "tiles/render/ChunkRenderer.hpp"

namespace mining::renderer {

class OreLightChunk : public tiles::render::ChunkRenderer {
 public:
  RT_CLASS(OreLightChunk)

  OreLightChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer, double scale);

  bool isLayer(int32_t l) const override;
  rt::Ref<tiles::Tile> getTile(int32_t x, int32_t y, int32_t layer) override;
};

}  // namespace mining::renderer
