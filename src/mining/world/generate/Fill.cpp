#include "mining/world/Generate.hpp"

#include "ember/Parser.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Registry.hpp"
#include "mining/enemy/EnemySpawner.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/generate/Internal.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/Shapes.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/common/Noise.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Math.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/Floor.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mining::world {

namespace {

using orvex::common::SortedArray;
struct Cell {
  int32_t x, y;
};

// The cell of order position i, read from the order's packed records or its
// node without taking a reference. A position that holds no node (a script
// may have changed the elements) fails as reading x of null does.
inline Cell orderCell(const SortedArray& order, int32_t i) {
  Cell c;
  if (!order.nodeAt(i, c.x, c.y)) rt::throwString(rt::kNullObjectReference);
  return c;
}

int32_t orderLength(const rt::Ref<SortedArray>& array) { return array ? array->length() : 0; }

// Reads cells of an area through a table of its chunks over the floor's box
// of chunks, so that a read skips the chunk lookup: the order's cells come
// in key order, spread over many rows and chunks. Chunks are never removed,
// so a found chunk stays valid; a missing one is looked up again on every
// read (a write may make it meanwhile), as is a chunk outside the box or
// of a floor too sparse for a table.
class CellReader {
 public:
  explicit CellReader(const Area& area) : floor_(*area.floor) {
    const orvex::common::Bounds2D_Int& b = *floor_.bounds;
    const int64_t columns = static_cast<int64_t>(b.max_x) - b.min_x, rows = static_cast<int64_t>(b.max_y) - b.min_y;
    // The table is kept to a few times the chunks there are, so that a
    // sparse floor over a wide box reads through lookups instead.
    const int64_t chunks = floor_.chunks ? static_cast<int64_t>(floor_.chunks->size()) : 0;
    const int64_t most = std::max<int64_t>(1024, 4 * chunks);
    if (columns > 0 && rows > 0 && columns <= most && columns * rows <= most) {
      minCx_ = b.min_x;
      minCy_ = b.min_y;
      columns_ = columns;
      rows_ = rows;
      table_.assign(static_cast<size_t>(columns * rows), nullptr);
    }
  }
  int32_t cell(int32_t x, int32_t y) {
    const Cells* cells = cellsOf(x, y);
    const auto n = static_cast<size_t>((x & 15) + ((y & 15) << 4));
    return cells && n < cells->size() ? (*cells)[n] : 0;
  }
  // Asks the processor to fetch the cell ahead of a read.
  void prefetch(int32_t x, int32_t y) {
    const Cells* cells = cellsOf(x, y);
    const auto n = static_cast<size_t>((x & 15) + ((y & 15) << 4));
    if (cells && n < cells->size()) __builtin_prefetch(cells->data() + n);
  }
  // Writes palette index `value` (-1 to 255) on `layer` (0 to 3) of a cell
  // of an existing chunk, as a silent write does; false, writing nothing,
  // when the chunk does not exist.
  bool write(int32_t x, int32_t y, int32_t layer, int32_t value) {
    Cells* cells = cellsOf(x, y);
    if (!cells) return false;
    std::vector<int32_t>& v = *cells;
    const auto n = static_cast<size_t>((x & 15) + ((y & 15) << 4));
    if (v.size() <= n) v.resize(tiles::Chunk::CELLS);
    const uint32_t shift = 8u * static_cast<uint32_t>(layer);
    v[n] = static_cast<int32_t>((static_cast<uint32_t>(v[n]) & ~(0xFFu << shift)) |
                                ((static_cast<uint32_t>(value + 1) & 0xFFu) << shift));
    return true;
  }
  // getTileId of the cell on a layer of 0 to 3.
  int32_t tileId(int32_t x, int32_t y, int32_t layer) { return tiles::TileMap::layerValue(cell(x, y), layer); }

 private:
  // A chunk's cell list, held by the table (nothing replaces it while the
  // reader is used: no script runs meanwhile), or null without the chunk.
  using Cells = std::vector<int32_t>;
  static Cells* cellsOfChunk(tiles::Chunk* chunk) { return chunk ? &chunk->tiles->items() : nullptr; }
  [[gnu::always_inline]] Cells* cellsOf(int32_t x, int32_t y) {
    const int32_t cx = x >> 4, cy = y >> 4;
    const int64_t col = static_cast<int64_t>(cx) - minCx_, row = static_cast<int64_t>(cy) - minCy_;
    if (col >= 0 && col < columns_ && row >= 0 && row < rows_) {
      Cells*& slot = table_[static_cast<size_t>(row * columns_ + col)];
      if (!slot) slot = cellsOfChunk(floor_.findChunk(cx, cy));
      return slot;
    }
    return cellsOfChunk(floor_.findChunk(cx, cy));
  }

