// DefaultNPCIdle, path finding and following: the backwards A* search from a
// goal to the NPC, the walk and dig along a path one tile at a time, the
// forced one-tile move, and the two water searches.
//
// The search works on tile cells of the NPC's area, read without creating
// chunks (a cell of a missing chunk is empty). In a looping area every cell
// the search touches is folded into the columns 0 .. loop - 1, the goal and
// the NPC's own tile included, so a path crosses the seam like any other
// column and the goal of a search may be given on either side of it.
//
// The searches run on a private node pool and an open list of buckets
// instead of `common.Node` objects in a `Heap`, and only the found chain
// becomes nodes. They expand cells in the order of `toSelf` (the path
// search) and of `Node.lessThan` (the water search), so they find what a
// search over a `Heap` with the reflected `insertNode` finds: a cheapest
// path, within the same depth bounds. Where several are equally cheap they
// settle it their own way (see `search`), not by the heap's incidental
// order of equal nodes; that keeps a search in open ground from fanning out
// over every cell as good as the next.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Heap.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "tiles/Chunk.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileMap.hpp"

namespace mining::npc {

namespace {

using orvex::common::Node;
using world::Area;

constexpr int32_t kTile = 16;
constexpr int32_t kMaxPathDepth = 500;
constexpr int32_t kMaxWaterDepth = 150;
constexpr int32_t kDugStepExtra = 5;  // a dug step costs 6 against 1 for a walked step
constexpr int32_t kNoWaterLevel = 2147483647;
constexpr int32_t kWaterBit = 4;

const rt::Atom& moveToAtom() {
  static const rt::Atom a("move_to");
  return a;
}
const rt::Atom& forceMoveToAtom() {
  static const rt::Atom a("force_move_to");
  return a;
}
const rt::Atom& setTileAtom() {
  static const rt::Atom a(Area::SET_TILE);
  return a;
}

// Tiles from pixels: the nearest tile.
int32_t tileOf(int32_t pixels) { return static_cast<int32_t>(std::floor(pixels / 16.0 + 0.5)); }

// A column brought once into [0, w) (the neighbours of folded cells).
int32_t foldOnce(int32_t x, int32_t w) {
  if (w <= 0) return x;
  if (x < 0) return x + w;
  if (x >= w) return x - w;
  return x;
}
// A column brought into [0, w) however far past the seam it lies.
int32_t foldFully(int32_t x, int32_t w) {
  if (w <= 0) return x;
  x %= w;
  return x < 0 ? x + w : x;
}

int32_t frontOf(int32_t cell) { return tiles::TileMap::layerValue(cell, 0); }
int32_t backOf(int32_t cell) { return tiles::TileMap::layerValue(cell, 3); }

// The key of a visited cell.
uint32_t cellKey(int32_t x, int32_t y) {
  return static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 32768u + 0x20004000u;
}

// What one search knows of the cells it met, by cell key: whether it
// expanded the cell (visited) and what stepping onto it costs, asked once
// per cell however many neighbours lead to it. An open-addressing table
// (linear probing, power-of-two size) cleared by generation, so that a
// search does not wipe it.
class CellTable {
 public:
  static constexpr uint8_t kVisited = 1;
  static constexpr uint8_t kCostKnown = 2;
  static constexpr uint8_t kQueued = 4;

  struct Entry {
    uint32_t key;
    uint32_t stamp;
    int32_t best;  // the least cost it was put into the open list with
    uint8_t state;
    uint8_t cost;
  };

  void clear() {
    if (++stamp_ == 0) {
      for (Entry& e : entries_) e.stamp = 0;
      stamp_ = 1;
    }
    count_ = 0;
  }
  // The entry of the key, made (knowing nothing) when absent.
  Entry& at(uint32_t k) {
    if ((count_ + 1) * 2 > entries_.size()) grow();
    for (size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
      Entry& e = entries_[i];
      if (e.stamp != stamp_) {
        e = Entry{k, stamp_, 0, 0, 0};
        ++count_;
        return e;
      }
      if (e.key == k) return e;
    }
  }

