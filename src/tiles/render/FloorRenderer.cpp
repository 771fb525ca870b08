#include "tiles/render/FloorRenderer.hpp"

#include <cmath>
#include <vector>

#include "platform/Lib.hpp"
#include "tiles/render/ChunkListener.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/Tile.hpp"

namespace tiles::render {

rt::Ref<platform::geom::Point> FloorRenderer::point;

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
  if (autosetView) {
    for (const auto& e : *chunks) removeChild(e.value);
    chunks = rt::make<rt::IntMap<rt::Ref<ChunkRenderer>>>();
    bounds = nullptr;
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
  rt::Ref<ChunkRenderer> r = createChunk(cx, cy);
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

void FloorRenderer::handle_frame(const rt::Ref<rt::Event>&) {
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
