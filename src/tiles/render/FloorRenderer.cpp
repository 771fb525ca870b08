#include "tiles/render/FloorRenderer.hpp"

#include <cmath>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Lib.hpp"
#include "tiles/render/ChunkListener.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/Tile.hpp"

namespace tiles::render {

rt::Ref<platform::geom::Point> FloorRenderer::point;
bool FloorRenderer::keeping = false;

// The chunk renderers a floor left behind, with what each drawing was made
// of: the raw cells of the chunk and of the ring around it (18 x 18, row by
// row; a missing chunk reads as empty cells, as the drawing reads it), and
// the palette of the map they were drawn from.
struct FloorRenderer::Kept {
  struct Drawing {
    rt::Ref<ChunkRenderer> renderer;
    std::vector<int32_t> cells;
  };
  rt::Ref<rt::Function> getNeighbors;
  std::unordered_map<int32_t, Drawing> drawings;
  // The old map's tile under each palette number a layer can name (0..254),
  // held so that none is freed and another made at its address meanwhile.
  std::vector<rt::Ref<Tile>> palette;
  // Per palette number, whether the new map names the same tile there:
  // -1 not asked yet.
  std::vector<int8_t> samePalette;
};

namespace {

constexpr int32_t kSide = 18;
constexpr int32_t kPaletteSize = 255;

// The raw cells of chunk (cx, cy) of the map and of the ring around it.
void capture(const TileMap& map, int32_t cx, int32_t cy, std::vector<int32_t>& cells) {
  cells.clear();
  cells.reserve(kSide * kSide);
  for (int32_t y = 16 * cy - 1; y <= 16 * cy + 16; ++y) {
    const int32_t row = (y & 15) << 4;
    const Chunk* left = map.floor->findChunk(cx - 1, y >> 4);
    const Chunk* mid = map.floor->findChunk(cx, y >> 4);
    const Chunk* right = map.floor->findChunk(cx + 1, y >> 4);
    cells.push_back(left ? left->cell(15 + row) : 0);
    for (int32_t i = 0; i < 16; ++i) cells.push_back(mid ? mid->cell(i + row) : 0);
    cells.push_back(right ? right->cell(row) : 0);
  }
}

// Whether every tile the cells name on any layer is the same tile in the new
// map's palette as in the kept one.
bool sameTiles(FloorRenderer::Kept& kept, const TileMap& map, const std::vector<int32_t>& cells) {
  for (int32_t cell : cells)
    for (int32_t l = 0; l < 4; ++l) {
      const int32_t idx = TileMap::layerValue(cell, l);
      if (idx < 0 || idx >= kPaletteSize) continue;
      int8_t& same = kept.samePalette[static_cast<size_t>(idx)];
      if (same < 0) same = map.tile_index->find(idx) == kept.palette[static_cast<size_t>(idx)].get() ? 1 : 0;
      if (!same) return false;
    }
  return true;
}

// The kept floors by key, filled while FloorRenderer::keeping is set.
std::unordered_map<std::string, std::shared_ptr<FloorRenderer::Kept>>& keptFloors() {
  static std::unordered_map<std::string, std::shared_ptr<FloorRenderer::Kept>> floors;
  return floors;
}

}  // namespace

void FloorRenderer::dropKept() {
  // Moved out first: letting a renderer go may run code that keeps again.
  auto gone = std::move(keptFloors());
  keptFloors().clear();
}

bool FloorRenderer::plainKind() const { return typeid(*this) == typeid(FloorRenderer) && autosetView; }

namespace {

struct Range {
  int32_t x0, x1, y0, y1;
};

Range rangeOf(double x, double y, double w, double h) {
  const double s = FloorRenderer::chunkSize();
  return Range{static_cast<int32_t>(std::floor(x / s)), static_cast<int32_t>(std::floor((x + w) / s)),
               static_cast<int32_t>(std::floor(y / s)), static_cast<int32_t>(std::floor((y + h) / s))};
}

}  // namespace

FloorRenderer::FloorRenderer(const rt::Ref<TileMap>& map, int32_t layer, const rt::Ref<rt::Function>& getNeighbors,
                             bool autosetView, double scale)
    : map(map),
      chunks(rt::make<rt::IntMap<rt::Ref<ChunkRenderer>>>()),
      layer(layer),
      getNeighbors(getNeighbors ? getNeighbors : Neighbors::getFunction()),
      autosetView(autosetView),
      scale(scale) {
  if (!map) rt::throwString("Null Object Reference");
}

FloorRenderer::~FloorRenderer() = default;

int32_t FloorRenderer::chunkSize() { return Tile::SIZE * 16; }

rt::Ref<ChunkRenderer> FloorRenderer::createChunk(int32_t cx, int32_t cy) {
  return rt::make<ChunkRenderer>(map, cx, cy, layer, getNeighbors, scale);
}

void FloorRenderer::init(const rt::Ref<rt::Event>& event) {
  destroy(event);
  if (!keepKey.isNull() && plainKind()) {
    auto& floors = keptFloors();
    auto it = floors.find(keepKey.std());
    if (it != floors.end()) {
      if (it->second->getNeighbors == getNeighbors) spares_ = it->second;
      floors.erase(it);
    }
  }
  map->addEventListener(ChunkEvent::CHUNK_UPDATE, rt::make<ChunkListener<FloorRenderer>>(this));
  if (autosetView) {
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME,
                                             rt::self(this, &FloorRenderer::handle_frame));
    handle_frame(nullptr);
  }
}

