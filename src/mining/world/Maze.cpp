/*
 * Carves a maze in a bit mask first and touches the area's tiles only at the end. In the mask a
 * set bit is an open cell and a clear bit a wall. generate seeds it from the cells with content,
 * and setFloor, which opens cells there and during growth, also feeds the frontier that the growth
 * loop draws from. canRemoveWall decides both what enters the frontier and what may still be
 * opened on leaving it. pathfind then joins the rooms on the same mask, and a last pass turns the
 * bits into tile names through TileName.
 */
#include "mining/world/Maze.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ember/Expr.hpp"
#include "ember/Interp.hpp"
#include "ember/PlayBudget.hpp"
#include "orvex/common/HeapOf.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

using orvex::common::Bitmask2D;
using orvex::common::Utils;
using orvexfl::events::EventHandler;

namespace {

int32_t roundHalfUp(double v) { return rt::floatToInt(std::floor(v + 0.5)); }

// floor(n * r) kept inside 0 .. n - 1, whatever the random source gives.
int32_t pick(int32_t n, double r) {
  // Callers pass n of at least 1. With n = 5 a draw of 0.99 gives 4, and a draw of 1.0 gives 5,
  // which is pulled back to 4.
  const int32_t k = rt::floatToInt(std::floor(n * r));
  return k < 0 ? 0 : (k >= n ? n - 1 : k);
}

// A missing tile and a tile named "empty" both count as empty. Only the base and back layers are
// looked at, so content on another layer does not make a room.
bool emptyTile(const Area& area, int32_t x, int32_t y) {
  static const rt::String kEmpty("empty");
  for (int32_t layer : {Area::BASE_LAYER, Area::BACK_LAYER}) {
    tiles::Tile* t = area.tileAt(x, y, layer);
    if (t && t->id != kEmpty) return false;
  }
  return true;
}

// A cell outside the mask counts as a wall, so canRemoveWall can probe diagonals at the edge
// without bounds checks of its own.
bool isOpen(const Bitmask2D& mask, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < mask.width && y < mask.height && mask.get(x, y);
}

// A "floor" or "wall" text: the name as written and, with a variable map,
// its expression.
class TileName {
 public:
  TileName(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) : raw_(text), vars_(vars) {
    if (!vars || text.isNull()) return;
    // The parser is shared with EventHandler and made by whoever needs it first.
    if (!EventHandler::parser) EventHandler::parser = rt::make<ember::Parser>();
    try {
      tree_ = EventHandler::parser->parseString(orvex::common::Lang::escape(text));
    } catch (const rt::LimitExceeded&) {
      // A spent budget has to reach the caller. Caught below, it would pass for a text that is no
      // expression.
      throw;
    } catch (...) {
      tree_ = nullptr;  // not an expression: the text is the name
    }
    // A bare name the map does not define would only fail: it is the name.
    if (tree_ && tree_->is(ember::Expr::Kind::EIdent) && !vars->exists(tree_->text)) tree_ = nullptr;
  }

  // The name for one tile (null: write nothing).
  rt::String get() const {
    // No tree means the text is used as written: there was no map, it did not parse, or it is a
    // bare name unknown to the map.
    if (!tree_) return raw_;
    if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
    rt::Ref<ember::Interp> in = EventHandler::interp;
    // The interpreter is shared, so its variables are swapped for this one run and put back on
    // each way out: spent budget, failed evaluation and normal end. Otherwise later scripts would
    // run with the maze's variables.
    rt::Ref<rt::DynStringMap> previous = in->variables;
    in->variables = vars_;
    rt::Dynamic result;
    bool ran = true;
    try {
      // In play a text that spends its budget is reported by the guard (and,
      // stopped a few times in a row, switched off): its tiles stay unwritten.
      ran = ember::PlayBudget::guard([this] { return EventHandler::evaluationPlace(raw_); },
                                     [&] { result = in->execute(tree_); });
    } catch (const rt::LimitExceeded&) {
      in->variables = previous;
      throw;
    } catch (...) {
      in->variables = previous;
      return raw_;
    }
    in->variables = previous;
    return ran ? result.toStringOrNull() : rt::String();
  }

 private:
  rt::String raw_;
  rt::Ref<rt::DynStringMap> vars_;
  rt::Ref<ember::Expr> tree_;
};

}  // namespace