 private:
  static size_t hash(uint32_t k) {
    k ^= k >> 16;
    k *= 0x7FEB352Du;
    k ^= k >> 15;
    return k;
  }
  void grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    const size_t n = old.empty() ? 4096 : old.size() * 2;
    entries_.assign(n, Entry{0, 0, 0, 0, 0});
    mask_ = n - 1;
    const uint32_t live = stamp_;
    stamp_ = 1;
    count_ = 0;
    for (const Entry& e : old)
      if (e.stamp == live) at(e.key) = Entry{e.key, stamp_, e.best, e.state, e.cost};
  }
  std::vector<Entry> entries_;
  size_t mask_ = 0;
  size_t count_ = 0;
  uint32_t stamp_ = 1;
};

// One search node of the pool: the cell, the index of the node it was
// reached from (-1 for the root) and its cost so far.
struct PoolNode {
  int32_t x;
  int32_t y;
  int32_t parent;
  int32_t depth;
};

// The open list of a search: pool indices by their order value, which never
// falls below the value last taken out (the order values of a search grow
// along every path). One bucket per value from the first one on; a bucket is
// taken from its back (the node put in last, the one furthest along) or, for
// a search in rings, from its front.
class BucketQueue {
 public:
  void reset(int64_t base, bool fromBack) {
    for (size_t i = 0; i < used_; ++i) buckets_[i].clear();
    used_ = 0;
    heads_.clear();
    base_ = base;
    low_ = 0;
    size_ = 0;
    fromBack_ = fromBack;
  }
  bool empty() const { return size_ == 0; }
  void push(int64_t order, int32_t index) {
    // Order values stay within a few times the search's depth bound of the
    // first one; the cap only keeps a broken order from taking memory.
    const int64_t rel = std::clamp<int64_t>(order - base_, low_, kMaxBuckets);
    const size_t b = static_cast<size_t>(rel);
    if (b >= buckets_.size()) buckets_.resize(b + 1);
    if (b >= used_) used_ = b + 1;
    if (b >= heads_.size()) heads_.resize(b + 1, 0);
    buckets_[b].push_back(index);
    ++size_;
  }
  int32_t pop() {
    while (true) {
      std::vector<int32_t>& q = buckets_[static_cast<size_t>(low_)];
      size_t& head = heads_[static_cast<size_t>(low_)];
      if (head < q.size()) {
        --size_;
        if (fromBack_) {
          const int32_t i = q.back();
          q.pop_back();
          return i;
        }
        return q[head++];
      }
      ++low_;
    }
  }

 private:
  static constexpr int64_t kMaxBuckets = 1 << 16;
  std::vector<std::vector<int32_t>> buckets_;
  std::vector<size_t> heads_;
  size_t used_ = 0;
  int64_t base_ = 0;
  int32_t low_ = 0;
  size_t size_ = 0;
  bool fromBack_ = true;
};

// What one search needs, kept between searches so that they allocate
// nothing once warm. A search that starts while another runs (a hook that
// searches again) gets a scratch of its own.
struct Scratch {
  std::vector<PoolNode> pool;
  BucketQueue open;
  CellTable cells;
  std::vector<int32_t> costs;  // dig cost per palette index, -2 unknown
  bool busy = false;
};

Scratch& sharedScratch() {
  static Scratch s;
  return s;
}

class ScratchUse {
 public:
  ScratchUse() : s_(sharedScratch().busy ? own_ : sharedScratch()) {
    s_.busy = true;
    s_.pool.clear();
    s_.cells.clear();
    s_.costs.clear();
  }
  ~ScratchUse() { s_.busy = false; }
  Scratch& operator*() { return s_; }
  Scratch* operator->() { return &s_; }

 private:
  Scratch own_;
  Scratch& s_;
};

}  // namespace

// ---- the ground one search stands on ----

