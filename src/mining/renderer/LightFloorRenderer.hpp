#pragma once
// The light map of an area: a floor over layer 2 (the water byte, whose bit
// value 1 marks a lit cell) whose chunks (LightChunk) cover every unlit cell
// holding a front or back tile with the tile "black". Drawn inside the area
// renderer like any other floor.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace mining::renderer {

class LightFloorRenderer : public tiles::render::FloorRenderer {
 public:
  RT_CLASS(LightFloorRenderer)

  // Layer 2, default bounds, scale 1.
  explicit LightFloorRenderer(const rt::Ref<tiles::TileMap>& map, bool autosetView = true);

  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;
};

}  // namespace mining::renderer
