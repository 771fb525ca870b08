/*
 * Paints one chunk of the radar's floor as palette dots. Each redraw first takes a strong
 * reference to the radar, then either reads the chunk's cells directly or asks the radar's
 * getTileId about each cell.
 */
#include "mining/ui/RadarChunk.hpp"

#include "mining/ui/Radar.hpp"
#include "mining/world/Area.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

RadarChunk::RadarChunk(const rt::Ref<Radar>& radar, const rt::Ref<tiles::TileMap>& map, int32_t cx, int32_t cy,
                       int32_t layer, const rt::Ref<rt::Function>& getNeighbors, double scale)
    : ChunkRenderer(map, cx, cy, layer, getNeighbors, scale), radar(radar) {
  set_scaleX(tiles::Tile::SIZE);
  set_scaleY(tiles::Tile::SIZE);
}

void RadarChunk::drawLayers(int32_t, int32_t) {
  rt::Ref<Radar> r = radar.lock();
  if (!r || !r->area || !r->area->renderer || !chunk) return;
  // getTileId can run a script, so this reference keeps the renderer alive until the loop is done.
  rt::Ref<RadarChunk> hold(this);
  platform::display::Tilesheet* sheet = Radar::palette().get();
  const int32_t bx = chunk->x * 16, by = chunk->y * 16;
  // The shortcut holds only while no colour function is set and the chunk's map is the radar's own
  // area.
  if (!r->tileid && r->area.get() == map.get()) {
    // The default rule read straight from this chunk's cells: a set front layer is blue.
    for (int32_t n = 0; n < tiles::Chunk::CELLS; ++n)
      if (chunk->cell(n) & 0xFF) handler->drawTile(sheet, n % 16, n / 16, 4);
    return;
  }
  for (int32_t row = 0; row < 16; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      // getTileId takes map coordinates: column 3 of chunk 2 is x 35.
      const int32_t c = r->getTileId(bx + col, by + row);
      if (c >= 0 && c <= 7) handler->drawTile(sheet, col, row, c);
    }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::RadarChunk, "com.tamsinvoll.mining.ui.RadarChunk", tiles::render::ChunkRenderer)
void mining::ui::RadarChunk::__reflect(rt::ClassBuilder<RadarChunk>& b) {
  using C = RadarChunk;
  b.ctor<rt::Ref<Radar>, rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, double>()
      .property("radar", &C::get_radar, &C::set_radar)
      .method("drawLayers", &C::drawLayers, rt::opt(0), rt::opt(0));
}
