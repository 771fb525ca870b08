#pragma once
// An enemy that lives inside the ground (definitions with "type" "wyrm").
// It keeps every rule of the enemy core except its area entry: entering an
// area only digs out the front tile of its own cell, so a wyrm never starts
// embedded in rock; no area-entry script, sub-objects or arms run for it.
// Its behaviour is a `WyrmRenderer`.

#include "mining/enemy/Enemy.hpp"

namespace mining::enemy {

class Wyrm : public Enemy {
 public:
  RT_CLASS(Wyrm)

  Wyrm(rt::Ref<world::ObjectInfo> info, double x, double y) : Enemy(std::move(info), x, y) {}
  explicit Wyrm(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Mines the front tile of the wyrm's own cell (light 0, the wyrm as the
  // digger); nothing else of an enemy's area entry runs.
  void addedToArea() override;
};

}  // namespace mining::enemy
