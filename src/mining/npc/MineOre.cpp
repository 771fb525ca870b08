#include "mining/npc/MineOre.hpp"

#include <cmath>
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvex/common/HeapOf.hpp"

#include "mining/Registry.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/world/Area.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "runtime/Math.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

namespace {
const rt::String kLoot("loot");

// Whether the cell holds a front tile over an ore that is an item.
bool isOreCell(world::Area& area, int32_t x, int32_t y, int32_t cell) {
  if ((cell & 0xFF) == 0 || ((cell >> 8) & 0xFF) == 0) return false;
  tiles::Tile* ore = area.tileAt(x, y, world::Area::ORE_LAYER);
  return ore && item::ItemInfo::exists(ore->id);
}

double mineOreDrawUniform() { return MineOre::random ? MineOre::random->call({}).toFloat() : rt::Math::random(); }

struct CellHash {
  size_t operator()(int64_t k) const noexcept { return std::hash<int64_t>()(k); }
};
}  // namespace

rt::Ref<rt::Function> MineOre::random;
int32_t MineOre::searches = 0;

MineOre::MineOre(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {
  frames = 0;
  item = nullptr;
  if (xml && xml->xml) loot = rt::make<LootHandler>(rt::Dynamic(xml->elementsNamed(kLoot)));
  collectFrames = awayInterval(120);
  if (minePower == 0) minePower = 1;
}

rt::Ref<item::ItemInfo> MineOre::getOre() {
  if (!loot) return nullptr;
  rt::Ref<item::ItemXmlCt> entry = loot->getLoot();
  return entry ? entry->item : nullptr;
}

void MineOre::forget(const rt::Ref<rt::Event>&) {
  kept_.valid = false;
  kept_.ore = -1;
  kept_.far.clear();
  kept_.steps.clear();
}

rt::Ref<orvex::common::Node> MineOre::pathTo(int32_t index) const {
  using orvex::common::Node;
  // The chain from the start: the cell at `index` last.
  const std::vector<KeptSearch::Step>& steps = kept_.steps;
  const KeptSearch::Step* s = &steps[static_cast<size_t>(index)];
  auto path = rt::make<Node>(s->x, s->y);
  while (s->from >= 0) {
    s = &steps[static_cast<size_t>(s->from)];
    path = rt::make<Node>(s->x, s->y, std::move(path));
  }
  return path;
}

namespace {

// What a search knows of the cells around its start: whether a cell was
// expanded, and what stepping into it costs (the job base's neighbour rule
// depends on the cell alone, so it is asked once per cell). A cell at a path
// cost of at most 100 lies within 100 steps of the start (each step costs at
// least 1), so a grid of that reach holds every cell expanded and all their
// neighbours; anything else is kept in a map to be safe.
class Cells {
 public:
  static constexpr int8_t kUnknown = -1;
  Cells(int32_t x, int32_t y, int32_t loop) : x0_(x), y0_(y), loop_(loop), cells_(kSide * kSide) {}
  struct Cell {
    bool visited = false;
    int8_t cost = kUnknown;  // 0: refused
  };
  Cell& at(int32_t x, int32_t y) {
    const int64_t i = index(x, y);
    return i >= 0 ? cells_[static_cast<size_t>(i)] : rest_[key(x, y)];
  }

 private:
  static constexpr int32_t kReach = MineOre::SEARCH_DEPTH + 2;
  static constexpr int32_t kSide = 2 * kReach + 1;
  static int64_t key(int32_t x, int32_t y) { return (static_cast<int64_t>(y) << 32) ^ static_cast<uint32_t>(x); }
  int64_t index(int32_t x, int32_t y) const {
    int64_t dx = static_cast<int64_t>(x) - x0_;
    if (loop_ > 0) {
      if (dx > loop_ / 2) dx -= loop_;
      else if (dx < -(loop_ / 2)) dx += loop_;
    }
    const int64_t dy = static_cast<int64_t>(y) - y0_;
    if (dx < -kReach || dx > kReach || dy < -kReach || dy > kReach) return -1;
    return (dx + kReach) + (dy + kReach) * kSide;
  }
  int32_t x0_, y0_, loop_;
  std::vector<Cell> cells_;
  std::unordered_map<int64_t, Cell, CellHash> rest_;
};

}  // namespace

void MineOre::search(world::Area& area, int32_t nx, int32_t ny) {
  ++searches;
  forget();
  const int32_t loop = area.getLoop();
  // The nodes of the search, kept as plain steps; the heap holds (depth,
  // index) entries and hands them out in the order a Heap of the nodes by
  // depth would. Only the answer is turned into path nodes.
  std::vector<KeptSearch::Step>& steps = kept_.steps;
  using Entry = std::pair<int32_t, uint32_t>;
  auto byDepth = [](const Entry& a, const Entry& b) { return a.first < b.first; };
  orvex::common::HeapOf<Entry, decltype(byDepth)> heap(byDepth);
  auto push = [&](int32_t x, int32_t y, int32_t from, int32_t depth) {
    steps.push_back({x, y, from, depth});
    heap.insert(Entry(depth, static_cast<uint32_t>(steps.size() - 1)));
  };
  // The job base's step rule (insertNode's, read once for the search)
  // decides each new cell.
  const std::function<int32_t(int32_t, int32_t)> stepCost = stepRule();
  Cells cells(nx, ny, loop);
  push(nx, ny, -1, 0);
  auto offer = [&](int32_t x, int32_t y, uint32_t from) {
    int32_t fx = x;
    if (loop > 0) fx = fx < 0 ? fx + loop : (fx >= loop ? fx - loop : fx);
    Cells::Cell& c = cells.at(fx, y);
    // An expanded cell would be skipped when taken out: not offered.
    if (c.visited || c.cost == 0) return;
    if (c.cost == Cells::kUnknown) {
      const int32_t cost = stepCost ? stepCost(x, y) : 0;
      c.cost = cost > 0 ? static_cast<int8_t>(std::min(cost, 127)) : 0;
      if (c.cost == 0) return;
    }
    push(fx, y, static_cast<int32_t>(from), steps[from].depth + c.cost);
  };
  while (!heap.empty()) {
    const uint32_t i = heap.remove().second;
    const KeptSearch::Step n = steps[i];
    Cells::Cell& c = cells.at(n.x, n.y);
    if (c.visited) continue;
    const int32_t cell = area.cellAt(n.x, n.y);
    if (n.depth <= SEARCH_DEPTH) {
      c.visited = true;
      if (isOreCell(area, n.x, n.y, cell)) {
        kept_.ore = static_cast<int32_t>(i);
        break;
      }
      offer(n.x + 1, n.y, i);
      offer(n.x - 1, n.y, i);
      offer(n.x, n.y + 1, i);
      offer(n.x, n.y - 1, i);
    } else if (((cell >> 24) & 0xFF) != 0) {
      kept_.far.push_back(static_cast<int32_t>(i));
    }
  }
  kept_.valid = true;
}

rt::Ref<orvex::common::Node> MineOre::findOre() {
  rt::Ref<world::Area> area = npcArea();
  rt::Ref<NPC> n = getNPC();
  if (!area || !n) return nullptr;
  int32_t nx = 0, ny = 0;
  npcTile(nx, ny);
  const bool same = kept_.valid && kept_.area == area.get() && kept_.x == nx && kept_.y == ny &&
                    kept_.minePower == minePower && kept_.speed == n->speed &&
                    kept_.registry == Registry::changes() && kept_.palette == area->paletteVersion();
  if (!same) {
    if (kept_.area != area.get() || !tiles_.active())
      tiles_ = rt::Subscription(area, rt::Atom(world::Area::SET_TILE), rt::self(this, &MineOre::forget));
    search(*area, nx, ny);
    kept_.area = area.get();
    kept_.x = nx;
    kept_.y = ny;
    kept_.minePower = minePower;
    kept_.speed = n->speed;
    kept_.registry = Registry::changes();
    kept_.palette = area->paletteVersion();
  }
  if (kept_.ore >= 0) return pathTo(kept_.ore);
  if (kept_.far.empty()) return nullptr;
  // The first far spot met always counts; each later one replaces it on an
  // even draw.
  int32_t best = kept_.far.front();
  for (size_t i = 1; i < kept_.far.size(); ++i)
    if (mineOreDrawUniform() < 0.5) best = kept_.far[i];
  item = getOre();
  return pathTo(best);
}

bool MineOre::_playIdle(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return true;
  if (r && r->quest_indicator && r->quest_indicator->get_visible()) {
    const int32_t column = static_cast<int32_t>(std::floor(n->xPos / 16.0 + 0.5));
    if (!pathfind(column, -1)) return true;
    return playIdle(r);
  }
  if (n->inventory && n->inventory->hasItem()) {
    rt::Ref<world::Area> area = npcArea();
    if (!area || !pathfindToStructure(area->getMainStorehouse())) return true;
    return playIdle(r);
  }
  item = nullptr;
  path = findOre();
  if (!path) return true;
  return playIdle(r);
}

bool MineOre::finishPath(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  if (n && n->inventory && !n->inventory->hasItem() && item) {
    n->inventory->addItems(item, 1);
    item = nullptr;
  }
  return DefaultNPCIdle::finishPath(r);
}

void MineOre::_handleAway(const rt::Ref<NPC>&, double delta) {
  if (!awayTimer(frames, delta, collectFrames)) return;
  if (rt::Ref<item::ItemInfo> drawn = getOre()) addToStorehouse(drawn, 1);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::MineOre, "com.tamsinvoll.mining.npc.MineOre", mining::npc::DefaultNPCIdle)
void mining::npc::MineOre::__reflect(rt::ClassBuilder<MineOre>& b) {
  using C = MineOre;
  DefaultNPCIdle::reflectJob(b);
  b.field("loot", &C::loot)
      .field("collectFrames", &C::collectFrames)
      .field("item", &C::item)
      .field("frames", &C::frames)
      .method("findOre", &C::findOre)
      .method("getOre", &C::getOre)
      .method("_playIdle", &C::_playIdle)
      .method("finishPath", &C::finishPath)
      .method("_handleAway", &C::_handleAway)
      .staticField("random", &C::random)
      .staticField("searches", &C::searches);
}
