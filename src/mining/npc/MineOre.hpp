#pragma once
// The miner's job: the NPC looks for the nearest ore that yields an item
// (nearest by path cost: a walked step costs 1, a dug one 6), digs its way
// there (the job base's digging) and carries what it dug to the area's main
// storehouse. With no such ore within a cost of 100 it digs to a random spot
// further away inside the ground and takes one item drawn from its own loot
// table when it arrives. While nobody is in the area it stores one drawn item
// every 120 tiles of walking at its speed (none for a stationary NPC). A
// visible quest indicator sends it up its column to the surface first.
//
// Job element: its "loot" children form the loot table (only the item of a
// drawn entry counts: one item, whatever the entry's count). Every miner can
// dig: a definition without "mine" gets the power 1.
//
// The search (`findOre`) is a cheapest-first walk from the NPC's tile over
// the area's cells; cells of chunks the map does not hold count as empty. Its
// outcome depends only on the cells, the NPC's tile and the definitions, so
// it is kept until the area announces a tile change ("set_tile"), the NPC
// stands elsewhere or a definition registry changes; a kept search that found
// no ore still draws its far spot anew each time. Uniform draws go through
// `MineOre.random` (null: Math.random).

#include <cstdint>
#include <vector>

#include "mining/LootHandler.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {
class ItemInfo;
}

namespace mining::npc {

class MineOre : public DefaultNPCIdle {
 public:
  RT_CLASS(MineOre)

  // Path cost beyond which the search stops looking for ore.
  static constexpr int32_t SEARCH_DEPTH = 100;

  MineOre(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit MineOre(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  // The job's loot table; null without a job element.
  rt::Ref<LootHandler> loot;
  // Frames between two away collections; -1: no away work.
  double collectFrames = 0;
  // The item promised by the last search that found no ore.
  rt::Ref<item::ItemInfo> item;
  // Frames counted towards the next away collection.
  double frames = 0;

  // The item of one draw of the loot table, or null.
  rt::Ref<item::ItemInfo> getOre();
  // A path to the nearest ore, else to a far spot in the ground (setting
  // `item`), else null.
  rt::Ref<orvex::common::Node> findOre();
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  bool finishPath(const rt::Ref<NPCRenderer>& r) override;
  void _handleAway(const rt::Ref<NPC>& npc, double delta) override;

  // The source of the far-spot draws in [0, 1); null: Math.random.
  static rt::Ref<rt::Function> random;
  // Searches run (not answered from the kept one); for tests and benchmarks.
  static int32_t searches;

 private:
  // The last search, kept until its area's cells change.
  struct KeptSearch {
    bool valid = false;
    const void* area = nullptr;
    int32_t x = 0, y = 0;
    int32_t minePower = 0;
    double speed = 0;
    uint64_t registry = 0;
    uint64_t palette = 0;
    // The search's nodes: a cell, the index of the node it was reached
    // from (-1 for the start) and its path cost.
    struct Step {
      int32_t x, y, from, depth;
    };
    std::vector<Step> steps;
    // The node of the ore cell found, or -1.
    int32_t ore = -1;
    // The far spots met, in the order the search met them.
    std::vector<int32_t> far;
  };
  // The path from the start to the kept node at `index`.
  rt::Ref<orvex::common::Node> pathTo(int32_t index) const;
  KeptSearch kept_;
  rt::Subscription tiles_;
  void forget(const rt::Ref<rt::Event>& e = nullptr);
  void search(world::Area& area, int32_t nx, int32_t ny);
};

}  // namespace mining::npc
