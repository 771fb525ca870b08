/*
 * Moves water through an area one step per call of flood, fills regions with tiles, and brings
 * chunks up to date by version. An empty cell at or below the water level is water by itself;
 * elsewhere water lives in two flags of the cell. Changing a cell queues the true water around it
 * in openTiles. The next flood takes that whole queue and builds a new one from what moved, while
 * an index of queued cells keeps repeats out.
 */
#include "mining/world/Area.hpp"

#include "mining/effects/Fishing.hpp"
#include "mining/seam/Session.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Throw.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace mining::world {

int32_t Area::waterLoopWidth() const { return objects ? objects->loop : -1; }

// Rebuilds the index when openTiles is another array or has another length, the signs of an edit
// made elsewhere. It counts nodes because a forced add can queue a cell twice: one removal turns 2
// into 1, and the cell still reads as queued.
void Area::waterSyncIndex() {
  const size_t size = openTiles ? openTiles->items().size() : 0;
  if (openTiles == waterIndexOf_ && size == waterIndexSize_) return;
  waterIndex_.clear();
  waterIndexOf_ = openTiles;
  waterIndexSize_ = size;
  if (!openTiles) return;
  for (const auto& n : openTiles->items())
    if (n) ++waterIndex_[waterCellKey(n->x, n->y)];
}

// Call this after the push, since it records the new length; a stale length makes the next sync
// rebuild everything. waterIndexRemove likewise follows its erase.
void Area::waterIndexAdd(int32_t x, int32_t y) {
  ++waterIndex_[waterCellKey(x, y)];
  waterIndexSize_ = openTiles->items().size();
}

void Area::waterIndexRemove(int32_t x, int32_t y) {
  auto it = waterIndex_.find(waterCellKey(x, y));
  if (it != waterIndex_.end() && --it->second <= 0) waterIndex_.erase(it);
  waterIndexSize_ = openTiles->items().size();
}

// Rows grow downward, so this is an empty cell at or below the surface. The mask after the shift
// matters: a back byte of 128 or more makes the cell negative, and the shift copies the sign.
bool Area::isOpenWater(int32_t x, int32_t y) const {
  if (y < waterLevel) return false;
  const int32_t c = cellAt(x, y);
  return (c & 0xFF) == 0 && ((c >> 24) & 0xFF) == 0;
}

bool Area::isWater(int32_t x, int32_t y) const {
  return isOpenWater(x, y) || (waterFlags(x, y) & FLAG_WATER) != 0;
}

// A cell that has given its water away keeps only FLAG_WATER until the next pass, so it counts for
// isWater but not here.
bool Area::isTrueWater(int32_t x, int32_t y) const {
  return isOpenWater(x, y) || (waterFlags(x, y) & FLAG_TRUE_WATER) != 0;
}

int32_t Area::getWaterDepth(int32_t x, int32_t y) const {
  if (!isWater(x, y)) return 0;
  // Level 10 and row 13 give 3, while water held above the level gives a negative depth. Unsigned
  // subtraction wraps where a signed one could overflow.
  return static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(waterLevel));
}

bool Area::isWaterBlock(int32_t x, int32_t y) const { return (waterFlags(x, y) & FLAG_WATER_BLOCK) != 0; }

bool Area::isSurrounded(int32_t x0, int32_t x1, int32_t y) const {
  auto wall = [this](int32_t x, int32_t yy) { return waterHasFront(x, yy) || isWaterBlock(x, yy); };
  return wall(x0, y) && wall(x1, y);
}

// Water enters only an existing chunk and a cell with a back tile. The cell is queued along with
// its neighbours, so the next pass carries on from it.
void Area::setWater(int32_t x, int32_t y) {
  if (!floor->findChunk(x >> 4, y >> 4)) return;
  if (!waterHasBack(x, y)) return;
  const int32_t b = waterFlags(x, y);
  if ((b & (FLAG_WATER | FLAG_TRUE_WATER)) == (FLAG_WATER | FLAG_TRUE_WATER)) return;
  waterWriteFlags(x, y, b | FLAG_WATER | FLAG_TRUE_WATER);
  addAdjacentOpen(x, y);
  addToOpen(x, y);
}

