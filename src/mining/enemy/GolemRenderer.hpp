#pragma once
// The behaviour of a golem. While its cell holds a block it is hidden
// (alpha 0) and sits in its "idle" animation; from its first stage entry on,
// an embedded golem shows nothing and decides nothing. When the block is
// dug away while "idle" plays it forms ("form", alpha 1).
//
// A formed golem decides at every return to idle (`playIdle`), on the
// machine that owns it:
// - an attack at a distance at the closest target more than a tile away,
//   at most every other decision;
// - after a melee blow, a "roar" and nothing else;
// - with a target within ten tiles, a breadth-first search over cells in
//   front of a back wall, ten steps deep, for a target level with a
//   walkable cell (right before left at each depth): a step towards the
//   first one found, or, beside it, a melee strike when facing it and a
//   turn about when not;
// - otherwise the idle animation again.
// A `speed` that is not above 0 makes a golem that does not walk: it turns
// and strikes where it stands and never takes a step in one frame.

#include <cstdint>
#include <deque>
#include <unordered_set>

#include "mining/enemy/EnemyRenderer.hpp"
#include "orvex/common/Node.hpp"

namespace mining::enemy {

class Golem;

class GolemRenderer : public EnemyRenderer {
 public:
  RT_CLASS(GolemRenderer)

  static constexpr int32_t MAX_DEPTH = 10;
  static constexpr int32_t HUNT_TILES = 10;

  GolemRenderer();
  explicit GolemRenderer(rt::EmptyTag) : GolemRenderer() {}
  // EnemyRenderer's construction, then "speed" (1 when absent).
  void construct(const rt::Ref<Enemy>& enemy);

  bool recharge = false;
  double speed = 1.0;
  bool hasAttacked = false;

  // Hides an embedded golem before the base stage entry runs its first
  // decision.
  void init(const rt::Ref<rt::Event>& e) override;
  // Forms a hidden golem whose cell was emptied while "idle" plays; else
  // the base step.
  void advanceFrame(double dt) override;
  // One decision (see the header).
  void playIdle(const rt::Dynamic& anim = rt::Dynamic()) override;
  // Alpha 1 while formed, 0 otherwise; turning hidden plays "idle" once.
  void resetAlpha() override;

  // The completion that turns the golem about and decides again.
  void flip(const rt::Dynamic& anim);
  // Acts on `target` found beside search node `node` (see the header);
  // false when there is nothing it may attack.
  bool tryAttack(const rt::Ref<orvex::common::Node>& node, const rt::Ref<world::Object>& target,
                 const rt::Ref<orvex::common::Node>& start);

  // ---- the path search ----
  using Queue = std::deque<rt::Ref<orvex::common::Node>>;
  using Visited = std::unordered_set<int64_t>;
  // Offers cell (x, y): only in front of a back wall, free of blockers, not
  // yet visited and without a block (a solid cell is marked visited).
  void insertNode(Queue& queue, int32_t x, int32_t y, const rt::Ref<orvex::common::Node>& parent,
                  Visited& visited);
  // The search; true when `tryAttack` acted.
  bool search();

 private:
  rt::Ref<Golem> golem() const;
  bool formed() const;
  bool canMove() const { return speed > 0 && speed < 1e300; }
  // Sets frame 0 and plays the state's animation once, `done` at its end.
  void playOnce(const char* state, const rt::Ref<rt::Function>& done);
  rt::Ref<rt::Function> idleFn();
  rt::Ref<rt::Function> flipFn();
};

}  // namespace mining::enemy