  const tiles::Floor& floor_;
  std::vector<Cells*> table_;
  int32_t minCx_ = 0, minCy_ = 0;
  int64_t columns_ = 0, rows_ = 0;
};


// Which cells an ore may go into (an empty ore layer and, with a host tile
// index other than -1, that front tile), as one bit per cell over the
// floor's box of chunks, read chunk by chunk. Listing the positions of a
// slice that qualify then tests a bit per position instead of reading a
// cell: the order's cells come in key order, spread over many rows and
// chunks, while the bits of those rows take a few kilobytes. Its bytes are
// charged to the run budget while it lives.
class OreMask {
 public:
  // Made when the floor's box is at most a few times the cells of its
  // chunks (else a sparse floor over a wide box would take more than its
  // cells), left empty otherwise.
  static void make(std::optional<OreMask>& mask, const Area& area, int32_t host) {
    const tiles::Floor& floor = *area.floor;
    const orvex::common::Bounds2D_Int& b = *floor.bounds;
    const int64_t columns = static_cast<int64_t>(b.max_x) - b.min_x, rows = static_cast<int64_t>(b.max_y) - b.min_y;
    const int64_t chunks = floor.chunks ? static_cast<int64_t>(floor.chunks->size()) : 0;
    const int64_t most = std::max<int64_t>(256, 4 * chunks);
    if (chunks == 0 || columns <= 0 || rows <= 0 || columns > most || columns * rows > most) return;
    mask.emplace(floor, host, b.min_x, b.min_y, columns, rows);
  }
  OreMask(const tiles::Floor& floor, int32_t host, int32_t cx0, int32_t cy0, int64_t columns, int64_t rows)
      : x0_(static_cast<int64_t>(cx0) * 16), y0_(static_cast<int64_t>(cy0) * 16), width_(columns * 16),
        height_(rows * 16), host_(host), outside_(qualifies(0)) {
    const auto words = static_cast<size_t>((width_ * height_ + 63) / 64);
    bytes_ = static_cast<int64_t>(words * sizeof(uint64_t));
    rt::RunBudget::chargeMemory(bytes_);
    // Cells of no chunk read as 0.
    bits_.assign(words, outside_ ? ~uint64_t{0} : 0);
    for (const auto& e : *floor.chunks) {
      const tiles::Chunk* chunk = e.value.get();
      if (!chunk) continue;
      const int64_t left = static_cast<int64_t>(chunk->x) * 16 - x0_, top = static_cast<int64_t>(chunk->y) * 16 - y0_;
      for (int32_t row = 0; row < 16; ++row) {
        uint64_t here = 0;
        for (int32_t col = 0; col < 16; ++col)
          here |= static_cast<uint64_t>(qualifies(chunk->cell(col + (row << 4)))) << col;
        // A chunk's row is 16 bits on a 16-bit boundary of one word (the
        // box's width is a multiple of 16).
        const auto at = static_cast<uint64_t>((top + row) * width_ + left);
        uint64_t& word = bits_[at >> 6];
        const uint32_t shift = static_cast<uint32_t>(at & 63);
        word = (word & ~(uint64_t{0xFFFF} << shift)) | (here << shift);
      }
    }
  }
  ~OreMask() { rt::RunBudget::releaseMemory(bytes_); }
  OreMask(const OreMask&) = delete;
  OreMask& operator=(const OreMask&) = delete;

  bool holds(int32_t x, int32_t y) const {
    const int64_t col = static_cast<int64_t>(x) - x0_, row = static_cast<int64_t>(y) - y0_;
    if (col < 0 || col >= width_ || row < 0 || row >= height_) return outside_;
    const auto at = static_cast<uint64_t>(row * width_ + col);
    return ((bits_[at >> 6] >> (at & 63)) & 1) != 0;
  }

 private:
  bool qualifies(int32_t cell) const {
    return tiles::TileMap::layerValue(cell, Area::ORE_LAYER) == -1 &&
           (host_ == -1 || tiles::TileMap::layerValue(cell, Area::BASE_LAYER) == host_);
  }

