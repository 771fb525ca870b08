/*
 * Picks one of two water tiles for each cell of an animated chunk, from the water byte of the
 * area's cell value. The constructor fetches both tiles once, and `getTile` only chooses between
 * them.
 */
#include "mining/renderer/WaterFloorWaterChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer::_WaterFloorRenderer {

namespace {
// A map that is not an area gives a null reference, which the constructor and `getTile` both
// check.
rt::Ref<world::Area> areaOf(const rt::Ref<tiles::TileMap>& map) {
  return rt::Ref<world::Area>(dynamic_cast<world::Area*>(map.get()));
}
}  // namespace

WaterChunk::WaterChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                       const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation,
                       double scale)
    : AnimatedChunk(map, cx, cy, layer, getNeighbors, animation, scale), area(areaOf(map)) {
  if (area) {
    t = area->getWaterTile();
    alt = area->getWaterAltTile();
  }
}

WaterChunk::~WaterChunk() = default;

// The water bit is tested first, since the full bit alone draws nothing. A water byte of 4 gives
// `alt`, 132 (128 + 4) gives `t`, and 128 gives null.
rt::Ref<tiles::Tile> WaterChunk::getTile(int32_t x, int32_t y, int32_t) {
  if (!area) return nullptr;
  const int32_t w = (area->cellAt(x, y) >> 16) & 0xFF;
  if (!(w & world::Area::FLAG_WATER)) return nullptr;
  return (w & world::Area::FLAG_TRUE_WATER) ? t : alt;
}

}  // namespace mining::renderer::_WaterFloorRenderer

RT_REGISTER(mining::renderer::_WaterFloorRenderer::WaterChunk,
            "com.tamsinvoll.mining.renderer._WaterFloorRenderer.WaterChunk", mining::renderer::AnimatedChunk)
void mining::renderer::_WaterFloorRenderer::WaterChunk::__reflect(rt::ClassBuilder<WaterChunk>& b) {
  using C = WaterChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, rt::Ref<tiles::TileAnimation>,
         double>()
      .field("area", &C::area)
      .field("t", &C::t)
      .field("alt", &C::alt)
      .method("getTile", &C::getTile);
}
