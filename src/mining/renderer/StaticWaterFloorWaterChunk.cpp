#include "mining/renderer/StaticWaterFloorWaterChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer::_StaticWaterFloorRenderer {

WaterChunk::WaterChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
            const rt::Ref<rt::Function>& getNeighbors, double scale)
    : ChunkRenderer(map, cx, cy, layer, getNeighbors, scale), area(dynamic_cast<world::Area*>(map.get())) {
  if (area) t = area->getWaterTile();
}

WaterChunk::~WaterChunk() = default;

rt::Ref<tiles::Tile> WaterChunk::getTile(int32_t x, int32_t y, int32_t) {
  if (!area) return nullptr;
  return ((area->cellAt(x, y) >> 16) & world::Area::FLAG_WATER) ? t : nullptr;
}

}  // namespace mining::renderer::_StaticWaterFloorRenderer

RT_REGISTER(mining::renderer::_StaticWaterFloorRenderer::WaterChunk, "com.tamsinvoll.mining.renderer._StaticWaterFloorRenderer.WaterChunk", tiles::render::ChunkRenderer)
void mining::renderer::_StaticWaterFloorRenderer::WaterChunk::__reflect(rt::ClassBuilder<WaterChunk>& b) {
  using C = WaterChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, double>()
      .field("area", &C::area)
      .field("t", &C::t)
      .method("getTile", &C::getTile);
}
