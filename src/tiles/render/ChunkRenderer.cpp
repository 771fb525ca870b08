/*
 * Keeps the drawing of one chunk in step with its map by separating notice from work. A map event
 * only sets dirty; checkDirty, run on joining the stage and on each stage frame, calls update,
 * which goes through the 256 cells and lets each tile draw itself. The cells share one neighbour
 * function object whose fields drawCell overwrites, so its answers hold only during that cell's
 * _render. A renderer without a map stays idle until rebind.
 */
#include "tiles/render/ChunkRenderer.hpp"

#include "platform/Lib.hpp"
#include "tiles/render/ChunkListener.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/Tile.hpp"

namespace tiles::render {

// The neighbour function handed to the tiles of one cell: n(data) =
// getNeighbors(tile, x, y, layer, map, data). One object per renderer, set
// for each cell before the cell is drawn; the default mask function is
// called directly.
class ChunkRenderer::CellNeighbors final : public rt::Function {
 public:
  explicit CellNeighbors(ChunkRenderer* owner) : owner_(owner) {}
  int arity() const override { return 1; }
  rt::Dynamic call(rt::Args args) override {
    TileData* data = args.empty() ? nullptr : dynamic_cast<TileData*>(args[0].object());
    rt::Function* fn = owner_->getNeighbors.get();
    if (!fn) return rt::Dynamic(0);
    // The default function is recognised by identity and called directly, without boxing six
    // arguments; another function takes the general route below.
    if (fn == Neighbors::getFunction().get())
      return rt::Dynamic(Neighbors::get(tile, x, y, layer, owner_->map.get(), data));
    rt::Dynamic a[] = {rt::Dynamic(rt::Ref<Tile>(tile)), rt::Dynamic(x),         rt::Dynamic(y),
                       rt::Dynamic(layer),               rt::Dynamic(owner_->map), rt::Dynamic(rt::Ref<TileData>(data))};
    return fn->call(rt::Args(a, 6));
  }

  // Borrowed from drawCell, whose reference keeps the tile alive while it is drawn.
  Tile* tile = nullptr;
  int32_t x = 0, y = 0, layer = 0;

 private:
  // A counted reference here would close a cycle with cellNeighbors_.
  ChunkRenderer* owner_;  // the renderer owns this function
};

ChunkRenderer::ChunkRenderer(const rt::Ref<TileMap>& map, int32_t cx, int32_t cy, int32_t layer,
                             const rt::Ref<rt::Function>& getNeighbors, double scale)
    : map(map), layer(layer), getNeighbors(getNeighbors) {
  if (!map) rt::throwString("Null Object Reference");
  chunk = map->floor->getChunk(cx, cy);
  cellNeighbors_ = rt::make<CellNeighbors>(this);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &ChunkRenderer::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &ChunkRenderer::destroy));
  set_scaleX(scale);
  set_scaleY(scale);
}

ChunkRenderer::~ChunkRenderer() = default;

rt::Ref<Tile> ChunkRenderer::getTile(int32_t x, int32_t y, int32_t l) { return map->getTile(x, y, l); }

void ChunkRenderer::init(const rt::Ref<rt::Event>& event) {
  // Runs before the map test, so destroy has to cope with a null map itself.
  destroy(event);
  if (!map) return;  // kept by a floor for reuse: no map until rebound
  map->addEventListener(ChunkEvent::CHUNK_UPDATE, rt::make<ChunkListener<ChunkRenderer>>(this));
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME,
                                           rt::self(this, &ChunkRenderer::checkDirty));
  // Events sent while off the stage were not heard, so the drawing counts as stale unless the
  // caller vouched for it.
  dirty = !keepDrawing;
  keepDrawing = false;
  checkDirty(nullptr);
}

// Needs a renderer that is off the stage: destroy knows only the present map, so a listener still
// on the old one would stay there.
void ChunkRenderer::rebind(const rt::Ref<TileMap>& m) {
  if (!m) rt::throwString("Null Object Reference");
  map = m;
  if (chunk) chunk = m->floor->getChunk(chunk->x, chunk->y);
}

