#pragma once
// The job of an NPC that fishes ("idle" = "fishing"): it walks to the
// nearest water, casts a line, fishes for a random number of rounds and, on
// the last round, may catch one item from the loot of its area definition's
// first "fishing" element. A catch goes into the NPC's own inventory; while
// the NPC carries anything it stops fishing and takes its load to the area's
// main storehouse (the base job's drop-off at the end of the path). While
// nobody is in the area it catches on a timer straight into the storehouse.
//
// Not the fishing mini-game of the player (`mining::effects::Fishing`).
//
// Job element attribute: "max_difficulty" (default 4; not an integer: 0):
// loot entries whose "difficulty" is higher are never caught.
//
// The line is a `PlayAnimation` of the tile "fishing_line" playing
// "fishing_line." + the NPC's animation ("cast", "fishing", "catch"), a
// child of the NPC's sprite while it is out. The games that only show the
// NPC play the same rounds (`fakeFish`) without touching any item.
//
// A stationary NPC (speed 0) does no away work.

#include <cstdint>

#include "mining/npc/DefaultNPCIdle.hpp"
#include "runtime/Function.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::item {
class Inventory;
}

namespace mining::npc {

class Fishing : public DefaultNPCIdle {
 public:
  RT_CLASS(Fishing)
  Fishing(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit Fishing(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  static constexpr int32_t DEFAULT_MAX_DIFFICULTY = 4;
  // A cast lasts MIN_ROUNDS to MIN_ROUNDS + ROUND_SPREAD - 1 further rounds.
  static constexpr int32_t MIN_ROUNDS = 8;
  static constexpr int32_t ROUND_SPREAD = 16;
  // Frames per tile of the NPC's speed between two away catches.
  static constexpr double AWAY_FRAMES_PER_TILE = 60;

  // ---- fields, in declaration order ----
  // Rounds left in the current cast; 0: no cast under way.
  int32_t rounds = 0;
  // The highest loot "difficulty" this NPC can catch.
  int32_t max_difficulty = DEFAULT_MAX_DIFFICULTY;
  // The line on the NPC's sprite, or null when no line is out.
  rt::Ref<tiles::render::PlayAnimation> string;
  // Frames between away catches; -1: no away work (stationary NPC).
  double fishFrames = 0;
  // Frames counted towards the next away catch.
  double frames = 0;

  // The uniform source in [0, 1) of the casts and catches; null: the
  // program's generator (tests script it).
  static rt::Ref<rt::Function> random;

  // ---- overrides ----
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  bool finishPath(const rt::Ref<NPCRenderer>& r) override;
  bool fakeFinishPath(const rt::Ref<NPCRenderer>& r) override;
  bool fakePlayIdle(const rt::Ref<NPCRenderer>& r) override;
  void onCancel() override;
  void _handleAway(const rt::Ref<NPC>& npc, double delta) override;

  // ---- own operations ----
  // One round on the game that runs the NPC; a catch goes into `inventory`.
  bool fish(const rt::Ref<item::Inventory>& inventory, const rt::Ref<NPCRenderer>& r);
  // One round on a game that only shows the NPC; no items.
  bool fakeFish(const rt::Ref<NPCRenderer>& r);
  // Turns to the water, plays the NPC's animation `name` and the line's.
  void fishAnim(const rt::Ref<NPCRenderer>& r, const rt::String& name);
  // One draw from the area's fishing loot, or null (see the source).
  rt::Ref<item::ItemInfo> getFish(const rt::Ref<rt::Object>& area);
  // Takes the line away.
  void removeString();

  static double draw();

 private:
  // Starts a cast: "cast" and a fresh number of rounds.
  void cast(const rt::Ref<NPCRenderer>& r);
};

}  // namespace mining::npc
