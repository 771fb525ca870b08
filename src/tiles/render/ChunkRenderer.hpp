#pragma once
// Draws one chunk of a tile map (one layer, or all four with layer -1) as
// tiles into its own graphics. It marks itself dirty on the map's
// "chunk_update" events that concern its chunk and layer and redraws at most
// once per frame, on the stage's frame event (default priority, so also
// while the world is paused and after the frame hub), and only while its
// parent is visible.
//
// Listeners: `init` (joining the stage) first runs `destroy`, then listens
// to the map and the stage, marks itself dirty and runs checkDirty at once;
// `destroy` removes both listeners and keeps the drawing.
//
// Drawing: cells row by row, left to right, layers 0..3 within a cell for an
// all-layer renderer; each tile is drawn with `_render` at its position
// inside the chunk in tile units divided by the sprite's scale, with the
// map coordinates as its cell, and a neighbour function over `getNeighbors`
// (tile, x, y, layer, map, data) when that is set.
//
// The chunk is found again by its coordinates at every redraw, and events
// are matched by chunk coordinates, so after the map reads a whole new floor
// the renderer draws (and hears about) the new chunk at its place.
//
// Reuse: `rebind` points an off-stage renderer at another map (the same
// chunk coordinates); with `keepDrawing` set, its next joining of the stage
// keeps the drawing it has instead of redrawing (the floor that hands it on
// has checked that the new map draws the same there).

#include <cstdint>

#include "orvexfl/TileLayer.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/ChunkEvent.hpp"
#include "tiles/TileMap.hpp"

namespace tiles {
class Tile;
}

namespace tiles::render {

class ChunkRenderer : public orvexfl::TileLayer {
 public:
  RT_CLASS(ChunkRenderer)

  ChunkRenderer(const rt::Ref<TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                const rt::Ref<rt::Function>& getNeighbors, double scale);
  ~ChunkRenderer() override;

  rt::Ref<Chunk> chunk;
  rt::Ref<TileMap> map;
  int32_t layer = -1;
  bool dirty = false;
  rt::Ref<rt::Function> getNeighbors;

  virtual bool isLayer(int32_t l) const { return l == layer || layer == -1 || l == -1; }
  virtual rt::Ref<Tile> getTile(int32_t x, int32_t y, int32_t layer);
  virtual void drawLayers(int32_t dx = 0, int32_t dy = 0);
  virtual void update();

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  void checkDirty(const rt::Ref<rt::Event>& event);
  void chunk_update(const rt::Ref<ChunkEvent>& event);
  // Shows the same chunk coordinates of another map (off the stage only).
  void rebind(const rt::Ref<TileMap>& map);

  // Set: the next `init` keeps the present drawing once (then cleared).
  bool keepDrawing = false;

  // How many redraws this renderer has made (tests and benchmarks).
  int64_t __redraws = 0;

 protected:
  // Draws one cell of one layer (the drawing loop's step).
  void drawCell(int32_t i, int32_t j, int32_t l, int32_t dx, int32_t dy);

 private:
  class CellNeighbors;
  rt::Ref<CellNeighbors> cellNeighbors_;
};

}  // namespace tiles::render
