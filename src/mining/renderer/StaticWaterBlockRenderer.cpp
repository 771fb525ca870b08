/*
 * Sets up a floor over the area's flag layer whose chunks draw the water blocks. The base class
 * gets no neighbour function here, and createChunk hands a new chunk this floor's own map, layer,
 * neighbour function and scale.
 */
#include "mining/renderer/StaticWaterBlockRenderer.hpp"

#include "mining/renderer/StaticWaterBlockWaterChunk.hpp"

#include "mining/world/Area.hpp"

namespace mining::renderer {

StaticWaterBlockRenderer::StaticWaterBlockRenderer(const rt::Ref<tiles::TileMap>& map, bool autosetView)
    : FloorRenderer(map, world::Area::FLAG_LAYER, nullptr, autosetView, 1.0) {}

StaticWaterBlockRenderer::~StaticWaterBlockRenderer() = default;

rt::Ref<tiles::render::ChunkRenderer> StaticWaterBlockRenderer::createChunk(int32_t cx, int32_t cy) {
  return rt::make<_StaticWaterBlockRenderer::WaterChunk>(map, cx, cy, layer, getNeighbors, scale);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::StaticWaterBlockRenderer, "com.tamsinvoll.mining.renderer.StaticWaterBlockRenderer",
            tiles::render::FloorRenderer)
void mining::renderer::StaticWaterBlockRenderer::__reflect(rt::ClassBuilder<StaticWaterBlockRenderer>& b) {
  using F = StaticWaterBlockRenderer;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     // A null second argument becomes true, as in the C++ default; a value that is present goes
     // through toBool, so false turns the automatic view off.
     const rt::Dynamic& autoset = rt::arg(a, 1);
     return rt::make<F>(rt::arg(a, 0).cast<tiles::TileMap>(), autoset.isNull() ? true : autoset.toBool());
   })
      .method("createChunk", &F::createChunk);
}
