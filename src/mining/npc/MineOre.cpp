#include "mining/npc/MineOre.hpp"

#include <cmath>
#include <unordered_set>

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

double drawUniform() { return MineOre::random ? MineOre::random->call({}).toFloat() : rt::Math::random(); }

struct CellHash {
  size_t operator()(int64_t k) const noexcept { return std::hash<int64_t>()(k); }
};
int64_t cellKey(int32_t x, int32_t y) { return (static_cast<int64_t>(y) << 32) ^ static_cast<uint32_t>(x); }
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
  kept_.ore = nullptr;
  kept_.far.clear();
}

void MineOre::search(world::Area& area, int32_t nx, int32_t ny) {
  ++searches;
  forget();
  auto heap = rt::make<orvex::common::Heap>(orvex::common::Node::lessThanFunction());
  std::unordered_set<int64_t, CellHash> visited;
  heap->insert(rt::Dynamic(rt::make<orvex::common::Node>(nx, ny)));
  while (heap->array->length() > 0) {
    rt::Ref<orvex::common::Node> n = heap->remove().as<orvex::common::Node>();
    if (!n) continue;
    const int64_t key = cellKey(n->x, n->y);
    if (visited.count(key)) continue;
    const int32_t cell = area.cellAt(n->x, n->y);
    if (n->depth <= SEARCH_DEPTH) {
      visited.insert(key);
      if (isOreCell(area, n->x, n->y, cell)) {
        kept_.ore = n;
        break;
      }
      insertNode(heap, n->x + 1, n->y, n);
      insertNode(heap, n->x - 1, n->y, n);
      insertNode(heap, n->x, n->y + 1, n);
      insertNode(heap, n->x, n->y - 1, n);
    } else if (((cell >> 24) & 0xFF) != 0) {
      kept_.far.push_back(n);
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
  if (kept_.ore) return reverse(kept_.ore);
  if (kept_.far.empty()) return nullptr;
  // The first far spot met always counts; each later one replaces it on an
  // even draw.
  rt::Ref<orvex::common::Node> best = kept_.far.front();
  for (size_t i = 1; i < kept_.far.size(); ++i)
    if (drawUniform() < 0.5) best = kept_.far[i];
  item = getOre();
  return reverse(best);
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
