#pragma once
// An enemy standing in an area.
// Interim: the layer and hostility; movement and attacks come with the enemy
// code.

#include "mining/world/Object.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::enemy {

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
};

}  // namespace mining::enemy
