#pragma once
// The still water-block floor of the area map: layer 2 of an area drawn once
// per chunk, every cell with a water block (bit value 8) drawn with the
// area's water-block tile under the default neighbour rule.

#include <cstdint>

#include "tiles/render/FloorRenderer.hpp"

namespace mining::renderer {

class StaticWaterBlockRenderer : public tiles::render::FloorRenderer {
 public:
  RT_CLASS(StaticWaterBlockRenderer)

  explicit StaticWaterBlockRenderer(const rt::Ref<tiles::TileMap>& map, bool autosetView = true);
  ~StaticWaterBlockRenderer() override;

  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;
};

}  // namespace mining::renderer
