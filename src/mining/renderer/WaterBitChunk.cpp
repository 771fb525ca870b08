/*
 * Chooses a chunk's tiles by testing one bit of each cell's water byte, which is bits 16 to 23 of
 * the packed cell value. The constructor leaves `t` null, so the chunk stays empty until its maker
 * sets a tile.
 */
#include "mining/renderer/WaterBitChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

WaterBitChunk::WaterBitChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                             const rt::Ref<rt::Function>& getNeighbors, double scale, int32_t bit)
    : ChunkRenderer(map, cx, cy, layer, getNeighbors, scale), area(dynamic_cast<world::Area*>(map.get())), bit(bit) {}

WaterBitChunk::~WaterBitChunk() = default;

rt::Ref<tiles::Tile> WaterBitChunk::getTile(int32_t x, int32_t y, int32_t) {
  if (!area) return nullptr;
  // With cell 0x00040000 the shift gives 4: a chunk for bit 4 shows `t` there, one for bit 8
  // nothing.
  return ((area->cellAt(x, y) >> 16) & bit) ? t : nullptr;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::WaterBitChunk, "com.tamsinvoll.mining.renderer.WaterBitChunk",
            tiles::render::ChunkRenderer)
void mining::renderer::WaterBitChunk::__reflect(rt::ClassBuilder<WaterBitChunk>& b) {
  using C = WaterBitChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, double, int32_t>()
      .field("area", &C::area)
      .field("t", &C::t)
      .field("bit", &C::bit)
      .method("getTile", &C::getTile);
}
