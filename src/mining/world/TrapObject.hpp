#pragma once
// A trap put down from an item. Enemies that walk into it (or stand where it
// is placed) spring it: a damage trap hurts the enemy and keeps the first
// item of its loot, a capture trap tries to catch it, showing the enemy
// inside (`CaptureEnemy`) until the catch succeeds or the enemy escapes. A
// trap that keeps nothing removes itself after its animation; a player
// collects what a trap holds by operating it.
//
// Made by the definition's `create` for type "trap" (two-phase, like every
// item object).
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
#include "mining/world/ItemObject.hpp"
#include "mining/world/CaptureEnemy.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::enemy {
class Enemy;
}

namespace mining::world {

class TrapObject : public ItemObject {
 public:
  RT_CLASS(TrapObject)
  // Made with `rt::create<TrapObject>(info, x, y)`: armed, holding nothing.
  TrapObject() = default;
  explicit TrapObject(rt::EmptyTag) : ItemObject(rt::EmptyTag{}) {}
  void construct(const rt::Ref<ObjectInfo>& info, double x, double y);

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

  // ---- overrides ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Looks for an enemy standing on the trap at the next unpaused frame.
  void addedToArea() override;
  // An enemy still being caught escapes with its health, where the area's
  // shared behaviour runs here.
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;
  int32_t getLayer() override;
  // "collect" (section "object.tooltip") naming the held item, else the
  // placed item while armed; null when sprung empty or invisible.
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
  // Collects the trap, or what it holds: a capture trap's catch with the
  // wear max(0, "durability" - "captureDurability"), a damage trap's loot new.
  void doOperate(const rt::Ref<rt::Object>& player) override;

  // ---- the definition's values ----
  // 0: a damage trap; else a capture trap of strength |capture| (negative:
  // for spirit enemies only).
  double getCapture();
  // The damage a damage trap deals.
  int32_t getDamage();
  // The placed item's type.
  rt::Ref<item::ItemInfo> getItemType();
  // The element named by the placed item's "element" (null when absent or
  // unknown, after "No Element found: ").
  rt::Ref<Element> getElement();

  // ---- what happens ----
  // The first check after placement: the first enemy standing on the trap
  // that can touch it activates it.
  void onSpawn();
  // An enemy touched the trap (null: the trap springs empty). Only an armed
  // trap in an area whose shared behaviour runs here reacts.
  void activate(const rt::Ref<enemy::Enemy>& enemy);
  // ---- outcomes (also replayed from other games) ----
  void __springTrap();
  // Shows a capture attempt; true when the enemy is now inside the trap.
  bool __attemptCatch(const rt::Ref<enemy::Enemy>& enemy, int32_t rounds);
  void __damageTrap(const rt::Ref<item::ItemCt>& loot);
  // Leaves the area (announcing "stop_watch" first); nothing in no area.
  void remove();
  // Keeps `held` (false, holding nothing, for null or an item of no type)
  // and shows it, fading in over `fade` frames after as many of waiting when
  // fade is given (>= 0).
  bool setHeld(const rt::Ref<item::ItemCt>& held, int32_t fade = -1);
  bool hasHeld();
  // The caught enemy escapes into `area` at the trap with its health.
  void spawnEnemy(const rt::Ref<rt::Object>& area);
  // Takes the capture sprite away (after its result popup), fading it out
  // over `fade` frames when given; announces "remove_enemy".
  void removeEnemy(int32_t fade = -1);

  // ---- display ----
  // The display of a held item: a familiar's idle animation, else its icon.
  rt::Ref<platform::display::DisplayObject> getHeldIcon(const rt::Ref<item::ItemInfo>& type);
  void fadeIn(const rt::Ref<lerps::LerpSpriteFL>& sprite, int32_t frames);
  // Plays the animation of `key` on the trap's player (the renderer's last
  // child); without a renderer `onComplete` runs at once.
  void playAnim(const rt::String& key, const rt::Ref<rt::Function>& onComplete = nullptr, bool loop = false);
  void playCapture();
  // Plays "break", then removes the trap.
  void playBreak();
  // The trap's sound at its renderer.
  void playTrapSound();

 private:
  bool attemptResult(const rt::Ref<enemy::Enemy>& enemy, int32_t rounds, bool owner);
};

}  // namespace mining::world