void ChunkRenderer::destroy(const rt::Ref<rt::Event>&) {
  if (!map) return;
  map->removeEventListener(ChunkEvent::CHUNK_UPDATE, rt::make<ChunkListener<ChunkRenderer>>(this));
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                              rt::self(this, &ChunkRenderer::checkDirty));
}

void ChunkRenderer::checkDirty(const rt::Ref<rt::Event>&) {
  platform::display::DisplayObjectContainer* p = parentRaw();
  // While the parent is hidden dirty stays set, and any number of changes then costs one redraw
  // when it shows again.
  if (p && p->get_visible() && dirty) update();
}

void ChunkRenderer::chunk_update(const rt::Ref<ChunkEvent>& e) {
  if (dirty || !e) return;
  const Chunk* c = e->chunk.get();
  // For a renderer of chunk (2, 3) and layer 1, an event for (2, 3) with layer 1 or -1 counts, one
  // with layer 0 does not; a null chunk stands for the whole map.
  if ((c == nullptr || (c->x == chunk->x && c->y == chunk->y)) && isLayer(e->layer)) dirty = true;
}

void ChunkRenderer::update() {
  chunk = map->floor->getChunk(chunk->x, chunk->y);
  beginDraw(0);
  drawLayers();
  endDraw();
  // Cleared last, so a drawing that throws is tried again on a later frame.
  dirty = false;
  ++__redraws;
}

void ChunkRenderer::drawCell(int32_t i, int32_t j, int32_t l, int32_t dx, int32_t dy) {
  // Chunk 2 with i = 5 gives map x 37; chunk -1 with i = 15 gives -1.
  const int32_t x = 16 * chunk->x + i, y = 16 * chunk->y + j;
  rt::Ref<Tile> t = getTile(x, y, l);
  if (!t) return;
  rt::Function* n = nullptr;
  if (getNeighbors) {
    cellNeighbors_->tile = t.get();
    cellNeighbors_->x = x;
    cellNeighbors_->y = y;
    cellNeighbors_->layer = l;
    n = cellNeighbors_.get();
  }
  // Dividing cancels the sprite's own scale: at scale 2, cell 8 is drawn at 4 and shows at 8.
  t->_render(n, this, i / get_scaleX(), j / get_scaleY(), dx, dy, x, y);
}

void ChunkRenderer::drawLayers(int32_t dx, int32_t dy) {
  // Keeps the renderer alive if a tile's drawing drops the last other reference to it.
  rt::Ref<ChunkRenderer> hold(this);
  for (int32_t j = 0; j < 16; ++j)
    for (int32_t i = 0; i < 16; ++i) {
      // Layer 3 of a cell is drawn before layer 0 of the next cell, so swapping these loops would
      // change which tiles overlap.
      if (layer == -1)
        for (int32_t l = 0; l < 4; ++l) drawCell(i, j, l, dx, dy);
      else
        drawCell(i, j, layer, dx, dy);
    }
}

}  // namespace tiles::render

RT_REGISTER(tiles::render::ChunkRenderer, "com.tamsinvoll.tiles.render.ChunkRenderer", orvexfl::TileLayer)
void tiles::render::ChunkRenderer::__reflect(rt::ClassBuilder<ChunkRenderer>& b) {
  using C = ChunkRenderer;
  // Default arguments are not part of a member pointer, so those of drawLayers are given again
  // here.
  b.ctor<rt::Ref<tiles::TileMap>, int32_t, int32_t, int32_t, rt::Ref<rt::Function>, double>()
      .field("chunk", &C::chunk)
      .field("map", &C::map)
      .field("layer", &C::layer)
      .field("dirty", &C::dirty)
      .field("getNeighbors", &C::getNeighbors)
      .method("isLayer", &C::isLayer)
      .method("getTile", &C::getTile)
      .method("drawLayers", &C::drawLayers, rt::opt(0), rt::opt(0))
      .method("update", &C::update)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("checkDirty", &C::checkDirty)
      .method("chunk_update", &C::chunk_update);
}