namespace {

// The rules a search applies, fixed when it starts: the NPC, its area, the
// loop width, the NPC's own tile (folded) and whether it may leave it.
//
// Where the NPC may stand is the NPC's `canEnterTile`. For a plain NPC (no
// subclass that could replace it) the search applies that same rule itself,
// with the definition's flags read once instead of once a cell: a search
// asks it for every cell it meets, tens of thousands of times when a goal
// is out of reach. The rule (NPC and world object):
// - "underwaterOnly" "true": exactly the area's water cells;
// - otherwise a cell marked closed to NPCs is refused, open water (at or
//   below the water level, no front and no back tile) and cells holding
//   water need "underwater" "true", "flying" "true" goes anywhere else, and
//   any other cell needs ground below: a front or a back tile.
// The tests hold this against NPC::canEnterTile cell by cell.
struct Ground {
  DefaultNPCIdle& job;
  NPC& npc;
  Area& area;
  int32_t w;
  int32_t nx;
  int32_t ny;
  bool still;
  std::vector<int32_t>* costs;  // dig cost per palette index (-2: not asked yet), or null
  bool ownRule;                 // the NPC's rule is applied here (a plain NPC)
  bool underwaterOnly = false;
  bool underwater = false;
  bool flying = false;

  // The chunks read last, by the low bits of their chunk column and row: a
  // search reads its cells a few at a time around one spot.
  struct ChunkSlot {
    int32_t cx = 0;
    int32_t cy = 0;
    const tiles::Chunk* chunk = nullptr;
    bool set = false;
  };
  mutable ChunkSlot chunks[4];
  // Whether a palette index names a registered tile (-1: not asked yet).
  mutable std::vector<int8_t> present;

  // The raw cell, 0 where no chunk is (none is made).
  int32_t cell(int32_t x, int32_t y) const {
    const int32_t cx = x >> 4, cy = y >> 4;
    ChunkSlot& slot = chunks[(cx & 1) | ((cy & 1) << 1)];
    if (!slot.set || slot.cx != cx || slot.cy != cy) slot = ChunkSlot{cx, cy, area.floor->findChunk(cx, cy), true};
    return slot.chunk ? slot.chunk->cell((x & 15) + ((y & 15) << 4)) : 0;
  }
  // Whether the cell holds a registered tile on the layer (the tile lookup
  // of the world objects' ground test).
  bool hasTile(int32_t cellValue, int32_t layer) const {
    const int32_t index = tiles::TileMap::layerValue(cellValue, layer);
    if (index < 0) return false;
    if (static_cast<size_t>(index) >= present.size()) present.resize(static_cast<size_t>(index) + 1, -1);
    int8_t& p = present[static_cast<size_t>(index)];
    if (p < 0) p = area.tile_index && area.tile_index->find(index) ? 1 : 0;
    return p == 1;
  }

  Ground(DefaultNPCIdle& j, NPC& n, Area& a, std::vector<int32_t>* c = nullptr)
      : job(j), npc(n), area(a), w(a.getLoop()), still(n.speed == 0), costs(c),
        ownRule(n.__class() == &NPC::__staticClass()) {
    nx = foldOnce(tileOf(n.xPos), w);
    ny = tileOf(n.yTile);
    if (ownRule && n.info && n.info->xml) {
      static const rt::String kUnderwaterOnly("underwaterOnly"), kUnderwater("underwater"), kFlying("flying"),
          kTrue("true");
      underwaterOnly = n.info->xml->get(kUnderwaterOnly) == kTrue;
      underwater = n.info->xml->get(kUnderwater) == kTrue;
      flying = n.info->xml->get(kFlying) == kTrue;
    }
  }

  // NPC::canEnterTile.
  bool enterTile(int32_t x, int32_t y) const {
    if (!ownRule) return npc.canEnterTile(x, y);
    const int32_t c = cell(x, y);
    const bool open = y >= area.waterLevel && frontOf(c) == -1 && backOf(c) == -1;
    const bool water = ((c >> 16) & kWaterBit) != 0;
    if (underwaterOnly) return open || water;
    if ((((c >> 16) & 0xFF) & Area::FLAG_BLOCK_NPC) != 0) return false;
    if (open || water) return underwater;
    if (flying) return true;
    const int32_t below = cell(x, y + 1);
    return hasTile(below, 0) || hasTile(below, 3);
  }