void Area::removeWater(int32_t x, int32_t y) {
  const int32_t b = waterFlags(x, y);
  if ((b & FLAG_WATER) == 0) return;
  waterWriteFlags(x, y, b & ~(FLAG_WATER | FLAG_TRUE_WATER));
  if (openTiles) {
    waterSyncIndex();
    // The index is asked first, so the linear search runs only for a queued cell.
    if (waterIndex_.count(waterCellKey(x, y))) {
      auto& v = openTiles->items();
      for (size_t i = 0; i < v.size(); ++i)
        if (v[i] && v[i]->x == x && v[i]->y == y) {
          v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
          waterIndexRemove(x, y);
          break;
        }
    }
  }
  addAdjacentOpen(x, y);
}

// First half of a removal over two passes: the cell loses its true flag and is queued, and the
// next flood clears the rest. Open water without the flag returns at once and stays a source.
void Area::removeWaterLater(int32_t x, int32_t y) {
  const int32_t b = waterFlags(x, y);
  if ((b & FLAG_TRUE_WATER) == 0) return;
  waterWriteFlags(x, y, b & ~FLAG_TRUE_WATER);
  addToOpen(x, y);
  addAdjacentOpen(x, y);
}

void Area::removeWaterTile(int32_t x, int32_t y) {
  removeWater(x, y);
  addAdjacentOpen(x, y);
}

void Area::setWaterBlock(int32_t x, int32_t y) {
  waterWriteFlags(x, y, waterFlags(x, y) | FLAG_WATER_BLOCK);
  removeWater(x, y);
}

void Area::removeWaterBlock(int32_t x, int32_t y) {
  waterWriteFlags(x, y, waterFlags(x, y) & ~FLAG_WATER_BLOCK);
  removeWater(x, y);
  // removeWater wakes the neighbours only if it found water, so a dry block needs this call. After
  // a wet one the index drops the repeats.
  addAdjacentOpen(x, y);
}

void Area::addToOpen(int32_t x, int32_t y, bool force) {
  // Width 0 does not loop, so only a positive width bounds the columns.
  const int32_t l = waterLoopWidth();
  // Seam copies aren't queued: width 200 accepts columns 0 to 199.
  if (l > 0 && (x < 0 || x >= l)) return;
  if (!openTiles) {
    openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
    openTiles->push(rt::make<orvex::common::Node>(x, y));
    waterSyncIndex();
    return;
  }
  waterSyncIndex();
  if (!force && waterIndex_.count(waterCellKey(x, y))) return;
  openTiles->push(rt::make<orvex::common::Node>(x, y));
  waterIndexAdd(x, y);
}

bool Area::hasOpenTile(int32_t x, int32_t y) {
  if (!openTiles) return false;
  waterSyncIndex();
  return waterIndex_.count(waterCellKey(x, y)) != 0;
}

void Area::addAdjacentOpen(int32_t x, int32_t y) {
  const int32_t left = __loopX(x - 1), right = __loopX(x + 1);
  if (isTrueWater(x, y - 1)) addToOpen(x, y - 1);
  if (isTrueWater(left, y)) addToOpen(left, y);
  if (isTrueWater(right, y)) addToOpen(right, y);
  if (isTrueWater(x, y + 1)) addToOpen(x, y + 1);
}

// Tells whether water can move in. Empty cells at or below the level are refused because they are
// water already.
bool Area::__flood(int32_t x, int32_t y) {
  const int32_t c = cellAt(x, y);
  if ((c & 0xFF) != 0) return false;
  if ((((c >> 16) & 0xFF) & (FLAG_TRUE_WATER | FLAG_WATER_BLOCK)) != 0) return false;
  return y < waterLevel || ((c >> 24) & 0xFF) != 0;
}

