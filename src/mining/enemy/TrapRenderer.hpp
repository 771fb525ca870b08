#pragma once
// The behaviour of a trap enemy (`Trap`). On the machine that owns it, every
// frame: a wall trap whose wall tile is gone leaves its area (announced to
// the other players); otherwise, while it shows its idle animation, it
// attacks the nearest target its attacks accept once that target is within
// the engine's attack range. While a target found by the search stays just
// out of that range the frame ends there: the idle animation stands still
// and cooldowns wait. Copies on other machines only animate.
//
// Made with `rt::create<TrapRenderer>(enemy)`.

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyRenderer.hpp"

namespace mining::enemy {

class TrapRenderer : public EnemyRenderer {
 public:
  RT_CLASS(TrapRenderer)

  TrapRenderer() = default;
  explicit TrapRenderer(rt::EmptyTag) : TrapRenderer() {}
  // The engine form, then `range`.
  void construct(const rt::Ref<Enemy>& enemy);

  // The definition's "range" in tiles as pixels (floor(16 * range + 0.5);
  // 0 when absent). Kept for the data's scripts; the attack decision uses
  // the engine's range.
  int32_t range = 0;

  // Turns a wall trap away from its wall, then the base's stage entry.
  void init(const rt::Ref<rt::Event>& e) override;
  void advanceFrame(double delta) override;

  // Whether the definition makes a wall trap.
  bool onWall() const;
  // The trap's cell: its pixel position rounded to the nearest tile.
  int32_t tileX() const;
  int32_t tileY() const;
};

}  // namespace mining::enemy