  int32_t fold(int32_t x) const { return foldOnce(x, w); }

  // The job's `canEnter` for a folded cell.
  bool enter(int32_t x, int32_t y) const { return still ? (x == nx && y == ny) : enterTile(x, y); }

  // Water in the cell's flag byte, or open water at or below the water
  // level (no front and no back tile).
  bool wet(int32_t x, int32_t y) const {
    const int32_t c = cell(foldOnce(x, w), y);
    if (((c >> 16) & kWaterBit) != 0) return true;
    return y >= area.waterLevel && frontOf(c) == -1 && backOf(c) == -1;
  }

  int32_t mineCost(int32_t index) const {
    if (!costs) return Area::getMineCost(rt::Ref<tiles::Tile>(area.tile_index->find(index)), true);
    if (static_cast<size_t>(index) >= costs->size()) costs->resize(static_cast<size_t>(index) + 1, -2);
    int32_t& c = (*costs)[static_cast<size_t>(index)];
    if (c == -2) c = Area::getMineCost(rt::Ref<tiles::Tile>(area.tile_index->find(index)), true);
    return c;
  }

  // What stepping onto the folded cell (x, y) costs: 0 when the NPC may not
  // go there, 1 for a walked step, 6 for a dug one. A dig must be within the
  // NPC's power and must not open the way to water beside or above the tile.
  int32_t step(int32_t x, int32_t y) const {
    if (!enter(x, y)) return 0;
    const int32_t c = cell(x, y);
    // A palette index that names no registered tile is no tile: the cell
    // is walked, as the world reads it.
    if (!hasTile(c, 0)) return 1;
    const int32_t front = frontOf(c);
    if (job.minePower < 1 || mineCost(front) >= job.minePower) return 0;
    if (wet(x - 1, y) || wet(x + 1, y) || wet(x, y - 1)) return 0;
    return 1 + kDugStepExtra;
  }

  // The path search's order value: cost so far plus the distance to the NPC.
  // In 64 bits: a goal a script names may lie anywhere.
  int64_t order(int32_t x, int32_t y, int32_t depth) const {
    const int64_t dx = std::llabs(static_cast<int64_t>(x) - nx);
    const int64_t across = (w > 0 && dx > w / 2) ? std::llabs(dx - w) : dx;
    return depth + across + std::llabs(static_cast<int64_t>(y) - ny);
  }
};

// The pool node chain from `i` back to the search's root as path points,
// each pointing at the one it was reached from (the search's own order).
rt::Ref<Node> chainFrom(const std::vector<PoolNode>& pool, int32_t i) {
  std::vector<int32_t> chain;
  for (int32_t k = i; k != -1; k = pool[static_cast<size_t>(k)].parent) chain.push_back(k);
  rt::Ref<Node> head;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const PoolNode& p = pool[static_cast<size_t>(*it)];
    auto n = rt::make<Node>(p.x, p.y, head);
    n->depth = p.depth;
    head = std::move(n);
  }
  return head;
}

// The same chain in the opposite order: it starts at the root and ends at
// `i`, whose point has depth 0; every point's depth is its distance from it.
rt::Ref<Node> reversedChainFrom(const std::vector<PoolNode>& pool, int32_t i) {
  rt::Ref<Node> r;
  for (int32_t k = i; k != -1; k = pool[static_cast<size_t>(k)].parent) {
    const PoolNode& p = pool[static_cast<size_t>(k)];
    r = rt::make<Node>(p.x, p.y, r);
  }
  return r;
}

