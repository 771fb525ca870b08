#include "mining/renderer/WaterBlockChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

WaterBlockChunk::WaterBlockChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                 const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation, double scale)
    : AnimatedChunk(map, cx, cy, layer, getNeighbors, animation, scale), area(dynamic_cast<world::Area*>(map.get())) {
  if (area) t = area->getWaterBlock();
}

WaterBlockChunk::~WaterBlockChunk() = default;

rt::Ref<tiles::Tile> WaterBlockChunk::getTile(int32_t x, int32_t y, int32_t) {
  if (!area) return nullptr;
  return ((area->cellAt(x, y) >> 16) & world::Area::FLAG_WATER_BLOCK) ? t : nullptr;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::WaterBlockChunk, "com.tamsinvoll.mining.renderer.WaterBlockChunk", mining::renderer::AnimatedChunk)
void mining::renderer::WaterBlockChunk::__reflect(rt::ClassBuilder<WaterBlockChunk>& b) {
  using C = WaterBlockChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, rt::Ref<tiles::TileAnimation>, double>()
      .field("area", &C::area)
      .field("t", &C::t)
      .method("getTile", &C::getTile);
}
