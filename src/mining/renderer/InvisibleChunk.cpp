/*
 * Specialises the water-bit chunk for hidden blocks by passing it the `FLAG_INVIS_BLOCK` bit and
 * then choosing the tile to draw.
 */
#include "mining/renderer/InvisibleChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

InvisibleChunk::InvisibleChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
       const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation, double scale)
    : AnimatedWaterBitChunk(map, cx, cy, layer, getNeighbors, animation, scale, world::Area::FLAG_INVIS_BLOCK) {
  // Has to follow the base constructor, which would otherwise have the last word on `t`; without
  // an area, `t` keeps the value the base left in it.
  if (area) t = area->getInvisibleBlock();
}

InvisibleChunk::~InvisibleChunk() = default;

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::InvisibleChunk, "com.tamsinvoll.mining.renderer.InvisibleChunk", mining::renderer::AnimatedWaterBitChunk)
void mining::renderer::InvisibleChunk::__reflect(rt::ClassBuilder<InvisibleChunk>& b) {
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, rt::Ref<tiles::TileAnimation>,
         double>();
}