void Area::flood() {
  rt::Ref<rt::Array<rt::Ref<orvex::common::Node>>> o = std::move(openTiles);
  openTiles = nullptr;
  if (!o) return;
  // With openTiles null this empties the index, so cells of the old queue can be queued again.
  waterSyncIndex();
  // In a joined session the queue taken above is dropped and no water moves.
  if (seam::Session::live().joined()) return;
  orvexfl::transition::ActionKeyScope actionKey(true);
  // The next frontier is usually about as large as this one (each node that
  // moves queues its cells); the index keeps its buckets across clears.
  waterIndex_.reserve(2 * o->items().size());
  // Nodes queued meanwhile go to a new frontier, never to `o`.
  for (size_t i = 0; i < o->items().size(); ++i) {
    const orvex::common::Node* p = o->items()[i].get();
    if (!p) continue;
    const int32_t x = p->x, y = p->y;
    if (!isTrueWater(x, y)) {
      removeWater(x, y);
      continue;
    }
    // Falling comes first and ends the node's turn. Flagged water at (5,3) over a free (5,4) with
    // a back tile sets both flags there, and (5,3) keeps FLAG_WATER until the next pass.
    if (__flood(x, y + 1)) {
      removeWaterLater(x, y);
      setWater(x, y + 1);
      continue;
    }
    const bool above = isWater(x, y - 1);
    const int32_t left = __loopX(x - 1), right = __loopX(x + 1);
    // Sideways flow needs water above or on the opposite side. Both sides can fill in one turn, as
    // a filled left cell meets the test for the right one.
    if ((above || isWater(right, y)) && __flood(left, y)) {
      removeWaterLater(x, y);
      setWater(left, y);
    }
    if ((above || isWater(left, y)) && __flood(right, y)) {
      removeWaterLater(x, y);
      setWater(right, y);
    }
    // Water with none above or beside it dries up, unless walls on both sides hold it.
    if (!isWater(x, y - 1) && !isWater(left, y) && !isWater(right, y) && !isSurrounded(left, right, y))
      removeWaterLater(x, y);
  }
}

// Cells are written when pushed but depth is tested when popped, so tiles can land one step past
// maxDepth: with 0, the start and its free neighbours are written.
void Area::floodFill(int32_t x, int32_t y, int32_t layer, int32_t tile, int32_t maxDepth) {
  std::unordered_set<int32_t> visited;
  std::vector<rt::Ref<orvex::common::Node>> stack;
  auto push = [&](int32_t cx, int32_t cy, int32_t depth) {
    if (waterFillCell(cx, cy, layer, tile)) stack.push_back(rt::make<orvex::common::Node>(cx, cy, nullptr, depth));
  };
  push(x, y, 0);
  while (!stack.empty()) {
    rt::Ref<orvex::common::Node> n = std::move(stack.back());
    stack.pop_back();
    if (n->depth > maxDepth) continue;
    // A write to a layer other than front or back leaves the cell looking free, so this stops the
    // walk from expanding it again.
    if (!visited.insert(walkKey(n->x, n->y)).second) continue;
    const int32_t d = n->depth + 1;
    push(n->x - 1, n->y, d);
    push(n->x, n->y - 1, d);
    push(n->x + 1, n->y, d);
    push(n->x, n->y + 1, d);
  }
}

bool Area::waterFillCell(int32_t x, int32_t y, int32_t layer, int32_t tile) {
  if (waterHasFront(x, y) || waterHasBack(x, y)) return false;
  setTile(x, y, layer, tile);
  return true;
}

void Area::insertFill(const rt::Dynamic& list, int32_t x, int32_t y, int32_t layer, int32_t tile, int32_t depth) {
  auto* nodes = dynamic_cast<rt::Array<rt::Ref<orvex::common::Node>>*>(list.object());
  auto* values = nodes ? nullptr : dynamic_cast<rt::Array<rt::Dynamic>*>(list.object());
  // Checked before the write, so a wrong list type leaves the cell untouched.
  if (!nodes && !values) rt::throwString("Null Object Reference");
  if (!waterFillCell(x, y, layer, tile)) return;
  auto node = rt::make<orvex::common::Node>(x, y, nullptr, depth);
  if (nodes)
    nodes->push(node);
  else
    values->push(rt::Dynamic(node));
}

