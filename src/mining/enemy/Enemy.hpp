#pragma once
// An enemy standing in an area: its layer and hostility, its loot, and how
// it meets traps (which traps it can touch, springing the traps it walks
// into, the capture roll).
// Interim: movement and attacks come with the enemy code.

#include "mining/world/Object.hpp"
#include "runtime/Function.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {
class TrapObject;
}

namespace mining::enemy {

class EnemyInfo;

class Enemy : public world::Object {
 public:
  RT_CLASS(Enemy)
  // An enemy of definition `info` at (x, y) pixels, hostile.
  Enemy(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit Enemy(rt::EmptyTag) : world::Object(rt::EmptyTag{}) {}

  // Whether it attacks now; `isHostile` answers it.
  bool hostile = true;
  virtual bool isHostile();

  // The current minimum defence (interim: a plain value that
  // `setMinDefense` changes, announcing "update_defense").
  int32_t minDefense = 0;
  int32_t getMinDefense() const { return minDefense; }
  void setMinDefense(int32_t v);
  static inline const rt::Atom UPDATE_DEFENSE{"update_defense"};

  // The element of its defence: the definition's "element" (null when
  // absent; "No Element found: " for an unknown name).
  rt::Ref<world::Element> element;
  rt::Ref<world::Element> getDefenseElement() override;

  // Enemies are on the enemy layer.
  int32_t getLayer() override;
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;

  // ---- for the player's combat ----
  // Whether `player` may attack this enemy (interim: the plain field
  // `attackable` for every player and flag).
  bool attackable = true;
  virtual bool canBeAttacked(const rt::Dynamic& player, bool flag);
  // While a test has set `hits`, every blow is recorded as {amount, flags,
  // attacker, element, direction} and every knockback as {knockback} before
  // the world object's rules apply them.
  int32_t loseHealth(int32_t amount, int32_t flags = 0, const rt::Dynamic& attacker = rt::Dynamic(),
                     const rt::Ref<world::Element>& element = nullptr, double direction = 0,
                     bool playSound = true) override;
  void knockback(int32_t amount, bool ignoreObjects = false) override;
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> hits;

  // A killed enemy leaves its area, the kill announced with its killer and
  // element.
  void onDeath(const rt::Dynamic& attacker, const rt::Ref<world::Element>& element) override;

  // ---- loot and traps ----
  // The definition as an enemy definition, or null.
  rt::Ref<EnemyInfo> getEnemyInfo() const;
  // A LootIterator over the definition's loot tables for a kill by the
  // element `element` (an Element or null); null without an enemy definition.
  rt::Dynamic getLoot(const rt::Ref<rt::Object>& element, bool flag) override;
  // Whether the enemy springs `trap`: never while its renderer is fully
  // transparent; a spirit enemy ("spirit" = "true") only traps of negative
  // capture, any other enemy only traps of capture 0 or above.
  virtual bool canTouchTrap(const rt::Ref<world::TrapObject>& trap);
  // The capture roll, 0 (escapes at once) to 7 (caught), of a trap of value
  // `capture` with the placer's `trapping` and the trap's element.
  virtual int32_t attemptCatch(double capture, int32_t trapping, const rt::Ref<world::Element>& element);
  // The roll's formula with the random number `r` in [0, 1): the enemy's
  // health over its maximum (taken as 1 without a maximum, and kept within
  // 0..1) against the capture strength.
  int32_t catchRoll(double capture, int32_t trapping, const rt::Ref<world::Element>& element, double r);
  // Before a move: activates every trap at the new bounds that the enemy can
  // touch, while it stays in its area; the move is filed only when it does.
  void changePosition(int32_t x, int32_t top) override;
  // The uniform [0, 1) source of capture rolls (null: Math.random); tests
  // script it.
  static rt::Ref<rt::Function> random;
};

}  // namespace mining::enemy
