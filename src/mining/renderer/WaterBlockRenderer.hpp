#pragma once
// The animated floor of an area's water blocks: layer 2 of the area, every
// cell whose water byte holds a water block (bit value 8) drawn with the
// area's water-block tile under the default neighbour rule.

#include <cstdint>

#include "mining/renderer/AnimatedFloorRenderer.hpp"

namespace mining::renderer {

class WaterBlockRenderer : public AnimatedFloorRenderer {
 public:
  RT_CLASS(WaterBlockRenderer)

  WaterBlockRenderer(const rt::Ref<tiles::TileMap>& map, const rt::Ref<tiles::TileAnimation>& animation);
  ~WaterBlockRenderer() override;

  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;
};

}  // namespace mining::renderer
