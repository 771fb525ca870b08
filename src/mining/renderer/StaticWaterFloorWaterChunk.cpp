/*
 * Fixes what one chunk of still water draws: the base class gets the FLAG_WATER bit as its cell
 * test, and the tile is the area's current water tile.
 */
#include "mining/renderer/StaticWaterFloorWaterChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer::_StaticWaterFloorRenderer {

WaterChunk::WaterChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                       const rt::Ref<rt::Function>& getNeighbors, double scale)
    : WaterBitChunk(map, cx, cy, layer, getNeighbors, scale, world::Area::FLAG_WATER) {
  // Asked once, at construction: this class does not follow a later change of the area's water
  // tile.
  if (area) t = area->getWaterTile();
}

WaterChunk::~WaterChunk() = default;

}  // namespace mining::renderer::_StaticWaterFloorRenderer

RT_REGISTER(mining::renderer::_StaticWaterFloorRenderer::WaterChunk, "com.tamsinvoll.mining.renderer._StaticWaterFloorRenderer.WaterChunk",
            mining::renderer::WaterBitChunk)
void mining::renderer::_StaticWaterFloorRenderer::WaterChunk::__reflect(rt::ClassBuilder<WaterChunk>& b) {
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, double>();
}