void FloorRenderer::destroy(const rt::Ref<rt::Event>&) {
  map->removeEventListener(ChunkEvent::CHUNK_UPDATE, rt::make<ChunkListener<FloorRenderer>>(this));
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME,
                                              rt::self(this, &FloorRenderer::handle_frame));
  spares_ = nullptr;
  if (autosetView) {
    const bool keep = keeping && !keepKey.isNull() && plainKind() && chunks->size() > 0;
    std::shared_ptr<Kept> kept = keep ? std::make_shared<Kept>() : nullptr;
    if (kept) {
      kept->getNeighbors = getNeighbors;
      kept->palette.reserve(kPaletteSize);
      for (int32_t i = 0; i < kPaletteSize; ++i) kept->palette.emplace_back(map->tile_index->find(i));
      kept->samePalette.assign(kPaletteSize, -1);
    }
    for (const auto& e : *chunks) {
      removeChild(e.value);
      ChunkRenderer* r = e.value.get();
      // Only a clean, plain renderer's drawing is still what its map shows.
      if (!kept || !r || typeid(*r) != typeid(ChunkRenderer) || r->dirty || !r->chunk || r->map != map) continue;
      Kept::Drawing& d = kept->drawings[e.key];
      d.renderer = e.value;
      capture(*map, r->chunk->x, r->chunk->y, d.cells);
      // The kept renderer holds no map (nor the area behind it) meanwhile.
      r->map = nullptr;
    }
    chunks = rt::make<rt::IntMap<rt::Ref<ChunkRenderer>>>();
    bounds = nullptr;
    if (kept && !kept->drawings.empty()) keptFloors()[keepKey.std()] = std::move(kept);
  }
}

void FloorRenderer::setView(double x, double y, double width, double height) {
  if (!bounds) {
    bounds = rt::make<platform::geom::Rectangle>(x, y, width, height);
  } else {
    if (bounds->x == x && bounds->y == y && bounds->width == width && bounds->height == height) return;
    bounds->x = x;
    bounds->y = y;
    bounds->width = width;
    bounds->height = height;
  }
  const Range r = rangeOf(x, y, width, height);
  std::vector<int32_t> gone;
  for (const auto& e : *chunks) {
    const Chunk* c = e.value->chunk.get();
    if (!(c && r.x0 <= c->x && c->x <= r.x1 && r.y0 <= c->y && c->y <= r.y1)) gone.push_back(e.key);
  }
  for (int32_t k : gone) {
    rt::Ref<ChunkRenderer> cr = chunks->get(k);
    chunks->remove(k);
    if (cr && cr->parentRaw() == this) removeChild(cr);
  }
  for (int32_t cy = r.y0; cy <= r.y1; ++cy)
    for (int32_t cx = r.x0; cx <= r.x1; ++cx) showChunk(cx, cy);
}

