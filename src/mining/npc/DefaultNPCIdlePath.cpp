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
// The searches run on a private node pool and a typed heap instead of
// `common.Node` objects and `Heap`: the order of expansion is the one the
// reflected `insertNode` and `toSelf` give on a `Heap` (HeapOf hands out
// elements in exactly Heap's order), and only the found chain becomes nodes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Heap.hpp"
#include "orvex/common/HeapOf.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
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

// An open-addressing set of cell keys (linear probing, power-of-two table,
// cleared by generation so a search does not wipe the table).
class CellSet {
 public:
  void clear() {
    if (++stamp_ == 0) {
      std::fill(stamps_.begin(), stamps_.end(), 0u);
      stamp_ = 1;
    }
    count_ = 0;
  }
  // Inserts k; false when it was there already.
  bool insert(uint32_t k) {
    if ((count_ + 1) * 2 > keys_.size()) grow();
    for (size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
      if (stamps_[i] != stamp_) {
        stamps_[i] = stamp_;
        keys_[i] = k;
        ++count_;
        return true;
      }
      if (keys_[i] == k) return false;
    }
  }
  bool contains(uint32_t k) const {
    if (keys_.empty()) return false;
    for (size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
      if (stamps_[i] != stamp_) return false;
      if (keys_[i] == k) return true;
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
    std::vector<uint32_t> oldKeys;
    std::vector<uint32_t> oldStamps;
    oldKeys.swap(keys_);
    oldStamps.swap(stamps_);
    const size_t n = oldKeys.empty() ? 4096 : oldKeys.size() * 2;
    keys_.assign(n, 0);
    stamps_.assign(n, 0);
    mask_ = n - 1;
    const uint32_t live = stamp_;
    stamp_ = 1;
    count_ = 0;
    for (size_t i = 0; i < oldKeys.size(); ++i)
      if (oldStamps[i] == live) insert(oldKeys[i]);
  }
  std::vector<uint32_t> keys_;
  std::vector<uint32_t> stamps_;
  size_t mask_ = 0;
  size_t count_ = 0;
  uint32_t stamp_ = 1;
};

// One search node of the pool: the cell, the index of the node it was
// reached from (-1 for the root), its cost so far and its heap order value.
struct PoolNode {
  int32_t x;
  int32_t y;
  int32_t parent;
  int32_t depth;
  int32_t order;
};

// What one search needs, kept between searches so that they allocate
// nothing once warm. A search that starts while another runs (a hook that
// searches again) gets a scratch of its own.
struct Scratch {
  std::vector<PoolNode> pool;
  std::vector<int32_t> heap;
  CellSet visited;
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
    s_.heap.clear();
    s_.visited.clear();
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
struct Ground {
  DefaultNPCIdle& job;
  NPC& npc;
  Area& area;
  int32_t w;
  int32_t nx;
  int32_t ny;
  bool still;
  std::vector<int32_t>* costs;  // dig cost per palette index (-2: not asked yet), or null

  Ground(DefaultNPCIdle& j, NPC& n, Area& a, std::vector<int32_t>* c = nullptr)
      : job(j), npc(n), area(a), w(a.getLoop()), still(n.speed == 0), costs(c) {
    nx = foldOnce(tileOf(n.xPos), w);
    ny = tileOf(n.yTile);
  }

  int32_t fold(int32_t x) const { return foldOnce(x, w); }

  // The job's `canEnter` for a folded cell.
  bool enter(int32_t x, int32_t y) const { return still ? (x == nx && y == ny) : npc.canEnterTile(x, y); }

  // Water in the cell's flag byte, or open water at or below the water
  // level (no front and no back tile).
  bool wet(int32_t x, int32_t y) const {
    const int32_t cell = area.cellAt(foldOnce(x, w), y);
    if (((cell >> 16) & kWaterBit) != 0) return true;
    return y >= area.waterLevel && frontOf(cell) == -1 && backOf(cell) == -1;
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
    const int32_t front = frontOf(area.cellAt(x, y));
    if (front == -1) return 1;
    if (job.minePower < 1 || mineCost(front) >= job.minePower) return 0;
    if (wet(x - 1, y) || wet(x + 1, y) || wet(x, y - 1)) return 0;
    return 1 + kDugStepExtra;
  }

  // The path search's order value: cost so far plus the distance to the NPC.
  int32_t order(int32_t x, int32_t y, int32_t depth) const {
    return depth + DefaultNPCIdle::adjustLoop(std::abs(x - nx), w) + std::abs(y - ny);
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
  std::vector<PoolNode>& pool = s->pool;
  std::vector<int32_t>& heap = s->heap;
  auto less = [&pool](int32_t i, int32_t j) {
    return pool[static_cast<size_t>(i)].order < pool[static_cast<size_t>(j)].order;
  };
  auto add = [&](int32_t cx, int32_t cy, int32_t from, int32_t depth) {
    pool.push_back({cx, cy, from, depth, g.order(cx, cy, depth)});
    orvex::common::detail::heapInsert(heap, static_cast<int32_t>(pool.size() - 1), less);
  };
  auto expand = [&](int32_t cx, int32_t cy, int32_t from) {
    const int32_t fx = g.fold(cx);
    const int32_t cost = g.step(fx, cy);
    if (cost != 0) add(fx, cy, from, pool[static_cast<size_t>(from)].depth + cost);
  };
  add(gx, y, -1, 0);
  while (!heap.empty()) {
    const int32_t i = orvex::common::detail::heapRemove(heap, less);
    const PoolNode p = pool[static_cast<size_t>(i)];
    if (!s->visited.insert(cellKey(p.x, p.y))) continue;
    if (p.depth > kMaxPathDepth) break;
    if (p.x == g.nx && p.y == g.ny) {
      lastPathfind = nullptr;
      path = chainFrom(pool, i);
      return true;
    }
    expand(p.x + 1, p.y, i);
    expand(p.x - 1, p.y, i);
    expand(p.x, p.y + 1, i);
    expand(p.x, p.y - 1, i);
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
    const int32_t front = frontOf(a->cellAt(x, y));
    if (front == -1) {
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
  std::vector<PoolNode>& pool = s->pool;
  std::vector<int32_t>& heap = s->heap;
  auto less = [&pool](int32_t i, int32_t j) {
    return pool[static_cast<size_t>(i)].depth < pool[static_cast<size_t>(j)].depth;
  };
  auto add = [&](int32_t cx, int32_t cy, int32_t from, int32_t depth) {
    pool.push_back({cx, cy, from, depth, depth});
    orvex::common::detail::heapInsert(heap, static_cast<int32_t>(pool.size() - 1), less);
  };
  auto expand = [&](int32_t cx, int32_t cy, int32_t from) {
    const int32_t fx = g.fold(cx);
    const int32_t cost = g.step(fx, cy);
    if (cost != 0) add(fx, cy, from, pool[static_cast<size_t>(from)].depth + cost);
  };
  add(g.nx, g.ny, -1, 0);
  while (!heap.empty()) {
    const int32_t i = orvex::common::detail::heapRemove(heap, less);
    const PoolNode p = pool[static_cast<size_t>(i)];
    if (!s->visited.insert(cellKey(p.x, p.y))) continue;
    if (p.depth > kMaxWaterDepth) break;
    if (g.wet(p.x + 1, p.y + 1) || g.wet(p.x - 1, p.y + 1)) return reversedChainFrom(pool, i);
    expand(p.x + 1, p.y, i);
    expand(p.x - 1, p.y, i);
    // Downwards only above row 0.
    if (p.y < 0) expand(p.x, p.y + 1, i);
    expand(p.x, p.y - 1, i);
  }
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
