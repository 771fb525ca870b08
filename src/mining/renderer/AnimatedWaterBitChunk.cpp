/*
 * Narrows an animated chunk to the cells of an area that have a chosen bit set, by answering each
 * tile lookup with either one fixed tile or null.
 */
#include "mining/renderer/AnimatedWaterBitChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

// `t` stays null here and has to be set before the first redraw; until then getTile gives null for
// every cell.
AnimatedWaterBitChunk::AnimatedWaterBitChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy,
                                             int32_t layer, const rt::Ref<rt::Function>& getNeighbors,
                                             const rt::Ref<tiles::TileAnimation>& animation, double scale,
                                             int32_t bit)
    : AnimatedChunk(map, cx, cy, layer, getNeighbors, animation, scale),
      area(dynamic_cast<world::Area*>(map.get())),
      bit(bit) {}

AnimatedWaterBitChunk::~AnimatedWaterBitChunk() = default;

rt::Ref<tiles::Tile> AnimatedWaterBitChunk::getTile(int32_t x, int32_t y, int32_t) {
  if (!area) return nullptr;
  // The shift brings the cell's third byte down to the lowest place. A cell of 0x00040000 becomes
  // 4, so it shows `t` for bit 4 and nothing for bit 2.
  return ((area->cellAt(x, y) >> 16) & bit) ? t : nullptr;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::AnimatedWaterBitChunk, "com.tamsinvoll.mining.renderer.AnimatedWaterBitChunk",
            mining::renderer::AnimatedChunk)
void mining::renderer::AnimatedWaterBitChunk::__reflect(rt::ClassBuilder<AnimatedWaterBitChunk>& b) {
  using C = AnimatedWaterBitChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, rt::Ref<tiles::TileAnimation>,
         double, int32_t>()
      .field("area", &C::area)
      .field("t", &C::t)
      .field("bit", &C::bit)
      .method("getTile", &C::getTile);
}
