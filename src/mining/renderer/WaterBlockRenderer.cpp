/*
 * Sets up the animated floor for water blocks and supplies its chunks. The constructor fixes the
 * layer, a null neighbour function and scale 1.0, and `createChunk` hands these on to each chunk.
 */
#include "mining/renderer/WaterBlockRenderer.hpp"

#include "mining/renderer/WaterBlockChunk.hpp"
#include "mining/world/Area.hpp"

namespace mining::renderer {

WaterBlockRenderer::WaterBlockRenderer(const rt::Ref<tiles::TileMap>& map,
                                       const rt::Ref<tiles::TileAnimation>& animation)
    : AnimatedFloorRenderer(map, world::Area::FLAG_LAYER, animation, nullptr, 1.0) {}

WaterBlockRenderer::~WaterBlockRenderer() = default;

// Makes a new chunk on every call and keeps no reference to it. The animation is passed on too, so
// the chunks use the one the floor was given.
rt::Ref<tiles::render::ChunkRenderer> WaterBlockRenderer::createChunk(int32_t cx, int32_t cy) {
  return rt::make<WaterBlockChunk>(map, cx, cy, layer, getNeighbors, animation, scale);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::WaterBlockRenderer, "com.tamsinvoll.mining.renderer.WaterBlockRenderer",
            mining::renderer::AnimatedFloorRenderer)
void mining::renderer::WaterBlockRenderer::__reflect(rt::ClassBuilder<WaterBlockRenderer>& b) {
  b.ctor<rt::Ref<tiles::TileMap>, rt::Ref<tiles::TileAnimation>>().method("createChunk",
                                                                         &WaterBlockRenderer::createChunk);
}
