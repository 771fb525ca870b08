#pragma once
// A fixed hazard built as an enemy: it stands still, cannot be attacked,
// blocks nothing, reports an attack power of 0 and attacks whatever its
// attacks accept as soon as it comes into range. A wall trap ("onWall" =
// "true") faces away from its wall and is removed once the wall tile it
// occupies is dug away. Its behaviour is `TrapRenderer`; the definition's
// "type" is "trap".

#include "mining/enemy/Enemy.hpp"

namespace mining::enemy {

class Trap : public Enemy {
 public:
  RT_CLASS(Trap)

  Trap(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit Trap(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}

  // A new TrapRenderer for this enemy.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Nothing is ever stopped by a trap.
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;
  // Always 0.
  int32_t attackPower(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic& d,
                      const rt::Dynamic& e) override;
  // No attacker may choose a trap as a target.
  bool canBeAttacked(const rt::Dynamic& attacker, bool ignoreSpirit) override;
};

}  // namespace mining::enemy