// The search both kinds share, from the root cell (depth 0): a cell is
// expanded the first time it comes out of the open list, with the least
// order value: its distance-ordered value when `byDistance` (cost so far
// plus the distance to the NPC, as `toSelf` orders nodes), else its cost so
// far (as `Node.lessThan` does). Among nodes of one value the path search
// takes the one put in last, the water search the one put in first. A cell
// is put into the list only when that is cheaper than every earlier way to
// it. The result is the pool index of the first node `goal` accepts, or -1
// when the list runs dry or a node deeper than maxDepth comes out. The
// neighbours are tried right, left, down (only above row 0 for a water
// search: `byDistance` false), then up, each folded at the seam.
template <class Goal>
int32_t search(Scratch& s, const Ground& g, int32_t rootX, int32_t rootY, int32_t maxDepth, bool byDistance,
               Goal&& goal) {
  std::vector<PoolNode>& pool = s.pool;
  BucketQueue& open = s.open;
  auto orderOf = [&](int32_t cx, int32_t cy, int32_t depth) -> int64_t {
    return byDistance ? g.order(cx, cy, depth) : depth;
  };
  open.reset(orderOf(rootX, rootY, 0), byDistance);
  auto add = [&](int32_t cx, int32_t cy, int32_t from, int32_t depth) {
    const int64_t order = orderOf(cx, cy, depth);
    pool.push_back({cx, cy, from, depth});
    open.push(order, static_cast<int32_t>(pool.size() - 1));
  };
  auto expand = [&](int32_t cx, int32_t cy, int32_t from) {
    const int32_t fx = g.fold(cx);
    CellTable::Entry& e = s.cells.at(cellKey(fx, cy));
    if (e.state & CellTable::kVisited) return;
    if (!(e.state & CellTable::kCostKnown)) {
      e.cost = static_cast<uint8_t>(g.step(fx, cy));
      e.state |= CellTable::kCostKnown;
    }
    if (e.cost == 0) return;
    const int32_t depth = pool[static_cast<size_t>(from)].depth + e.cost;
    if ((e.state & CellTable::kQueued) && e.best <= depth) return;
    e.state |= CellTable::kQueued;
    e.best = depth;
    add(fx, cy, from, depth);
  };
  add(rootX, rootY, -1, 0);
  while (!open.empty()) {
    const int32_t i = open.pop();
    const PoolNode p = pool[static_cast<size_t>(i)];
    CellTable::Entry& e = s.cells.at(cellKey(p.x, p.y));
    if (e.state & CellTable::kVisited) continue;
    e.state |= CellTable::kVisited;
    if (p.depth > maxDepth) return -1;
    if (goal(p)) return i;
    expand(p.x + 1, p.y, i);
    expand(p.x - 1, p.y, i);
    if (byDistance || p.y < 0) expand(p.x, p.y + 1, i);
    expand(p.x, p.y - 1, i);
  }
  return -1;
}

}  // namespace

// ---- small members ----

int32_t DefaultNPCIdle::adjustLoop(int32_t d, int32_t w) {
  if (w > 0 && d > w / 2) return std::abs(d - w);
  return d;
}

bool DefaultNPCIdle::hasPath() { return path != nullptr; }

void DefaultNPCIdle::setPath(const rt::Ref<Node>& point) { path = point; }

bool DefaultNPCIdle::canEnter(int32_t x, int32_t y) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<Area> a = n ? n->getArea() : nullptr;
  if (!a) return false;
  const Ground g(*this, *n, *a);
  return g.enter(g.fold(x), y);
}

bool DefaultNPCIdle::canMine(const rt::Ref<tiles::Tile>& tile) {
  return minePower >= 1 && Area::getMineCost(tile, true) < minePower;
}

bool DefaultNPCIdle::toSelf(const rt::Ref<Node>& a, const rt::Ref<Node>& b) {
  if (!a || !b) rt::throwNullReference();
  rt::Ref<NPC> n = getNPC();
  if (!n) rt::throwNullReference();
  const int32_t w = npcLoop();
  const int32_t nx = foldOnce(tileOf(n->xPos), w), ny = tileOf(n->yTile);
  auto f = [&](const Node& p) { return p.depth + adjustLoop(std::abs(p.x - nx), w) + std::abs(p.y - ny); };
  return f(*a) < f(*b);
}