  int64_t x0_, y0_, width_, height_;
  int32_t host_;
  bool outside_;
  int64_t bytes_ = 0;
  std::vector<uint64_t> bits_;
};

// Draws `count` distinct entries of `list` uniformly, moving the last entry
// into each drawn slot, and hands each to `use`.
template <class F>
void drawDistinct(std::vector<int32_t>& list, int32_t count, F&& use) {
  if (count > static_cast<int32_t>(list.size())) count = static_cast<int32_t>(list.size());
  for (int32_t k = 0; k < count; ++k) {
    const auto len = static_cast<int32_t>(list.size());
    int32_t j = static_cast<int32_t>(std::floor(len * Generate::random()));
    if (j < 0 || j >= len) j = len - 1;  // a source answering outside [0, 1)
    const int32_t picked = list[static_cast<size_t>(j)];
    list[static_cast<size_t>(j)] = list.back();
    list.pop_back();
    use(picked);
  }
}

// The two-phase scatter of ores and underground objects: random tries in
// the slice until 50 have failed, then the remaining count drawn from the
// positions that still qualify.
//
// With `fetch` (a callable given each cell ahead of its test) the tries are
// drawn in batches: every try takes one of the count or of the failures
// left, so at least min(count, failures left) more tries are certain, and
// that many positions are drawn at once (the same draws in the same order),
// their cells read and fetched, and then tested and written one by one, so
// that the memory reads of a batch overlap. Only for callers whose tests and
// writes run nothing that could draw from the source in between (no
// listener hears them), over a packed order (a position never fails).
//
// With `mask` too (a callable given an empty optional mask to make), the
// list is made by testing the mask the callable made (when it made one),
// which answers as `qualifies` does for the cells as they are then.
template <class Test, class Put, class Fetch = std::nullptr_t, class Mask = std::nullptr_t>
void scatter(const rt::Ref<SortedArray>& array, int32_t first, int32_t last, int32_t count, int32_t offX,
             int32_t offY, Test&& qualifies, Put&& put, Fetch&& fetch = nullptr, Mask&& makeMask = nullptr) {
  if (count <= 0 || first >= last) return;
  // A uniform position of the slice, from the generation source.
  auto draw = [&] {
    int32_t pos = first + static_cast<int32_t>(std::floor((last - first) * Generate::random()));
    if (pos < first || pos >= last) pos = last - 1;
    return pos;
  };
  int32_t failed = 0;
  if constexpr (!std::is_same_v<std::decay_t<Fetch>, std::nullptr_t>) {
    if (array && array->isPacked()) {
      constexpr int32_t kFailures = 50;
      Cell batch[kFailures];
      while (count > 0 && failed < kFailures) {
        const int32_t sure = std::min(count, kFailures - failed);
        int32_t pos[kFailures];
        for (int32_t k = 0; k < sure; ++k) pos[k] = draw();
        for (int32_t k = 0; k < sure; ++k) batch[k] = orderCell(*array, pos[k]);
        for (int32_t k = 0; k < sure; ++k) fetch(batch[k].x + offX, batch[k].y + offY);
        for (int32_t k = 0; k < sure; ++k) {
          const int32_t x = batch[k].x + offX, y = batch[k].y + offY;
          if (qualifies(x, y)) {
            put(x, y);
            --count;
          } else {
            ++failed;
          }
        }
      }
    }
  }
  while (count > 0 && failed < 50) {
    const Cell n = orderCell(*array, draw());
    const int32_t x = n.x + offX, y = n.y + offY;
    if (qualifies(x, y)) {
      put(x, y);
      --count;
    } else {
      ++failed;
    }
  }
  if (count <= 0) return;
  // The walk and the room of a list of every position, charged before it
  // is gathered and given back with it.
  const int64_t cells = static_cast<int64_t>(last) - first;
  generate_detail::CellCharge charge(sizeof(int32_t));
  charge.add(cells, cells);
  std::vector<int32_t> list;
  if constexpr (!std::is_same_v<std::decay_t<Fetch>, std::nullptr_t>) {
    if (array && array->isPacked()) {
      list.reserve(static_cast<size_t>(cells));
      std::optional<OreMask> mask;
      if constexpr (!std::is_same_v<std::decay_t<Mask>, std::nullptr_t>) makeMask(mask);
      if (mask) {
        for (int32_t pos = first; pos < last; ++pos) {
          const Cell n = orderCell(*array, pos);
          if (mask->holds(n.x + offX, n.y + offY)) list.push_back(pos);
        }
      } else {
        for (int32_t pos = first; pos < last; ++pos) {
          const Cell n = orderCell(*array, pos);
          if (qualifies(n.x + offX, n.y + offY)) list.push_back(pos);
        }
      }
      // Every draw is certain here (the count is drawn whole): they are made
      // in batches, the same draws in the same order, and a batch's cells
      // are read and fetched before they are written.
      if (count > static_cast<int32_t>(list.size())) count = static_cast<int32_t>(list.size());
      constexpr int32_t kBatch = 64;
      Cell batch[kBatch];
      while (count > 0) {
        const int32_t m = std::min(count, kBatch);
        // The slots first (the list's length at each draw is known), then
        // the list's entries there, then the order's cells of those.
        int32_t slot[kBatch];
        const auto len = static_cast<int32_t>(list.size());
        for (int32_t k = 0; k < m; ++k) {
          int32_t j = static_cast<int32_t>(std::floor((len - k) * Generate::random()));
          if (j < 0 || j >= len - k) j = len - k - 1;  // a source answering outside [0, 1)
          slot[k] = j;
          __builtin_prefetch(list.data() + j);
        }
        for (int32_t k = 0; k < m; ++k) {
          const auto j = static_cast<size_t>(slot[k]);
          slot[k] = list[j];
          list[j] = list.back();
          list.pop_back();
        }
        for (int32_t k = 0; k < m; ++k) batch[k] = orderCell(*array, slot[k]);
        for (int32_t k = 0; k < m; ++k) fetch(batch[k].x + offX, batch[k].y + offY);
        for (int32_t k = 0; k < m; ++k) put(batch[k].x + offX, batch[k].y + offY);
        count -= m;
      }
      return;
    }
  }
  for (int32_t pos = first; pos < last; ++pos) {
    const Cell n = orderCell(*array, pos);
    if (qualifies(n.x + offX, n.y + offY)) list.push_back(pos);
  }
  drawDistinct(list, count, [&](int32_t pos) {
    const Cell n = orderCell(*array, pos);
    put(n.x + offX, n.y + offY);
  });
}

// The cell writer: with bit 1 of `empty` only over an empty front layer,
// with bit 2 only over an empty back layer; the palette index comes from
// `index()`, asked only once the cell is to be written (it may add the name
// to the palette), and kNoTile writes nothing. A front tile clears the ore.
constexpr int32_t kNoTile = INT32_MIN;

template <class Index>
inline void writeTile(Area& area, int32_t x, int32_t y, int32_t empty, int32_t layer, Index&& index) {
  if ((empty & 1) && area.getTileId(x, y, Area::BASE_LAYER) != -1) return;
  if ((empty & 2) && area.getTileId(x, y, Area::BACK_LAYER) != -1) return;
  const int32_t tile = index();
  if (tile == kNoTile) return;
  area.setTile(x, y, layer, tile);
  if (layer == Area::BASE_LAYER) area.setTile(x, y, Area::ORE_LAYER, -1);
}

// The front tile `id` over order positions [first, last) with their ore
// cleared, for an area whose writes are silent: the same cells as writing
// them one by one (front layer, then ore layer, cell after cell), in one
// pass that writes both bytes of a cell at once, chunks made in the same
// order (on the first write into each). The order's cells are spread over
// many rows and chunks, so each chunk's cells are found through a small
// direct-mapped table of the chunks met, not the floor's map. A position
// that holds no node fails as the writes one by one would, after the
// positions before it are written.
void fillSilently(Area& area, const SortedArray& order, int32_t first, int32_t last, int32_t offX, int32_t offY,
                  const rt::String& id) {
  if (id.isNull()) return;  // no tile: nothing is written
  const int32_t tile = area.addTileIndex(id);
  // The check the first front write would fail, before anything is written.
  if (tile < -1 || tile > 255) rt::throwString(rt::String("Invalid tile value: " + std::to_string(tile)));
  // Front byte to the tile, ore byte cleared.
  const uint32_t set = static_cast<uint32_t>(tile + 1) & 0xFFu;
  // Nothing else runs meanwhile, so the chunks (never removed) and their
  // cell lists stay where they are.
  using Cells = std::vector<int32_t>;
  struct Slot {
    int32_t cx = 0, cy = 0;
    Cells* cells = nullptr;
  };
  constexpr uint32_t kSlotBits = 7;  // 128 x 128 chunks before two share a slot
  std::vector<Slot> slots(size_t{1} << (2 * kSlotBits));
  tiles::Floor& floor = *area.floor;
  for (int32_t pos = first; pos < last; ++pos) {
    int32_t x = 0, y = 0;
    if (!order.nodeAt(pos, x, y)) rt::throwString(rt::kNullObjectReference);
    x += offX;
    y += offY;
    const int32_t cx = x >> 4, cy = y >> 4;
    constexpr uint32_t kMask = (1u << kSlotBits) - 1;
    Slot& slot = slots[(static_cast<uint32_t>(cx) & kMask) | ((static_cast<uint32_t>(cy) & kMask) << kSlotBits)];
    if (!slot.cells || slot.cx != cx || slot.cy != cy) {
      slot.cells = &floor.getChunk(cx, cy)->tiles->items();
      slot.cx = cx;
      slot.cy = cy;
    }
    Cells& cells = *slot.cells;
    // A list cut short (by a script) grows back when a cell past its end is written.
    const auto n = static_cast<size_t>((x & 15) + ((y & 15) << 4));
    if (cells.size() <= n) cells.resize(tiles::Chunk::CELLS);
    int32_t& cell = cells[n];
    cell = static_cast<int32_t>((static_cast<uint32_t>(cell) & ~0xFFFFu) | set);
  }
}

int32_t indexOf(const rt::Ref<Area>& area, const rt::String& id) {
  return id.isNull() ? -1 : area->addTileIndex(id);
}


// floor(n * fraction + 0.5), 0 for a fraction that is not a number.
int32_t percentCount(int32_t n, double fraction) {
  const double c = std::floor(static_cast<double>(n) * fraction + 0.5);
  if (std::isnan(c) || c <= 0) return 0;
  return c >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(c);
}


// Puts a newly made object into the area as the event scripts' object
// element does.
void stageObject(const rt::Ref<Object>& o, const rt::Ref<orvexfl::IXml>& element, const rt::Ref<Area>& area,
                 const rt::Ref<rt::DynStringMap>& vars) {
  npc::NPCEventHandler::_addObject(o, rt::Dynamic(element), area, vars);
}

// The cells of a span of the shape's bounds (0 when the bounds are empty).
int64_t span(int32_t from, int32_t to) { return std::max<int64_t>(0, static_cast<int64_t>(to) - from); }

// Whether the run's shape holds the cell (shape space).
bool shapeHolds(const CompoundShape& shape, int32_t x, int32_t y) {
  return shape.holds(x, y);
}

const orvex::common::Bounds2D_Int& boundsOf(const rt::Ref<CompoundShape>& shape) {
  if (!shape || !shape->bounds) rt::throwString(rt::kNullObjectReference);
  return *shape->bounds;
}

}  // namespace

