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
//
// Keeping the drawings across a reload of the same map: a floor of the
// plain kind (this class, with plain chunk renderers) that has a `keepKey`
// and leaves the stage while `keeping` is set hands its clean chunk
// renderers to a store under that key, each with what its drawing was made
// of (the raw cells of the chunk and of the ring of cells around it, whose
// tiles decide the neighbour masks, and the map's palette), and holds no map. The next
// plain floor of the same key and neighbour function that joins the stage
// takes them: a chunk it shows reuses the stored renderer of its place,
// bound to the new map, and keeps the drawing when the new map has the same
// cells and tiles there (else redraws it as a new one would). What it has
// not used is let go after its first stage frame (or when it leaves the
// stage); what nobody took goes with `dropKept`.

#include <cstdint>
#include <memory>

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
  // The key under which a plain floor keeps its drawings (null: never).
  rt::String keepKey;

  static rt::Ref<platform::geom::Point> point;
  // While set, a plain floor with a key that leaves the stage keeps its
  // chunk renderers for the next floor of that key.
  static bool keeping;
  // Lets go of every kept chunk renderer nobody took.
  static void dropKept();
  // How many kept chunk renderers the floor has reused, and how many of
  // them kept their drawing (tests and benchmarks).
  int32_t __reused = 0;
  int32_t __keptDrawings = 0;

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

  struct Kept;

 private:
  bool plainKind() const;
  // The chunk renderers taken from the store at `init`, until used or let go.
  std::shared_ptr<Kept> spares_;
};

}  // namespace tiles::render
