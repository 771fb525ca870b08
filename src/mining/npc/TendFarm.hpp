#pragma once
// The job of a farmhand ("idle" = "tendFarm"). The NPC works the ground
// ("hoe") five times at a work structure, each time at a freshly drawn
// column of it, then claims a ripe farm it tends (the farm's `toHarvest`),
// walks there and harvests one ripe crop slot straight into the storehouse;
// then it hoes again. While nobody is in the area it harvests on a timer.
//
// XML: "farm" (one farm id) and "farm" children with "id" on the job element
// (or, without one, on the NPC definition); the NPC definition's "operate"
// (the work structure's id; without it any planted crop) and "disableAway"
// (an area id: while the local player is there, the away harvest stops).
// Only farms (`FarmBase`) of a listed id count as farms.
//
// A claim is the NPC's own: a farm it claimed stays acceptable to it (so it
// comes back to it after dying or being interrupted). The claim is released,
// with the walk to the farm, when the job is cancelled or the farm leaves its
// area, and after the harvest or when no path leads to the farm.
//
// A stationary NPC (speed 0) does no away work.

#include <cstdint>

#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::structure {
class FarmBase;
}
namespace rt {
class Event;
}

namespace mining::npc {

class TendFarm : public DefaultNPCIdle {
 public:
  RT_CLASS(TendFarm)
  TendFarm(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit TendFarm(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  static constexpr int32_t HOE_ACTIONS = 5;
  // Work structures farther than this (pixels) send the NPC to a farm.
  static constexpr double WORK_RANGE = 320;
  // Draws of a column before the NPC's own column is accepted.
  static constexpr int32_t COLUMN_DRAWS = 20;
  // Frames per tile of the NPC's speed between two away harvests.
  static constexpr double AWAY_FRAMES_PER_TILE = 50;

  // ---- fields, in declaration order ----
  // Hoe actions left before the next harvest.
  int32_t hoe = HOE_ACTIONS;
  // The column of the next hoe action (an Int), or null.
  rt::Dynamic loc;
  // The slot where the next harvest search starts.
  int32_t harvestCt = 0;
  // Definition ids of the farms tended (only the keys matter).
  rt::Ref<rt::StringMap<bool>> farmIds;
  // The last unreachable visit target and the last unreachable farm tried
  // after it (held weakly: the area owns its structures).
  rt::WeakRef<structure::Structure> structure1;
  rt::WeakRef<structure::Structure> structure2;
  // Frames between away harvests (0 until the first away call; -1: none).
  double farmFrames = 0;
  // Frames counted towards the next away harvest.
  double frames = 0;

  // The uniform source in [0, 1) of the column draws; null: the program's
  // generator (tests script it).
  static rt::Ref<rt::Function> random;
  static double draw();

  rt::Ref<structure::Structure> get_structure1() const { return structure1.lock(); }
  void set_structure1(const rt::Ref<structure::Structure>& s) { structure1 = s; }
  rt::Ref<structure::Structure> get_structure2() const { return structure2.lock(); }
  void set_structure2(const rt::Ref<structure::Structure>& s) { structure2 = s; }

  // ---- filters (structure -> Bool) ----
  // A farm (`FarmBase`) whose definition id is tended.
  bool isFarm(const rt::Dynamic& s);
  // isFarm, and something is ripe.
  bool acceptFarm(const rt::Dynamic& s);
  // acceptFarm, and unclaimed or claimed by this NPC.
  bool acceptFarmNoAssign(const rt::Dynamic& s);

  // ---- overrides ----
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  bool finishPath(const rt::Ref<NPCRenderer>& r) override;
  bool fakeFinishPath(const rt::Ref<NPCRenderer>& r) override;
  // Releases the claim, then the base's cancel.
  void onCancel() override;
  void _handleAway(const rt::Ref<NPC>& npc, double delta) override;

  // ---- own operations ----
  // Harvests the next ripe slot of a farm into the storehouse (at most one
  // per call; the search goes on from slot to slot over calls).
  bool doHarvest(const rt::Dynamic& farm);
  // The farm this NPC has claimed, or null.
  rt::Ref<structure::Structure> getClaim() const { return claim_.lock(); }

 private:
  // The operate id of the NPC definition, or null.
  rt::String operateId() const;
  // Claims the farm for this NPC (and watches it leave its area).
  void claim(const rt::Ref<structure::Structure>& farm);
  // Drops this NPC's claim (the farm's `toHarvest` when it is still ours).
  void releaseClaim();
  // The claimed farm left its area.
  void farmGone(const rt::Ref<rt::Event>& e);
  // Draws a column over structure t (not the NPC's own when it can help it)
  // into `loc` and searches a path to it; true when one was found.
  bool walkOver(const rt::Ref<structure::Structure>& t);

  rt::WeakRef<structure::Structure> claim_;
  rt::Subscription claimGone_;
};

}  // namespace mining::npc
