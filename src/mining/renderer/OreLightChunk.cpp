/*
 * Picks the tile the glow draws at one cell: getTile follows the chain from the cell's ore to its
 * definition to the tile named there, and each missing link means nothing is drawn.
 */
#include "mining/renderer/OreLightChunk.hpp"

#include "mining/world/Area.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

OreLightChunk::OreLightChunk(const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                             double scale)
    : ChunkRenderer(map, cx, cy, layer, nullptr, scale) {}

// Lighting a cell leaves its ore byte as it was, so layer 2 has to count as well or the glow would
// miss the change.
bool OreLightChunk::isLayer(int32_t l) const { return ChunkRenderer::isLayer(l) || l == 2; }

rt::Ref<tiles::Tile> OreLightChunk::getTile(int32_t x, int32_t y, int32_t l) {
  // The palette tile of the cell's byte (none for byte 0 or a missing chunk).
  tiles::Tile* ore = map->tileAt(x, y, l);
  if (!ore) return nullptr;
  // Only a world::Area knows which cells are lit; over another kind of tile map the chunk stays
  // empty.
  auto* area = dynamic_cast<world::Area*>(map.get());
  if (!area || !area->isLit(x, y)) return nullptr;
  if (!world::Area::ore_map) return nullptr;
  rt::Ref<orvexfl::IXml> def = world::Area::ore_map->get(ore->id);
  if (!def) return nullptr;
  const rt::String name = def->get(rt::String("light"));
  if (name.isNull()) return nullptr;
  return tiles::Tile::get(name);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::OreLightChunk, "com.tamsinvoll.mining.renderer.OreLightChunk",
            tiles::render::ChunkRenderer)
void mining::renderer::OreLightChunk::__reflect(rt::ClassBuilder<mining::renderer::OreLightChunk>& b) {
  using C = mining::renderer::OreLightChunk;
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, double>()
      .method("isLayer", &C::isLayer)
      .method("getTile", &C::getTile);
}
