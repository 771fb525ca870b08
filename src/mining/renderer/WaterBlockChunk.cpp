/*
 * Ties the animated water chunk to the water-block bit: the base constructor receives the flag,
 * and this one supplies the tile that flagged cells show.
 */
#include "mining/renderer/WaterBlockChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

WaterBlockChunk::WaterBlockChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
       const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation, double scale)
    : AnimatedWaterBitChunk(map, cx, cy, layer, getNeighbors, animation, scale, world::Area::FLAG_WATER_BLOCK) {
  // Runs after the base constructor, which has to have set `area` by then. Without an area the
  // tile is not fetched.
  if (area) t = area->getWaterBlock();
}

WaterBlockChunk::~WaterBlockChunk() = default;

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::WaterBlockChunk, "com.tamsinvoll.mining.renderer.WaterBlockChunk", mining::renderer::AnimatedWaterBitChunk)
void mining::renderer::WaterBlockChunk::__reflect(rt::ClassBuilder<WaterBlockChunk>& b) {
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, rt::Ref<tiles::TileAnimation>,
         double>();
}
