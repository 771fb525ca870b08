#pragma once
// The behaviour of a wyrm: it crawls one tile at a time through tunnels and
// back-wall cells, eats the one kind of front tile its definition names
// ("eatTile") when it stands in the way, turns back near the horizontal
// exits of its area and attacks what blocks its way.
//
// Every return to idle is a plan (`playIdle`), made only by the machine that
// owns the area; it takes exactly one decision:
// - turn back: 10 tiles before a left or right exit (never in a looping
//   area), after six melee contacts without getting through, or at a dead
//   end right after a step, a dig or an idle cycle;
// - a ranged attack at the closest target more than a tile ahead, at most
//   every other plan;
// - a melee approach to an attackable blocker directly ahead;
// - one step or the start of a dig, towards the cheapest cell off the
//   wyrm's own column (open cell 1, edible cell 6, never backwards, up and
//   down in random order, searched to depth 30); while a target is near the
//   search goes on until it meets an attackable blocker ahead of some cell
//   and steps towards that cell;
// - the idle animation.
//
// A dig loops the "dig" animation and pushes the cell's crack on at `speed`
// crack frames a frame; when the crack is done the tile is mined (light 0,
// the wyrm as the digger) as this game's own action, then the wyrm plans
// again. Other machines see the steps ("eset_tile"), the dig ("dig_tile")
// and the mined tile through the replication watchers.
//
// A `speed` that is not above 0 (or not a number) makes a wyrm that neither
// walks nor digs: its plans end in the idle animation, so it never makes a
// step of zero or negative length in one frame.

#include "mining/enemy/EnemyRenderer.hpp"
#include "orvex/common/Node.hpp"

namespace orvex::common {
class Heap;
}
namespace rt {
template <class V>
class IntMap;
}

namespace mining::enemy {

class Wyrm;

class WyrmRenderer : public EnemyRenderer {
 public:
  RT_CLASS(WyrmRenderer)

  static constexpr int32_t NO_DIG = INT32_MIN;
  static constexpr int32_t MAX_DEPTH = 30;
  static constexpr int32_t EAT_COST = 5;  // extra depth of an edible cell
  static constexpr int32_t EDGE_TILES = 10;
  static constexpr int32_t ATTACK_TRIES = 6;
  static constexpr int32_t HUNT_TILES = 5;

  WyrmRenderer();
  explicit WyrmRenderer(rt::EmptyTag) : WyrmRenderer() {}
  // EnemyRenderer's construction, then "eatTile" and "speed" (1 when absent).
  void construct(const rt::Ref<Enemy>& enemy);

  double speed = 1.0;
  int32_t attack_ct = ATTACK_TRIES;
  rt::String eatTile;
  int32_t dig_x = NO_DIG;
  int32_t dig_y = 0;
  bool hasAttacked = false;

  // Faces left or right at random, then the base stage entry.
  void init(const rt::Ref<rt::Event>& e) override;
  // The base step, then the dig in progress.
  void advanceFrame(double dt) override;
  // One plan (see the header). `e` present: a step, a dig, an idle cycle or
  // the stage entry ended; absent: called right after turning back.
  void playIdle(const rt::Dynamic& e = rt::Dynamic()) override;

  // One step into tile (x, y) of `area`: a walk into an open cell, or the
  // start of a dig of an edible one. False when the cell is blocked, holds
  // a tile the wyrm cannot eat, or the wyrm cannot move.
  bool tryMove(const rt::Ref<world::Area>& area, int32_t x, int32_t y);
  // Offers cell (x, y) to the search: open cells with a back wall at the
  // parent's depth + 1, edible cells without ore at + 6; nothing for open
  // air, other tiles, blocked cells or a wyrm in no area.
  void insertNode(const rt::Ref<orvex::common::Heap>& heap, int32_t x, int32_t y,
                  const rt::Ref<orvex::common::Node>& parent);

  // ---- the search, for the plan and for tests ----
  // What the search found.
  struct Search {
    // The first step (a cell next to the wyrm) of the chosen path, or null.
    rt::Ref<orvex::common::Node> step;
    // An attackable blocker directly ahead of the wyrm (the plan's melee
    // branch); set only when `step` is null.
    rt::Ref<world::Object> blocker;
  };
  // The search of one plan from the wyrm's own tile; `hunt` keeps it going
  // until it meets an attackable blocker (see the header).
  Search search(bool hunt);
  // The heading: -1 while facing left (positive scale), +1 facing right.
  int32_t heading() const;
  // Whether the plan would turn back for an area edge now.
  bool nearEdge();

 private:
  rt::Ref<Wyrm> wyrm() const;
  // A cell's offer to the search, written once for `insertNode` and the
  // search's own typed heap: the node's depth, or -1 when it cannot be entered.
  int32_t cellCost(const rt::Ref<world::Area>& area, int32_t x, int32_t y);
  // Negates the scale and tells the enemy.
  void turnBack();
  // Whether steps and digs can happen at all (a positive speed).
  bool canMove() const;
};

}  // namespace mining::enemy