void Generate::slice(int32_t n, double start, double end, int32_t& first, int32_t& last) {
  auto at = [n](double f) {
    if (std::isnan(f)) return 0;
    const double p = std::floor(static_cast<double>(n) * f);
    return p <= 0 ? 0 : p >= n ? n : static_cast<int32_t>(p);
  };
  first = at(start);
  last = at(end);
}

void Generate::setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, const rt::String& id,
                       const rt::Ref<ember::Expr>& expr, const rt::Ref<rt::DynStringMap>& vars, int32_t empty,
                       int32_t layer) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  writeTile(*area, x, y, empty, layer, [&]() {
    if (!vars) return id.isNull() ? kNoTile : area->addTileIndex(id);
    const rt::String name = npc::NPCEventHandler::evalString2(expr, vars, id);
    return name.isNull() ? kNoTile : area->addTileIndex(name);
  });
}

void Generate::addTileLayer(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                            int32_t y, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                            int32_t empty, bool inShape) {
  const rt::Ref<ember::Expr> expr = getExpr(id, vars);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  generate_detail::chargeCells(span(b.min_x, b.max_x));
  for (int32_t x = b.min_x; x < b.max_x; ++x)
    if (!inShape || shapeHolds(*shape, x, y)) setTile(area, x + offX, y + offY, id, expr, vars, empty);
}