void DefaultNPCIdle::insertNode(const rt::Ref<orvex::common::Heap>& heap, int32_t x, int32_t y,
                                const rt::Ref<Node>& from) {
  if (!heap) rt::throwNullReference();
  rt::Ref<NPC> n = getNPC();
  rt::Ref<Area> a = n ? n->getArea() : nullptr;
  if (!a) return;
  const Ground g(*this, *n, *a);
  const int32_t fx = g.fold(x);
  const int32_t cost = g.step(fx, y);
  if (cost == 0) return;
  auto node = rt::make<Node>(fx, y, from);
  node->depth += cost - 1;
  heap->insert(rt::Dynamic(std::move(node)));
}

std::function<int32_t(int32_t, int32_t)> DefaultNPCIdle::stepRule() {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<Area> a = n ? n->getArea() : nullptr;
  if (!a) return {};
  struct Rule {
    rt::Ref<DefaultNPCIdle> job;
    rt::Ref<NPC> npc;
    rt::Ref<Area> area;
    std::vector<int32_t> costs;
    std::optional<Ground> ground;
  };
  auto rule = std::make_shared<Rule>();
  rule->job = rt::Ref<DefaultNPCIdle>(this);
  rule->npc = n;
  rule->area = a;
  rule->ground.emplace(*this, *n, *a, &rule->costs);
  return [rule](int32_t x, int32_t y) {
    const Ground& g = *rule->ground;
    return g.step(g.fold(x), y);
  };
}

rt::Ref<Node> DefaultNPCIdle::reverse(const rt::Ref<Node>& node) {
  if (!node) rt::throwNullReference();
  auto r = rt::make<Node>(node->x, node->y);
  for (Node* p = node->parent.get(); p; p = p->parent.get()) r = rt::make<Node>(p->x, p->y, r);
  return r;
}

// ---- the path search ----

bool DefaultNPCIdle::pathfind(int32_t x, int32_t y) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<Area> a = n ? n->getArea() : nullptr;
  if (!a) {
    path = nullptr;
    return false;
  }
  ScratchUse s;
  const Ground g(*this, *n, *a, &s->costs);
  // The goal wraps at the seam like every node of the search.
  const int32_t gx = foldFully(x, g.w);
  if (lastPathfind && lastPathfind->x == gx && lastPathfind->y == y) {
    path = nullptr;
    return false;
  }
  const int32_t found = search(*s, g, gx, y, kMaxPathDepth, true,
                               [&g](const PoolNode& p) { return p.x == g.nx && p.y == g.ny; });
  if (found != -1) {
    lastPathfind = nullptr;
    path = chainFrom(s->pool, found);
    return true;
  }
  lastPathfind = rt::make<orvex::display::IPoint2D>(gx, y);
  path = nullptr;
  return false;
}

bool DefaultNPCIdle::pathfindToStructure(const rt::Ref<structure::Structure>& s) {
  if (!s) return false;
  rt::Ref<platform::geom::Rectangle> r = s->getInnerBounds(true);
  if (!r) return false;
  const int32_t gx = static_cast<int32_t>(std::floor((r->x + r->width / 2) / kTile));
  return pathfind(gx, tileOf(s->yPos));
}

// ---- walking ----

namespace {

// What brings the renderer back to its idle step when a walk ends: while a
// window pauses the single-player world, the step that counts windows;
// otherwise the one that ignores them.
rt::Ref<rt::Function> walkDone(NPCRenderer* r) {
  if (Main::isPaused()) return rt::fn([weak = rt::WeakRef<NPCRenderer>(rt::Ref<NPCRenderer>(r))]() {
      if (rt::Ref<NPCRenderer> x = weak.lock()) x->playIdle();
    });
  return rt::self(r, &NPCRenderer::playIdlePaused);
}

}  // namespace