void Maze::generate(const rt::Ref<Area>& area, const rt::String& floor, const rt::String& wall,
                    const rt::Ref<platform::geom::Rectangle>& rect, const rt::Dynamic& random, int32_t tilesPerCell,
                    const rt::Ref<rt::DynStringMap>& vars, bool floorWall) {
  if (!area || !rect) rt::throwNullReference();
  // The origin is in tiles but width and height are in cells. With x = 10, width = 5 and 3 tiles
  // per cell, the maze covers the tile columns 10 to 24.
  const int32_t x0 = roundHalfUp(rect->x), y0 = roundHalfUp(rect->y);
  const int32_t w = roundHalfUp(rect->width), h = roundHalfUp(rect->height);
  const int32_t M = tilesPerCell;
  if (w <= 0 || h <= 0) return;
  const int64_t cells = static_cast<int64_t>(w) * h;
  // M is capped before the product is formed, so cells * M * M stays well inside 64 bits. A grid
  // of 1000 x 1000 cells passes the cell limit, but with M = 5 it needs 25,000,000 tiles and is
  // refused.
  if (cells > MAX_CELLS || (M > 0 && (M > 4096 || cells * M * M > MAX_TILES))) {
    RT_TRACE(rt::Dynamic(rt::String("Maze too large: " + std::to_string(w) + " x " + std::to_string(h))));
    return;
  }
  // Growth, shuffle and joining all draw from this one source, so a repeatable source gives the
  // same maze only while the order of the draws is kept.
  auto draw = [&random]() { return rt::callFunction(random, {}).toFloat(); };

  // Seed: the cells with content are open, and each region of them is a room.
  auto mask = rt::make<Bitmask2D>(w, h);
  auto frontier = rt::make<Frontier>();
  auto rooms = rt::make<Frontier>();
  auto regions = rt::make<RegionMap>();
  for (int32_t cy = 0; cy < h; ++cy)
    for (int32_t cx = 0; cx < w; ++cx) {
      if (isEmpty(area, x0 + cx * M, y0 + cy * M, M)) continue;
      // This comes before the region test because each cell with content must be opened, also one
      // whose region is already known.
      setFloor(mask, cx, cy, frontier);
      // The flood fill from the region's first cell has entered this one already, so it starts no
      // second room.
      if (regions->exists(cy * w + cx)) continue;
      auto room = rt::make<Node>(cx, cy);
      rooms->push(room);
      floodFill(regions, area, room, x0, y0, w, h, M);
    }

  // Grow: open frontier walls in random order while they stay openable.
  while (frontier->length() > 0) {
    // The loop ends because entries are added only when a closed cell opens, at most four each
    // time.
    const int32_t last = frontier->length() - 1;
    const int32_t i = pick(last + 1, draw());
    rt::Ref<Node> cell = frontier->pop();
    // Takes entry i out without shifting the list: the popped last entry fills its place. From A B
    // C D with i = 1, D is popped and swapped with B, which leaves A D C.
    if (i != last) std::swap(cell, frontier->items()[static_cast<size_t>(i)]);
    // The test is repeated because cells opened since the push may have given this wall a second
    // open neighbour. An entry that was itself opened meanwhile does no harm, as setFloor returns
    // at once for it.
    if (canRemoveWall(mask, cell->x, cell->y)) setFloor(mask, cell->x, cell->y, frontier);
  }

  // Connect: every room after the first (in shuffled order) to a random earlier one.
  if (rooms->length() > 0) {
    Utils::shuffle(rooms, draw);
    for (int32_t i = 1; i < rooms->length(); ++i) {
      // Room 3 picks among rooms 0 to 2. Looking only backwards makes the chosen pairs a tree over
      // the rooms.
      const int32_t j = pick(i, draw());
      pathfind(mask, rooms->get(i), rooms->get(j));
    }
  }

  // Write the empty tiles.
  const TileName floorName(floor, vars), wallName(wall, vars);
  for (int32_t cy = 0; cy < h; ++cy)
    for (int32_t cx = 0; cx < w; ++cx) {
      const bool isWall = !mask->get(cx, cy);
      const int32_t layer = isWall || floorWall ? Area::BASE_LAYER : Area::BACK_LAYER;
      const TileName& kind = isWall ? wallName : floorName;
      for (int32_t dy = 0; dy < M; ++dy)
        for (int32_t dx = 0; dx < M; ++dx) {
          const int32_t tx = x0 + cx * M + dx, ty = y0 + cy * M + dy;
          // Tested per tile, since a cell counts as a room as soon as one of its tiles has
          // content. That tile stays and the empty ones beside it are filled.
          if (!emptyTile(*area, tx, ty)) continue;
          // Evaluated anew for each empty tile, so an expression can give neighbouring tiles
          // different names, and no script runs for filled ones.
          const rt::String name = kind.get();
          if (name.isNull()) continue;
          area->setTile(tx, ty, layer, area->addTileIndex(name));
        }
    }
}