void Generate::addTileColumn(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                             int32_t x, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                             int32_t empty, bool inShape) {
  const rt::Ref<ember::Expr> expr = getExpr(id, vars);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  generate_detail::chargeCells(span(b.min_y, b.max_y));
  for (int32_t y = b.min_y; y < b.max_y; ++y)
    if (!inShape || shapeHolds(*shape, x, y)) setTile(area, x + offX, y + offY, id, expr, vars, empty);
}

void Generate::addTileTop(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                          int32_t depth, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                          int32_t empty, bool includeShape) {
  const rt::Ref<ember::Expr> expr = getExpr(id, vars);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  if (depth < 0) return;
  // Each column is walked down to its (depth + 1)-th solid cell: at most the whole box.
  generate_detail::chargeCells(generate_detail::boxCells(span(b.min_x, b.max_x), span(b.min_y, b.max_y)));
  for (int32_t x = b.min_x; x < b.max_x; ++x) {
    int32_t counter = depth;
    for (int32_t y = b.min_y; y < b.max_y; ++y) {
      const bool solid = area->getTileId(x + offX, y + offY, Area::BASE_LAYER) != -1 ||
                         (includeShape && shapeHolds(*shape, x, y));
      if (!solid) continue;
      if (counter == 0) {
        setTile(area, x + offX, y + offY, id, expr, vars, empty);
        break;
      }
      --counter;
    }
  }
}