bool DefaultNPCIdle::moveTo(const rt::Ref<NPCRenderer>& renderer, const rt::Ref<Node>& point, bool send) {
  rt::Ref<NPC> n = getNPC();
  if (!n || !point) {
    path = nullptr;
    return true;
  }
  if (send) n->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(moveToAtom(), rt::Dynamic(point)));
  rt::Ref<Area> a = n->getArea();
  if (!a || !renderer) {
    path = nullptr;
    return true;
  }
  const Ground g(*this, *n, *a);
  const int32_t x = g.fold(point->x), y = point->y;
  if (g.enter(x, y)) {
    const int32_t c = g.cell(x, y);
    const int32_t front = frontOf(c);
    if (!g.hasTile(c, 0)) {
      renderer->moveTo(x * kTile, y * kTile, walkDone(renderer.get()));
      path = point;
      return false;
    }
    if (minePower > 0 && g.mineCost(front) < minePower) {
      mine = point;
      // Face the tile the short way round a looping area.
      int32_t dx = x - g.nx;
      if (g.w > 0) {
        if (dx > g.w / 2.0) dx -= g.w;
        else if (dx < -g.w / 2.0) dx += g.w;
      }
      if (dx != 0) {
        const double sy = renderer->get_scaleY();
        renderer->set_scaleX(dx > 0 ? -sy : sy);
        n->onFlip();
      }
      static const rt::String kMine("mine");
      n->playLoop(kMine);
      beginHandleFrame();
      return false;
    }
  }
  path = nullptr;
  return true;
}

void DefaultNPCIdle::setTile(const rt::Ref<NPCRenderer>& renderer, int32_t x, int32_t y) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return;
  {
    orvexfl::transition::ActionKeyScope replicated(true);
    n->dispatchEvent(
        rt::make<orvexfl::events::ObjectEvent>(forceMoveToAtom(), rt::Dynamic(rt::make<Node>(x, y))));
  }
  if (renderer) renderer->moveTo(x * kTile, y * kTile, walkDone(renderer.get()));
}

// ---- water ----

rt::Ref<Node> DefaultNPCIdle::findWater() {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<Area> a = n ? n->getArea() : nullptr;
  if (!a || a->waterLevel == kNoWaterLevel) return nullptr;
  Ground g(*this, *n, *a);
  const WaterMiss key{a.get(), g.nx, g.ny, a->waterLevel, minePower, g.still, Registry::changes()};
  if (waterWatch_.active() && waterMiss_ == key) return nullptr;
  ScratchUse s;
  g.costs = &s->costs;
  const int32_t found = search(*s, g, g.nx, g.ny, kMaxWaterDepth, false, [&g](const PoolNode& p) {
    return g.wet(p.x + 1, p.y + 1) || g.wet(p.x - 1, p.y + 1);
  });
  if (found != -1) return reversedChainFrom(s->pool, found);
  // Nothing to find: the same question gets the same answer until a tile
  // of the area changes.
  waterMiss_ = key;
  waterWatch_ = rt::Subscription(a, setTileAtom(), rt::self(this, &DefaultNPCIdle::forgetWaterMiss));
  return nullptr;
}

void DefaultNPCIdle::forgetWaterMiss(const rt::Ref<rt::Event>&) { waterWatch_.clear(); }

bool DefaultNPCIdle::faceWater(const rt::Ref<NPCRenderer>& renderer) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<Area> a = n ? n->getArea() : nullptr;
  if (!a || !renderer) return false;
  const Ground g(*this, *n, *a);
  const double sy = renderer->get_scaleY();
  if (n->canEnterTile(g.fold(g.nx + 1), g.ny) && g.wet(g.nx + 1, g.ny + 1)) {
    renderer->set_scaleX(-sy);
    n->onFlip();
    return true;
  }
  if (n->canEnterTile(g.fold(g.nx - 1), g.ny) && g.wet(g.nx - 1, g.ny + 1)) {
    renderer->set_scaleX(sy);
    n->onFlip();
    return true;
  }
  return false;
}

int32_t DefaultNPCIdle::npcLoop() const {
  rt::Ref<Area> a = npcArea();
  return a ? a->getLoop() : 0;
}

}  // namespace mining::npc
