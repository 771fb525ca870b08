#pragma once
// The dragon boss: an enemy that sleeps at its lair, wakes when hurt or
// when a script wakes it (`awaken`), roars, then alternates between standing
// at its spawn point and short flights to a hover point nine tiles away,
// breathing at whatever it faces, and goes back to sleep, healed, when left
// alone. Its whole behaviour state is one number, `attacks`:
//   -1 asleep, 0 awake at home, 1..4 flying (flight moves left before home).
// Every change the running game makes is announced as "update_attacks" (an
// IntEvent with the new value) so the other games follow (`__setAttacks`).
//
// Record: the enemy payload, then i32 spawnX, i32 spawnY, i8 attacks.

#include "mining/enemy/Enemy.hpp"

namespace mining::enemy {

class DragonRenderer;

class Dragon : public Enemy {
 public:
  RT_CLASS(Dragon)

  static inline const rt::Atom UPDATE_ATTACKS{"update_attacks"};

  Dragon(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit Dragon(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}

  int32_t attacks = -1;
  int32_t spawnX = 0;
  int32_t spawnY = 0;

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  bool canFlip() override;
  bool isHostile() override;
  void endSpeak(bool idle) override;
  void writeData(const rt::Ref<rt::io::Output>& out) override;
  void readData(const rt::Ref<rt::io::Input>& in, int32_t version) override;

  // A kill by a projectile is collected like a melee kill.
  bool projectileKillCollect() override;
  // Wakes the dragon (scripts call it by name); nothing without a sprite.
  void awaken();
  // A state received from the game that runs the dragon; announces nothing.
  void __setAttacks(int32_t value);
  // Announces `attacks` ("update_attacks").
  void __updateAttacks();

  // The sprite as a dragon sprite, or null.
  rt::Ref<DragonRenderer> dragonRenderer() const;
};

}  // namespace mining::enemy
