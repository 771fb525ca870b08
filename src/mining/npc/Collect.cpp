/*
 * Runs a job whose NPC walks legs of tiles, draws loot and carries it to the storehouse. The
 * constructor takes the leg length and loot tables from the job element and sets the away pace.
 * While the area is shown, _playIdle walks a tile, draws, or goes back into the base's playIdle to
 * carry the loot. With nobody there, _handleAway draws from the same tables on a timer.
 */
#include "mining/npc/Collect.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Math.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

namespace {
const rt::String kSteps("steps");
const rt::String kCollect("collect");
const rt::String kLoot("loot");
}  // namespace

rt::Ref<rt::Function> Collect::random;

double Collect::draw() { return random ? random->call({}).toFloat() : rt::Math::random(); }

Collect::Collect(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {
  if (!npc || !rt::as<NPCInfo>(npc->info))
    rt::throwString(rt::String("Collect: the NPC's definition is not an NPC definition"));
  max_steps = 10;
  _collect = rt::make<rt::Array<rt::Ref<LootHandler>>>();
  if (xml && xml->xml) {
    if (xml->exists(kSteps)) max_steps = rt::parseInt(xml->get(kSteps).view()).value_or(0);
    for (pugi::xml_node n = xml->xml->node().child("collect"); n; n = n.next_sibling("collect"))
      _collect->push(rt::make<LootHandler>(xml->xml->wrap(n)->elementsNamed(kLoot)));
  }
  // A leg of no tiles would make the pace 0: no away work then, like a
  // stationary NPC.
  collectFrames = max_steps > 0 ? awayInterval(max_steps * 8.0) : -1;
}

void Collect::collect(const rt::Ref<rt::Function>& give) {
  if (!give) rt::throwString(rt::String("Null Function Pointer"));
  collectWith([&give](const rt::Ref<item::ItemInfo>& item, int32_t count) {
    rt::callFunction(rt::Dynamic(give), {rt::Dynamic(item), rt::Dynamic(count)});
  });
}

void Collect::collectIntoInventory() {
  rt::Ref<NPC> n = getNPC();
  if (!n || !n->inventory) return;
  rt::Ref<item::Inventory> inventory = n->inventory;
  // handleIdle lowers this flag for the whole idle step, so it is raised again here, until the
  // function returns, for the inventory changes.
  orvexfl::transition::ActionKeyScope flag(true);
  collectWith([&inventory](const rt::Ref<item::ItemInfo>& item, int32_t count) { inventory->addItemCount(item, count); });
}

bool Collect::carryToStorehouse(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<world::Area> area = npcArea();
  if (!area) return true;
  if (!pathfindToStructure(area->getMainStorehouse())) return true;
  return playIdle(r);
}

bool Collect::_playIdle(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  if (!n || !n->inventory) return true;
  if (n->inventory->hasItem()) return carryToStorehouse(r);

  if (steps < 1) {
    steps = max_steps;
    dir = draw() >= 0.5 ? 1 : -1;
  }
  // With max_steps 10 and nothing in the way, nine idle steps walk a tile each, leaving 9 down to
  // 1; the tenth reaches 0 and draws.
  --steps;
  if (steps == 0 && r) {
    // Never collect in view of the player at the end of a leg. The sprite
    // stands centred on its own origin.
    auto own = rt::make<platform::geom::Rectangle>(-n->_width / 2.0, -n->_height / 2.0, n->_width, n->_height);
    if (orvexfl::OrvexFL::onScreen(r, own)) steps = 1;
  }
  if (steps != 0) {
    int32_t nx = 0, ny = 0;
    npcTile(nx, ny);
    if (n->canEnter(nx + dir, ny)) {
      setTile(r, nx + dir, ny);
      return false;
    }
  }
  collectIntoInventory();
  // After an empty draw the next leg keeps its direction: with a max_steps of 1 or more, steps is
  // not below 1, so dir is not drawn again.
  if (!n->inventory->hasItem()) steps = max_steps;
  // Blocked in mid-leg, steps is still above 0 and the loot is carried from the next idle step on.
  // Otherwise playIdle is called at once; its budget bounds the recursion.
  if (steps > 0) return true;
  return playIdle(r);
}

void Collect::_handleAway(const rt::Ref<NPC>&, double delta) {
  // With 10 tiles per leg and a speed of 2, the interval is 2 x 80 x 16 = 2560 frames.
  if (!awayTimer(frames, delta, collectFrames)) return;
  collectWith([this](const rt::Ref<item::ItemInfo>& item, int32_t count) { addToStorehouse(item, count); });
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Collect, "com.tamsinvoll.mining.npc.Collect", mining::npc::DefaultNPCIdle)
void mining::npc::Collect::__reflect(rt::ClassBuilder<Collect>& b) {
  using C = Collect;
  DefaultNPCIdle::reflectJob(b);
  b.field("steps", &C::steps)
      .field("dir", &C::dir)
      .field("max_steps", &C::max_steps)
      .field("_collect", &C::_collect)
      .field("collectFrames", &C::collectFrames)
      .field("frames", &C::frames)
      .method("collect", &C::collect)
      .method("_playIdle", &C::_playIdle)
      .method("_handleAway", &C::_handleAway)
      .staticField("random", &C::random);
}
