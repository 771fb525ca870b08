#pragma once
// The hunter's job: the NPC patrols to and fro, attacks the enemies that
// come within reach ahead of it with the attacks of its job element (through
// its sprite's attack engine), keeps the loot of its kills and carries it to
// the area's main storehouse. While nobody is in the area it hunts in a
// simplified way: now and then it picks one of the spawners around it whose
// enemies it could beat and puts one kill's loot into the storehouse.
//
// Job element:
//   maxWeight="N"   it hunts only while its inventory weighs less (default 50)
//   <attack damage="" type="" animation="" range="" cost="" cooldown=""/>
//                   one attack each, in document order ("melee" and "attack"
//                   by default, range in tiles)
//
// Attacking (every frame, only on the game that runs the area; by day unless
// the definition says night="true"; not while a position animation runs; only
// while idle or walking): the closest attackable object ahead within the
// attack range plus three tiles is looked up; it is attacked when the gap to
// it is more than one tile and within the range.
//
// Away hunting: the huntable spawners are those around the NPC whose enemy
// is enabled, no spirit, and whose lower defence is below the NPC's best
// damage. One hunt happens every (the longest spawn time among them + the
// NPC's speed x 80 tiles) frames; a spawner that never spawns (time 0)
// stops away hunting. Any idle step while shown works the list out again.
// The uniform pick goes through `Hunt.random` (null: Math.random).

#include <cstdint>

#include "mining/enemy/Attack.hpp"
#include "mining/enemy/EnemySpawner.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"

namespace mining::npc {

class Hunt : public DefaultNPCIdle {
 public:
  RT_CLASS(Hunt)

  Hunt(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml);
  explicit Hunt(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  using SpawnerList = rt::Array<rt::Ref<enemy::EnemySpawner>>;

  // One attack per "attack" child, in document order.
  rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> attacks;
  // The NPC hunts only while its inventory weighs less than this.
  int32_t maxWeight = 50;
  // While away: the huntable spawners; null until worked out again.
  rt::Ref<SpawnerList> enemies;
  // While away: frames between two hunts.
  double enemyFrames = 0;
  // While away: frames counted towards the next hunt.
  double frames = 0;

  void init(const rt::Ref<NPCRenderer>& r) override;
  rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> getAttacks() override;
  // Keeps the loot of a kill (an iterable of item stacks) on the game that
  // runs the area.
  void lootHandler(const rt::Ref<NPCRenderer>& r, const rt::Dynamic& loot);
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override;
  void advanceFrame(const rt::Ref<NPCRenderer>& r, double delta) override;
  bool fakePlayIdle(const rt::Ref<NPCRenderer>& r) override;
  void _handleAway(const rt::Ref<NPC>& npc, double delta) override;

  // Whether an NPC with that best damage could beat the spawner's enemies.
  static bool maxAttack(int32_t damage, const rt::Ref<enemy::EnemySpawner>& spawner);

  // The source of the uniform pick in [0, 1); null: Math.random.
  static rt::Ref<rt::Function> random;

 private:
  // The patrol step: one tile ahead, else turn back (the turn only when
  // `move` is false); whether it started a move.
  bool patrol(const rt::Ref<NPCRenderer>& r, bool move);
  void workOutEnemies(const rt::Ref<NPC>& npc);
  // The attack filter handed to the closest-object search, made at init
  // (holds the sprite weakly).
  rt::Ref<rt::Function> canAttackFn_;
  // The scratch window of the look for enemies near it before that search.
  rt::Ref<platform::geom::Rectangle> nearWindow_;
};

}  // namespace mining::npc