bool Maze::isEmpty(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t size) {
  if (size <= 0) return true;
  if (!area) rt::throwNullReference();
  for (int32_t j = 0; j < size; ++j)
    for (int32_t i = 0; i < size; ++i)
      if (!emptyTile(*area, x + i, y + j)) return false;
  return true;
}

// Uses its own stack instead of recursion, so a large region cannot exhaust the call stack. The
// start cell is entered without a content test; only its neighbours are checked.
void Maze::floodFill(const rt::Ref<RegionMap>& regions, const rt::Ref<Area>& area, const rt::Ref<Node>& start,
                     int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t M) {
  if (!regions || !start) rt::throwNullReference();
  std::vector<std::pair<int32_t, int32_t>> stack{{start->x, start->y}};
  auto full = [&](int32_t nx, int32_t ny) { return !isEmpty(area, x0 + M * nx, y0 + M * ny, M); };
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    // One number per cell, row by row: with w = 10 the cell (3, 2) has key 23. generate looks
    // regions up by the same formula.
    const int32_t key = y * w + x;
    // A cell can be pushed by several neighbours before it is handled; the later copies are
    // dropped here.
    if (regions->exists(key)) continue;
    regions->set(key, true);
    if (x > 0 && full(x - 1, y)) stack.emplace_back(x - 1, y);
    if (y > 0 && full(x, y - 1)) stack.emplace_back(x, y - 1);
    if (x < w - 1 && full(x + 1, y)) stack.emplace_back(x + 1, y);
    if (y < h - 1 && full(x, y + 1)) stack.emplace_back(x, y + 1);
  }
}

void Maze::setFloor(const rt::Ref<Bitmask2D>& mask, int32_t x, int32_t y, const rt::Ref<Frontier>& frontier) {
  if (!mask || !frontier) rt::throwNullReference();
  if (isOpen(*mask, x, y)) return;
  // The bit must be set before the neighbours are offered, because canRemoveWall counts this cell
  // as their one open neighbour.
  mask->set(x, y);
  const int32_t w = mask->width, h = mask->height;
  auto offer = [&](int32_t nx, int32_t ny) {
    if (!isOpen(*mask, nx, ny) && canRemoveWall(mask, nx, ny)) frontier->push(rt::make<Node>(nx, ny));
  };
  // These limits keep the outer ring out of the frontier. With a width of 10, x - 1 is at least 1
  // and x + 1 at most 8, so growth leaves columns 0 and 9 alone.
  if (x > 1) offer(x - 1, y);
  if (y > 1) offer(x, y - 1);
  if (x < w - 2) offer(x + 1, y);
  if (y < h - 2) offer(x, y + 1);
}

bool Maze::canRemoveWall(const rt::Ref<Bitmask2D>& mask, int32_t x, int32_t y) {
  if (!mask) rt::throwNullReference();
  const Bitmask2D& m = *mask;
  const int32_t maxX = m.width - 1, maxY = m.height - 1;
  // dir remembers the side of the open neighbour: 0 is x - 1, 1 is y - 1, 2 is x + 1 and 3 is y +
  // 1. It is meaningful only when count ends at 1.
  int32_t count = 0, dir = -1;
  if (x > 0 && isOpen(m, x - 1, y)) ++count, dir = 0;
  if (y > 0 && isOpen(m, x, y - 1)) ++count, dir = 1;
  if (x < maxX && isOpen(m, x + 1, y)) ++count, dir = 2;
  if (y < maxY && isOpen(m, x, y + 1)) ++count, dir = 3;
  if (count != 1) return false;
  // Each of the four tests covers one corner for the two directions that have it on their far
  // side. With the open neighbour at x - 1 (dir 0), the corners checked are (x + 1, y - 1) and (x
  // + 1, y + 1). An open one would let corridors touch diagonally.
  if ((dir == 2 || dir == 3) && isOpen(m, x - 1, y - 1)) return false;
  if ((dir == 1 || dir == 2) && isOpen(m, x - 1, y + 1)) return false;
  if ((dir == 0 || dir == 3) && isOpen(m, x + 1, y - 1)) return false;
  if ((dir == 0 || dir == 1) && isOpen(m, x + 1, y + 1)) return false;
  return true;
}