void Area::insertNode(const rt::Ref<orvex::common::Dequeue>& queue, int32_t x, int32_t y,
                      const rt::Ref<orvex::common::Node>& parent, const rt::Ref<rt::MapBase>& visited) {
  if (!queue || !visited) rt::throwString("Null Object Reference");
  const rt::Dynamic k(walkKey(x, y));
  if (visited->existsDyn(k)) return;
  visited->setDyn(k, rt::Dynamic(true));
  // Only a cell with a front or back tile is lit, but each first visit is queued.
  if (waterHasFront(x, y) || waterHasBack(x, y)) waterWriteFlags(x, y, waterFlags(x, y) | FLAG_LIT);
  queue->push(rt::Dynamic(rt::make<orvex::common::Node>(x, y, parent)));
}

void Area::updateChunks(int32_t version) {
  // The scan writes cells, and in a looping area a write may add seam chunks
  // to the map: walk a copy of the chunk list.
  std::vector<rt::Ref<tiles::Chunk>> chunks;
  for (const auto& e : *floor->chunks)
    if (e.value) chunks.push_back(e.value);
  for (const auto& c : chunks) updateChunk(c, version);
}

void Area::updateChunk(const rt::Ref<tiles::Chunk>& chunk, int32_t version) {
  if (!chunk) rt::throwString("Null Object Reference");
  // From version 42 on only a cell with water, or with a back tile and no
  // front tile, has work; the work of one changes no other cell before it
  // has work of its own, so a chunk where no cell has any is passed by.
  if (version >= 42) {
    const std::vector<int32_t>& cells = chunk->tiles->items();
    const size_t n = std::min(cells.size(), static_cast<size_t>(tiles::Chunk::CELLS));
    bool work = false;
    for (size_t i = 0; i < n; ++i) {
      const auto c = static_cast<uint32_t>(cells[i]);
      work |= ((c >> 16) & FLAG_WATER) != 0 || ((c >> 24) != 0 && (c & 0xFFu) == 0);
    }
    if (!work) return;
  }
  for (int32_t row = 0; row < 16; ++row)
    for (int32_t col = 0; col < 16; ++col) {
      const int32_t n = row * 16 + col;
      const int32_t c = chunk->cell(n);
      const int32_t f = (c >> 16) & 0xFF;
      const int32_t wx = 16 * chunk->x + col, wy = 16 * chunk->y + row;
      // Older versions get a plain flag byte, 0 where it was 0xFF and FLAG_LIT otherwise. The
      // other three bytes stay, and no water is queued.
      if (version < 42) {
        const int32_t nf = f == 0xFF ? 0 : FLAG_LIT;
        const int32_t now = static_cast<int32_t>((static_cast<uint32_t>(c) & ~0xFF0000u) |
                                                 (static_cast<uint32_t>(nf) << 16));
        if (now != c) {
          auto& cells = chunk->tiles->items();
          if (cells.size() < static_cast<size_t>(tiles::Chunk::CELLS)) cells.resize(tiles::Chunk::CELLS);
          cells[static_cast<size_t>(n)] = now;
        }
        continue;
      }
      if (f & FLAG_WATER) {
        waterWriteFlags(wx, wy, f | FLAG_TRUE_WATER);
        // Water with more water below and on both sides has nowhere to go, so it isn't queued.
        if (!(isWater(wx, wy + 1) && isWater(wx - 1, wy) && isWater(wx + 1, wy))) addToOpen(wx, wy, true);
        continue;
      }
      if (((c >> 24) & 0xFF) == 0 || (c & 0xFF) != 0) continue;
      // This cell can take water, so open water beside or above it is woken. The cell below is
      // left out because flood moves nothing upward.
      if (isOpenWater(wx - 1, wy)) addToOpen(wx - 1, wy);
      if (isOpenWater(wx + 1, wy)) addToOpen(wx + 1, wy);
      if (isOpenWater(wx, wy - 1)) addToOpen(wx, wy - 1);
    }
}

// Gives -1 where a front tile fills the cell, 0 without water directly below or without a fishing
// entry, and 1 when the area's definition or the default supplies one.
int32_t Area::isFishable(int32_t x, int32_t y) {
  if (waterHasFront(x, y)) return -1;
  if (!isWater(x, y + 1)) return 0;
  rt::Ref<orvexfl::IXml> def = Generate::get(id);
  static const rt::String fishing("fishing");
  if (def && orvex::common::iteratorHasNext(def->elementsNamed(fishing))) return 1;
  return effects::Fishing::hasDefault() ? 1 : 0;
}

}  // namespace mining::world
