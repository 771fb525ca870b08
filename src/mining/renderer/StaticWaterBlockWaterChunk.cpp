/*
 * Fixes what one chunk of still water blocks draws: the base class gets the FLAG_WATER_BLOCK bit
 * as its cell test, and the tile is taken from the area.
 */
#include "mining/renderer/StaticWaterBlockWaterChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer::_StaticWaterBlockRenderer {

WaterChunk::WaterChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                       const rt::Ref<rt::Function>& getNeighbors, double scale)
    : WaterBitChunk(map, cx, cy, layer, getNeighbors, scale, world::Area::FLAG_WATER_BLOCK) {
  // `area` comes from the base constructor; without one the tile stays as that constructor left
  // it.
  if (area) t = area->getWaterBlock();
}

WaterChunk::~WaterChunk() = default;

}  // namespace mining::renderer::_StaticWaterBlockRenderer

RT_REGISTER(mining::renderer::_StaticWaterBlockRenderer::WaterChunk, "com.tamsinvoll.mining.renderer._StaticWaterBlockRenderer.WaterChunk",
            mining::renderer::WaterBitChunk)
void mining::renderer::_StaticWaterBlockRenderer::WaterChunk::__reflect(rt::ClassBuilder<WaterChunk>& b) {
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, double>();
}
