#pragma once
// The still water floor of the area map: layer 2 of an area drawn once per
// chunk, without a frame clock, every cell with the water bit (4) drawn with
// the area's water tile (full or not), shaped by WaterFloorRenderer.isWater.
// With autosetView false the owner sets the view.

#include <cstdint>

#include "tiles/render/FloorRenderer.hpp"

namespace mining::renderer {

class StaticWaterFloorRenderer : public tiles::render::FloorRenderer {
 public:
  RT_CLASS(StaticWaterFloorRenderer)

  explicit StaticWaterFloorRenderer(const rt::Ref<tiles::TileMap>& map, bool autosetView = true);
  ~StaticWaterFloorRenderer() override;

  rt::Ref<tiles::render::ChunkRenderer> createChunk(int32_t cx, int32_t cy) override;
};

}  // namespace mining::renderer