void Generate::addTiles(const rt::Ref<Area>& area, const rt::Ref<SortedArray>& array, const rt::String& id,
                        double start, double end, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                        int32_t empty, int32_t count) {
  const rt::Ref<ember::Expr> expr = getExpr(id, vars);
  int32_t first = 0, last = 0;
  slice(orderLength(array), start, end, first, last);
  if (count < 0 || first >= last) return;
  const int64_t cells = static_cast<int64_t>(last) - first;
  // A drawn count first lists every position of the slice: its room is
  // charged with the walk, before it is made, and given back with it.
  generate_detail::CellCharge charge(sizeof(int32_t));
  charge.add(cells, count == 0 ? 0 : cells);
  // Without variables every cell gets the same tile: its palette index is
  // looked up once, at the first cell written.
  int32_t fixed = kNoTile;
  auto write = [&](int32_t pos) {
    const Cell n = orderCell(*array, pos);
    if (vars || !area) {
      setTile(area, n.x + offX, n.y + offY, id, expr, vars, empty);
      return;
    }
    writeTile(*area, n.x + offX, n.y + offY, empty, Area::BASE_LAYER, [&]() {
      if (fixed == kNoTile && !id.isNull()) fixed = area->addTileIndex(id);
      return fixed;
    });
  };
  if (count == 0) {
    if (!vars && area && empty == 0 && area->silentTileWrites()) {
      fillSilently(*area, *array, first, last, offX, offY, id);
      return;
    }
    for (int32_t pos = first; pos < last; ++pos) write(pos);
    return;
  }
  std::vector<int32_t> list;
  list.reserve(static_cast<size_t>(cells));
  for (int32_t pos = first; pos < last; ++pos) list.push_back(pos);
  drawDistinct(list, count, write);
}

