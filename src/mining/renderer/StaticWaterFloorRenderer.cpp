/*
 * Sets up a floor over the area's flag layer whose chunks draw the still water. It borrows the
 * neighbour function of WaterFloorRenderer, and createChunk passes that function on with the map,
 * layer and scale, so neighbouring chunks are shaped by one rule.
 */
#include "mining/renderer/StaticWaterFloorRenderer.hpp"

#include "mining/renderer/StaticWaterFloorWaterChunk.hpp"
#include "mining/renderer/WaterFloorRenderer.hpp"
#include "mining/world/Area.hpp"

namespace mining::renderer {

StaticWaterFloorRenderer::StaticWaterFloorRenderer(const rt::Ref<tiles::TileMap>& map, bool autosetView)
    : FloorRenderer(map, world::Area::FLAG_LAYER, WaterFloorRenderer::isWaterFunction(), autosetView, 1.0) {}

StaticWaterFloorRenderer::~StaticWaterFloorRenderer() = default;

rt::Ref<tiles::render::ChunkRenderer> StaticWaterFloorRenderer::createChunk(int32_t cx, int32_t cy) {
  return rt::make<_StaticWaterFloorRenderer::WaterChunk>(map, cx, cy, layer, getNeighbors, scale);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::StaticWaterFloorRenderer, "com.tamsinvoll.mining.renderer.StaticWaterFloorRenderer",
            tiles::render::FloorRenderer)
void mining::renderer::StaticWaterFloorRenderer::__reflect(rt::ClassBuilder<StaticWaterFloorRenderer>& b) {
  using F = StaticWaterFloorRenderer;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     // Null stands for the C++ default, true; a caller that sets the view itself has to pass false
     // explicitly.
     const rt::Dynamic& autoset = rt::arg(a, 1);
     return rt::make<F>(rt::arg(a, 0).cast<tiles::TileMap>(), autoset.isNull() ? true : autoset.toBool());
   })
      .method("createChunk", &F::createChunk);
}