void Maze::pathfind(const rt::Ref<Bitmask2D>& mask, const rt::Ref<Node>& from, const rt::Ref<Node>& to) {
  if (!mask || !from || !to) rt::throwNullReference();
  const int32_t w = mask->width, h = mask->height;
  auto inside = [w, h](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < w && y < h; };
  // Both ends must lie inside, as their coordinates index the expanded table and the mask
  // directly.
  if (!inside(from->x, from->y) || !inside(to->x, to->y)) return;
  // The search nodes as compact entries (cell, parent entry, cost), handed
  // out by the heap in the order toNodeDesc gives nodes: the same order as a
  // heap of Node values, without a heap object per step.
  struct Entry {
    int32_t x, y, parent, depth;
    int64_t cost;
  };
  std::vector<Entry> entries;
  auto add = [&](int32_t x, int32_t y, int32_t parent, int32_t depth) {
    const int64_t cost = std::llabs(static_cast<int64_t>(x) - to->x) + std::llabs(static_cast<int64_t>(y) - to->y) + depth;
    entries.push_back(Entry{x, y, parent, depth, cost});
    return static_cast<int32_t>(entries.size() - 1);
  };
  // The heap holds indices into entries, which stay valid when the vector grows; pointers to the
  // entries would not.
  auto order = [&entries](int32_t a, int32_t b) { return entries[static_cast<size_t>(b)].cost < entries[static_cast<size_t>(a)].cost; };
  orvex::common::HeapOf<int32_t, decltype(order)> heap(order);
  std::vector<uint8_t> expanded(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  heap.insert(add(from->x, from->y, -1, from->depth));
  while (!heap.empty()) {
    const int32_t at = heap.remove();
    // A copy, not a reference: step appends to entries, which may move the storage while n is
    // still being read.
    const Entry n = entries[static_cast<size_t>(at)];
    uint8_t& seen = expanded[static_cast<size_t>(n.y) * static_cast<size_t>(w) + static_cast<size_t>(n.x)];
    // A cell may wait in the heap several times, reached from different neighbours. The first copy
    // to come out is expanded and the rest are skipped.
    if (seen) continue;
    seen = 1;
    if (n.x == to->x && n.y == to->y) {
      // Follows the parent links back to the start entry, whose parent is -1, and opens each cell
      // passed.
      for (int32_t p = at; p >= 0; p = entries[static_cast<size_t>(p)].parent)
        mask->set(entries[static_cast<size_t>(p)].x, entries[static_cast<size_t>(p)].y);
      return;
    }
    auto step = [&](int32_t cx, int32_t cy) {
      const int32_t depth = n.depth + 1 - (isOpen(*mask, cx, cy) ? 0 : 1000);
      heap.insert(add(cx, cy, at, depth));
    };
    if (n.x > 1) step(n.x - 1, n.y);
    if (n.y > 1) step(n.x, n.y - 1);
    if (n.x < w - 2) step(n.x + 1, n.y);
    if (n.y < h - 2) step(n.x, n.y + 1);
  }
}

// Has to keep the same cost formula as the entries in pathfind, which does not call this method.
// The differences are taken in 64 bits so that far apart coordinates cannot overflow.
bool Maze::toNodeDesc(const rt::Ref<Node>& target, const rt::Ref<Node>& a, const rt::Ref<Node>& b) {
  if (!target || !a || !b) rt::throwNullReference();
  auto cost = [&target](const Node& n) {
    return std::llabs(static_cast<int64_t>(n.x) - target->x) + std::llabs(static_cast<int64_t>(n.y) - target->y) +
           n.depth;
  };
  return cost(*b) < cost(*a);
}

}  // namespace mining::world

RT_REGISTER(mining::world::Maze, "com.tamsinvoll.mining.world.Maze", rt::Object)
void mining::world::Maze::__reflect(rt::ClassBuilder<Maze>& b) {
  using C = Maze;
  // The three optional values belong to the last parameters, tilesPerCell, vars and floorWall, and
  // repeat the defaults of the C++ declaration.
  b.staticMethod("generate", &C::generate, rt::opt(rt::Dynamic(1)), rt::opt(rt::Dynamic()),
                 rt::opt(rt::Dynamic(false)))
      .staticMethod("isEmpty", &C::isEmpty)
      .staticMethod("floodFill", &C::floodFill)
      .staticMethod("setFloor", &C::setFloor)
      .staticMethod("canRemoveWall", &C::canRemoveWall)
      .staticMethod("pathfind", &C::pathfind)
      .staticMethod("toNodeDesc", &C::toNodeDesc);
}
