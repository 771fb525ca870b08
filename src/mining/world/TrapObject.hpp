#pragma once
// A trap put down from an item. Enemies that walk into it (or stand where it
// is placed) spring it: a damage trap hurts the enemy and keeps the first
// item of its loot, a capture trap tries to catch it, showing the enemy
// inside (`CaptureEnemy`) until the catch succeeds or the enemy escapes. A
// trap that keeps nothing removes itself after its animation; a player
// collects what a trap holds by operating it.
//
// Outcomes are announced as events for the replication watcher ("spring_trap",
// "attempt_catch", "damage_trap", "remove_enemy", "stop_watch"); other games
// replay them through the outcome operations (`__springTrap`, `__damageTrap`,
// `__attemptCatch`, `removeEnemy`), which never touch the local-action flag.
// Only a game whose area runs the shared behaviour (`Area.isActivePlayer`)
// activates traps.
//
// Record, after the object's payload (little-endian; strings are a u16 byte
// length, 0xFFFF for none, then UTF-8):
//   str held item id      0xFFFF alone: nothing held
//   u16 held count        only with a held item (version < 27: absent, 1)
//   u8  sprung            1 or 0 (version < 26: absent, false)
//   capture record        only for a capture trap (see CaptureEnemy; read
//                         from version 44 for capture > 0, from 74 for any
//                         capture other than 0)
//   u8  trapping          (version < 65: absent, 0)

#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemObject.hpp"
#include "mining/world/CaptureEnemy.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::enemy {
class Enemy;
}

namespace mining::world {

class TrapObject : public item::ItemObject {
 public:
  RT_CLASS(TrapObject)
  TrapObject(rt::Ref<ObjectInfo> info, double x, double y);
  explicit TrapObject(rt::EmptyTag) : item::ItemObject(rt::EmptyTag{}) {}

  static inline const rt::Atom SPRING_TRAP{"spring_trap"};
  static inline const rt::Atom DAMAGE_TRAP{"damage_trap"};
  static inline const rt::Atom ATTEMPT_CATCH{"attempt_catch"};
  static inline const rt::Atom REMOVE_ENEMY{"remove_enemy"};

  // What the trap holds (the catch or the first loot item), or null.
  rt::Ref<item::ItemCt> held;
  // The trap has gone off; it never activates again.
  bool sprung = false;
  // The enemy being caught, or null.
  rt::Ref<CaptureEnemy> enemy;
  // The "trap" stat of the player who placed it, added to the capture strength.
  int32_t trapping = 0;

  // ---- the definition's values ----
  // 0: a damage trap; else a capture trap of strength |capture| (negative:
  // for spirit enemies only).
  double getCapture();
  // The damage a damage trap deals.
  int32_t getDamage();

  // ---- what happens ----
  // An enemy touched the trap (null: the trap springs empty).
  void activate(const rt::Ref<enemy::Enemy>& enemy);
};

}  // namespace mining::world
