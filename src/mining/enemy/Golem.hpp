#pragma once
// An enemy that lives inside the rock (definitions with "type" "golem").
// While the block layer of its own cell holds a tile it is embedded: not
// hostile, of no attack power and in nobody's way. Once the block is dug
// away it forms and follows the enemy rules. Its behaviour is a
// `GolemRenderer`; its record is the plain enemy record.

#include "mining/enemy/Enemy.hpp"

namespace mining::enemy {

class Golem : public Enemy {
 public:
  RT_CLASS(Golem)

  Golem(rt::Ref<world::ObjectInfo> info, double x, double y) : Enemy(std::move(info), x, y) {}
  explicit Golem(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // False in no area or while embedded; else the enemy's answer.
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;
  // 0 in no area or while embedded; else the enemy's power.
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic& cut, const rt::Dynamic& spirit,
                      const rt::Dynamic& element, const rt::Dynamic& flag) override;
  // The enemy's answer, and only in an area and not embedded.
  bool isHostile() override;

  // Whether the golem stands in an area with a block in its own cell.
  bool isEmbedded();
  // Whether it stands in an area and is not embedded.
  bool isFormed();
};

}  // namespace mining::enemy