void Generate::addTileMap(const rt::Ref<Area>& area, const rt::Ref<platform::display::BitmapData>& image,
                          const rt::Ref<orvexfl::IXml>& node, int32_t x0, int32_t y0, int32_t empty,
                          const rt::Ref<rt::DynStringMap>& vars) {
  if (!image) return;
  if (!area || !node) rt::throwString(rt::kNullObjectReference);
  std::unordered_map<int32_t, rt::Ref<rt::Xml>> table;
  const rt::Dynamic it = node->elementsNamed(rt::String("tile"));
  while (generate_detail::hasNext(it)) {
    rt::Ref<rt::Xml> e = generate_detail::next(it).as<rt::Xml>();
    if (!e) continue;
    const rt::String color = e->get(rt::String("color"));
    const std::optional<int32_t> key =
        rt::parseInt(("0x" + (color.isNull() ? std::string() : color.std())));
    table[key.value_or(0)] = e;
  }
  rt::Ref<rt::DynStringMap> bodyVars = vars;
  const int32_t w = image->get_width(), h = image->get_height();
  if (w > 0 && h > 0) generate_detail::chargeCells(static_cast<int64_t>(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      auto found = table.find(image->getPixel(x, y) & 0xFFFFFF);
      if (found == table.end()) continue;
      const rt::Ref<rt::Xml>& e = found->second;
      const int32_t px = x + x0, py = y + y0;
      const rt::String id = e->get(rt::String("id"));
      if (id == rt::String("clear")) {
        area->setTile(px, py, Area::BASE_LAYER, -1);
        area->setTile(px, py, Area::BACK_LAYER, -1);
        if (e->get(rt::String("incOre")) != rt::String("false")) area->setTile(px, py, Area::ORE_LAYER, -1);
      } else if (!id.isNull()) {
        setTile(area, px, py, id, nullptr, nullptr, empty, Generate::parseLayer(e->get(rt::String("layer"))));
      }
      rt::Ref<rt::Xml> body = e->firstChild();
      if (!body) continue;
      const rt::Xml::Type kind = body->nodeType();
      if (kind == rt::Xml::Element)
        rt::throwString(rt::String("Bad node type, unexpected " + std::string(rt::Xml::typeName(kind))));
      if (kind == rt::Xml::Document || kind == rt::Xml::DocType || kind == rt::Xml::ProcessingInstruction)
        rt::throwString(rt::String("Bad node type, expected Element or Document but found " +
                                   std::string(rt::Xml::typeName(kind))));
      const rt::String text = orvex::common::Lang::escape(body->get_nodeValue());
      if (!bodyVars) bodyVars = vars ? vars : orvexfl::events::EventHandler::createVariables();
      bodyVars->set(rt::String("x"), rt::Dynamic(px));
      bodyVars->set(rt::String("y"), rt::Dynamic(py));
      try {
        orvexfl::events::EventHandler::_execute(text, bodyVars);
      } catch (const rt::LimitExceeded&) {
        throw;
      } catch (...) {
        orvexfl::events::EventHandler::reportFailure(text);
      }
    }
  }
}


void Generate::addOre(const rt::Ref<Area>& area, const rt::Ref<SortedArray>& array, int32_t ore, double start,
                      double end, int32_t count, int32_t offX, int32_t offY, int32_t tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  int32_t first = 0, last = 0;
  slice(orderLength(array), start, end, first, last);
  // With silent writes no listener runs while the ores go in, so the floor
  // and its chunks stay as they are and the reads may keep a chunk.
  std::optional<CellReader> reader;
  if (area->silentTileWrites()) reader.emplace(*area);
  auto tileId = [&](int32_t x, int32_t y, int32_t layer) {
    return reader ? reader->tileId(x, y, layer) : area->getTileId(x, y, layer);
  };
  auto qualifies = [&](int32_t x, int32_t y) {
    return tileId(x, y, Area::ORE_LAYER) == -1 && (tile == -1 || tileId(x, y, Area::BASE_LAYER) == tile);
  };
  // A silent write tells nobody (the cable check only decides whether an
  // event goes out), so it changes the cell alone; a missing chunk is made
  // by the area's own write, as is the error of an index out of range.
  const bool direct = reader && ore >= -1 && ore <= 255;
  auto put = [&](int32_t x, int32_t y) {
    if (!direct || !reader->write(x, y, Area::ORE_LAYER, ore)) area->setTile(x, y, Area::ORE_LAYER, ore);
  };
  // Silent writes run nothing between two tries: the tries may be drawn
  // ahead and their cells fetched together.
  if (reader)
    scatter(
        array, first, last, count, offX, offY, qualifies, put, [&](int32_t x, int32_t y) { reader->prefetch(x, y); },
        [&](std::optional<OreMask>& mask) { OreMask::make(mask, *area, tile); });
  else
    scatter(array, first, last, count, offX, offY, qualifies, put);
}

void Generate::addOrePercent(const rt::Ref<Area>& area, const rt::Ref<SortedArray>& array, int32_t ore,
                             double start, double end, double percent, int32_t offX, int32_t offY, int32_t tile) {
  addOre(area, array, ore, start, end, percentCount(orderLength(array), percent), offX, offY, tile);
}


