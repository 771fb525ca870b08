#pragma once
// The gatherer's job: the NPC roams a few tiles at a time in a random
// direction and, at the end of each leg (or when the next tile is blocked),
// draws once from each of its loot tables into its own inventory; as soon as
// it carries anything it walks to the area's main storehouse, where the job
// base empties its inventory. While nobody is in the area it puts the draws
// straight into the storehouse at a fixed pace instead.
//
// Job element:
//   steps="N"              tiles per roaming leg (default 10; not a number: 0)
//   <collect><loot .../>   one loot table per "collect" child, drawn in
//   </collect>             document order (see LootHandler)
//
// Legs: a leg starts only when `steps` is below 1 (at the start and after a
// trip to the storehouse): `steps` = `max_steps` and a random direction. Each
// idle step walks one tile; the last tile of a leg is never collected at in
// view of the player: while the sprite is on screen the NPC walks on tile by
// tile. A blocked NPC collects on every idle step and tries the same tile
// again while nothing is drawn.
//
// Away pace: one collection every `max_steps` x 8 tiles of walking at the
// NPC's speed (`collectFrames`). A stationary NPC (speed 0), or a leg of no
// tiles, gives no away work rather than a collection on every tick.
//
// The Build job derives from this one and reuses its fields, its loot tables
// and `collect`. Uniform draws go through `Collect.random` (null:
// Math.random; tests script it).

#include <cstdint>

#include "mining/LootHandler.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "runtime/Function.hpp"

namespace mining::npc {

class Collect : public DefaultNPCIdle {
 public:
  RT_CLASS(Collect)

  // Throws when the NPC's definition is no NPC definition.
  Collect(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit Collect(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  // Tiles left in the current leg; 0 at start.
  int32_t steps = 0;
  // Direction of the current leg in columns: 1, -1 (0 before the first leg).
  int32_t dir = 0;
  // Tiles per leg.
  int32_t max_steps = 10;
  // One loot table per "collect" child, in document order.
  rt::Ref<rt::Array<rt::Ref<LootHandler>>> _collect;
  // Frames between two away collections; -1: no away work.
  double collectFrames = 0;
  // Frames counted towards the next away collection.
  double frames = 0;

  // Draws once from every table, in order, and calls give(item, count) for
  // each entry drawn (tables that draw nothing are skipped).
  void collect(const rt::Ref<rt::Function>& give);
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  void _handleAway(const rt::Ref<NPC>& npc, double delta) override;

  // The source of the uniform draws in [0, 1); null: Math.random.
  static rt::Ref<rt::Function> random;
  static double draw();

 protected:
  // collect(give) for C++ receivers.
  template <class Give>
  void collectWith(Give&& give) {
    if (!_collect) return;
    for (const rt::Ref<LootHandler>& table : _collect->items()) {
      if (!table) continue;
      rt::Ref<item::ItemXmlCt> entry = table->getLoot();
      if (!entry || !entry->item) continue;
      give(entry->item, entry->count);
    }
  }
  // Draws into the NPC's own inventory with the replication flag raised.
  void collectIntoInventory();
  // Heads for the main storehouse with what the NPC carries: the base's idle
  // step when a path was found, else true.
  bool carryToStorehouse(const rt::Ref<NPCRenderer>& r);
};

}  // namespace mining::npc
