#pragma once
// Shows one layer (or all, -1) of a tile map: one chunk renderer for every
// existing chunk that touches the view rectangle, at (256 cx, 256 cy), kept
// in `chunks` under the chunk key; renderers of chunks that leave the view
// are dropped. With `autosetView` the view follows the stage's corners every
// frame (the stage's frame event at default priority, registered before any
// chunk renderer so the view is set before they redraw); otherwise the owner
// calls setView. The renderer never creates chunks: a chunk that the map
// creates inside the view (its first write) gets its renderer through the
// map's "chunk_update".
//
// setView(x, y, w, h): nothing when the rectangle is unchanged; else the
// inclusive chunk range floor(x / 256) .. floor((x + w) / 256) (likewise
// for y) is kept and shown, cy outer, cx inner. Children stay ordered by
// row: a new renderer goes in front of the existing ones of its row.
//
// `destroy` (leaving the stage) removes the listeners and, with
// autosetView, every chunk renderer and the view.

#include <cstdint>

#include "orvexfl/InitSprite.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "tiles/ChunkEvent.hpp"
#include "tiles/TileMap.hpp"
#include "tiles/render/ChunkRenderer.hpp"

namespace tiles::render {

class FloorRenderer : public orvexfl::InitSprite {
 public:
  RT_CLASS(FloorRenderer)

  // A null getNeighbors takes Neighbors.get.
  FloorRenderer(const rt::Ref<TileMap>& map, int32_t layer, const rt::Ref<rt::Function>& getNeighbors = nullptr,
                bool autosetView = true, double scale = 1.0);
  ~FloorRenderer() override;

  rt::Ref<TileMap> map;
  rt::Ref<rt::IntMap<rt::Ref<ChunkRenderer>>> chunks;
  int32_t layer = -1;
  rt::Ref<platform::geom::Rectangle> bounds;
  rt::Ref<rt::Function> getNeighbors;
  bool autosetView = true;
  double scale = 1.0;

  static rt::Ref<platform::geom::Point> point;

  // The size of a chunk on screen: Tile.SIZE * 16.
  static int32_t chunkSize();

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  virtual rt::Ref<ChunkRenderer> createChunk(int32_t cx, int32_t cy);
  virtual void setView(double x, double y, double width, double height);

  int32_t getIndex(double y) const;
  void showChunk(int32_t cx, int32_t cy);
  void chunk_update(const rt::Ref<ChunkEvent>& event);
  void handle_frame(const rt::Ref<rt::Event>& event);
};

}  // namespace tiles::render