void Generate::addUnderground(const rt::Dynamic& handler, const rt::Ref<Area>& area,
                              const rt::Ref<orvexfl::IXml>& element,
                              const rt::Ref<SortedArray>& array, const rt::Ref<ObjectInfo>& info, double start,
                              double end, int32_t count, int32_t offX, int32_t offY) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  if (!info) return;  // nothing to make
  rt::Ref<rt::DynStringMap> vars;
  if (rt::Ref<orvexfl::events::EventHandler> h = handler.as<orvexfl::events::EventHandler>()) vars = h->vars;
  int32_t host = -1;
  if (element && element->exists(rt::String("tile"))) {
    const rt::String id = npc::NPCEventHandler::evalString(element->get(rt::String("tile")), vars);
    if (!id.isNull()) host = area->addTileIndex(id);
  }
  int32_t first = 0, last = 0;
  slice(orderLength(array), start, end, first, last);
  scatter(
      array, first, last, count, offX, offY,
      [&](int32_t x, int32_t y) {
        if (area->getTileId(x, y, Area::ORE_LAYER) != -1 || area->hasObjectInTile(x, y)) return false;
        const int32_t front = area->getTileId(x, y, Area::BASE_LAYER);
        if (host == -1) return front == -1;
        return front == host || (front == -1 && area->getTileId(x, y, Area::BACK_LAYER) == host);
      },
      [&](int32_t x, int32_t y) {
        rt::Ref<world::Object> o = info->create(rt::Dynamic(16 * x), rt::Dynamic(16 * y));
        if (o) stageObject(o, element, area, vars);
      });
}

void Generate::addUndergroundPercent(const rt::Dynamic& handler, const rt::Ref<Area>& area,
                                     const rt::Ref<orvexfl::IXml>& element, const rt::Ref<SortedArray>& array,
                                     const rt::Ref<ObjectInfo>& info, double start, double end, double percent,
                                     int32_t offX, int32_t offY) {
  addUnderground(handler, area, element, array, info, start, end, percentCount(orderLength(array), percent), offX,
                 offY);
}

void Generate::_mine(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t light, int32_t filter,
                     int32_t source) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const int32_t front = area->getTileId(x, y, Area::BASE_LAYER);
  if (front == -1) return;
  if (filter != -1 && front != filter) return;
  const generate_detail::LightCharge charge(light);
  area->mine(x, y, source != -1 ? source : front, light, nullptr);
}

void Generate::mine(const rt::Ref<Area>& area, const rt::Ref<SortedArray>& array, double start, double end,
                    int32_t offX, int32_t offY, int32_t light, const rt::String& tile, const rt::String& backTile,
                    bool flood) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const int32_t filter = indexOf(area, tile), source = indexOf(area, backTile);
  int32_t first = 0, last = 0;
  slice(orderLength(array), start, end, first, last);
  constexpr int32_t kFlooded = 0x84;
  generate_detail::chargeCells(static_cast<int64_t>(last) - first);
  for (int32_t pos = first; pos < last; ++pos) {
    const Cell n = orderCell(*array, pos);
    const int32_t x = n.x + offX, y = n.y + offY;
    _mine(area, x, y, light, filter, source);
    if (!flood || area->getTileId(x, y, Area::BACK_LAYER) == -1) continue;
    const int32_t water = (area->cellAt(x, y) >> 16) & 0xFF;
    if ((water & kFlooded) == kFlooded) continue;
    area->setTile(x, y, Area::FLAG_LAYER, (water | kFlooded) - 1);
    area->addAdjacentOpen(x, y);
    area->addToOpen(x, y);
  }
}
void Generate::mineColumn(const rt::Ref<Area>& area, const rt::Ref<CompoundShape>& shape, int32_t x, int32_t offX,
                          int32_t offY, int32_t light, const rt::String& tile) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const int32_t filter = indexOf(area, tile);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  generate_detail::chargeCells(span(b.min_y, b.max_y));
  for (int32_t y = b.min_y; y < b.max_y; ++y)
    if (shapeHolds(*shape, x, y)) _mine(area, x + offX, y + offY, light, filter, -1);
}

void Generate::mineLayer(const rt::Ref<Area>& area, const rt::Ref<CompoundShape>& shape, int32_t y, int32_t offX,
                         int32_t offY, int32_t light, const rt::Ref<orvexfl::IXml>& node) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  const orvex::common::Bounds2D_Int& b = boundsOf(shape);
  int32_t from = b.min_x;
  int32_t filter = -1;
  if (node) {
    if (node->exists(rt::String("fromX"))) from = rt::parseInt(node->get(rt::String("fromX")).view()).value_or(0);
    filter = indexOf(area, node->get(rt::String("tile")));
  }
  generate_detail::chargeCells(span(from, b.max_x));
  for (int32_t x = from; x < b.max_x; ++x)
    if (shapeHolds(*shape, x, y)) _mine(area, x + offX, y + offY, light, filter, -1);
}

}  // namespace mining::world
