/*
 * Supplies a floor whose chunks are LightChunk objects, with layer 2 and scale 1 fixed in the
 * constructor.
 */
#include "mining/renderer/LightFloorRenderer.hpp"

#include "mining/renderer/LightChunk.hpp"

namespace mining::renderer {

LightFloorRenderer::LightFloorRenderer(const rt::Ref<tiles::TileMap>& map, bool autosetView)
    : FloorRenderer(map, 2, nullptr, autosetView, 1.0) {}

rt::Ref<tiles::render::ChunkRenderer> LightFloorRenderer::createChunk(int32_t cx, int32_t cy) {
  // LightChunk sets its own scale back to 1 whatever is passed here.
  return rt::make<LightChunk>(map, cx, cy, layer, scale);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::LightFloorRenderer, "com.tamsinvoll.mining.renderer.LightFloorRenderer",
            tiles::render::FloorRenderer)
void mining::renderer::LightFloorRenderer::__reflect(rt::ClassBuilder<mining::renderer::LightFloorRenderer>& b) {
  using F = mining::renderer::LightFloorRenderer;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     // A null second argument becomes true, the default of the C++ constructor, and is not sent
     // through toBool.
     const rt::Dynamic& autoset = rt::arg(a, 1);
     return rt::make<F>(rt::arg(a, 0).cast<tiles::TileMap>(), autoset.isNull() ? true : autoset.toBool());
   }).method("createChunk", &F::createChunk);
}