int32_t FloorRenderer::getIndex(double y) const {
  const auto& kids = __children();
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i]->get_y() >= y) return static_cast<int32_t>(i);
  return static_cast<int32_t>(kids.size());
}

void FloorRenderer::showChunk(int32_t cx, int32_t cy) {
  const int32_t key = Floor::key(cx, cy);
  if (chunks->exists(key) || !map->floor->chunks->exists(key)) return;
  rt::Ref<ChunkRenderer> r;
  if (spares_) {
    auto it = spares_->drawings.find(key);
    if (it != spares_->drawings.end()) {
      Kept::Drawing d = std::move(it->second);
      spares_->drawings.erase(it);
      r = d.renderer;
      r->rebind(map);
      std::vector<int32_t> cells;
      capture(*map, cx, cy, cells);
      r->keepDrawing = cells == d.cells && sameTiles(*spares_, *map, cells);
      ++__reused;
      if (r->keepDrawing) ++__keptDrawings;
    }
  }
  if (!r) r = createChunk(cx, cy);
  if (!r) return;
  const double s = chunkSize();
  r->set_x(s * cx);
  r->set_y(s * cy);
  chunks->set(key, r);
  addChildAt(r, getIndex(r->get_y()));
}

void FloorRenderer::chunk_update(const rt::Ref<ChunkEvent>& e) {
  if (!e || !e->chunk || !bounds) return;
  const Range r = rangeOf(bounds->x, bounds->y, bounds->width, bounds->height);
  const int32_t cx = e->chunk->x, cy = e->chunk->y;
  if (r.x0 <= cx && cx <= r.x1 && r.y0 <= cy && cy <= r.y1) showChunk(cx, cy);
}

void FloorRenderer::handle_frame(const rt::Ref<rt::Event>& e) {
  if (!parentRaw()) return;
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = 0;
  point->y = 0;
  rt::Ref<platform::geom::Point> a = globalToLocal(point);
  point->x = stage->get_stageWidth();
  point->y = stage->get_stageHeight();
  rt::Ref<platform::geom::Point> b = globalToLocal(point);
  setView(a->x, a->y, b->x - a->x, b->y - a->y);
  // Kept renderers serve the view of joining the stage and of the first
  // stage frame (the camera is placed after the floor joins); then they go.
  if (e) spares_ = nullptr;
}

}  // namespace tiles::render

RT_REGISTER(tiles::render::FloorRenderer, "com.tamsinvoll.tiles.render.FloorRenderer", orvexfl::InitSprite)
void tiles::render::FloorRenderer::__reflect(rt::ClassBuilder<FloorRenderer>& b) {
  using F = FloorRenderer;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     const rt::Dynamic& autoset = rt::arg(a, 3);
     const rt::Dynamic& sc = rt::arg(a, 4);
     return rt::make<F>(rt::arg(a, 0).cast<tiles::TileMap>(), rt::arg(a, 1).toInt(), rt::arg(a, 2).as<rt::Function>(),
                        autoset.isNull() ? true : autoset.toBool(), sc.isNull() ? 1.0 : sc.toFloat());
   })
      .field("map", &F::map)
      .field("chunks", &F::chunks)
      .field("layer", &F::layer)
      .field("bounds", &F::bounds)
      .field("getNeighbors", &F::getNeighbors)
      .field("autosetView", &F::autosetView)
      .field("scale", &F::scale)
      .field("keepKey", &F::keepKey)
      .staticField("point", &F::point)
      .method("init", &F::init)
      .method("destroy", &F::destroy)
      .method("createChunk", &F::createChunk)
      .method("setView", &F::setView)
      .method("getIndex", &F::getIndex)
      .method("showChunk", &F::showChunk)
      .method("chunk_update", &F::chunk_update)
      .method("handle_frame", &F::handle_frame);
}
