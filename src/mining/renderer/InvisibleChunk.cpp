#include "mining/renderer/InvisibleChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

InvisibleChunk::InvisibleChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                const rt::Ref<rt::Function>& getNeighbors, const rt::Ref<tiles::TileAnimation>& animation, double scale)
    : AnimatedChunk(map, cx, cy, layer, getNeighbors, animation, scale), area(dynamic_cast<world::Area*>(map.get())) {
  if (area) t = area->getInvisibleBlock();
}

InvisibleChunk::~InvisibleChunk() = default;

rt::Ref<tiles::Tile> InvisibleChunk::getTile(int32_t x, int32_t y, int32_t) {
  if (!area) return nullptr;
  return ((area->cellAt(x, y) >> 16) & world::Area::FLAG_INVIS_BLOCK) ? t : nullptr;
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::InvisibleChunk, "com.tamsinvoll.mining.renderer.InvisibleChunk", mining::renderer::AnimatedChunk)
void mining::renderer::InvisibleChunk::__reflect(rt::ClassBuilder<InvisibleChunk>& b) {
  using C = InvisibleChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, rt::Ref<tiles::TileAnimation>, double>()
      .field("area", &C::area)
      .field("t", &C::t)
      .method("getTile", &C::getTile);
}
