#pragma once
// The world object of every enemy. It holds state and rules and never acts
// by itself: its sprite (`createRenderer`, an EnemyRenderer or a kind's
// subclass) moves it, chooses its attacks and calls back into it.
//
// What it adds to a rideable object:
// - hostility: a definition that is friendly or "hostile" = "false" is never
//   hostile; a "hostileFlag" makes an unhurt enemy hostile only while the
//   local game state holds that flag (once hurt it stays hostile);
// - visibility: a fully transparent sprite, or a hidden enemy the local
//   player cannot see, cannot attack, be attacked or block;
// - blocking between enemies ("passEnemies", "friendly", the targets) and
//   passing of players ("passPlayer", or a shooter that overlaps);
// - traps: which traps it touches, the traps it walks into on every move
//   (`changePosition`), the capture roll (`attemptCatch`);
// - sub-objects (the definition's "object" children) and tentacle arms
//   ("arm" children), placed and mirrored with it, entering and leaving its
//   area and taking their ids with it;
// - tint, the cap on one hit's damage ("max_damage"), the hover text, the
//   click action, speaking in dialogues, and the kill bookkeeping of a
//   player's kill (kill count, the player's "onKill" event, "defeatedBy"
//   and the "kill_achievement").
//
// Definition attributes are read as text: "hostile", "canFlip",
// "canCritical" and "friendlyFire" are on unless "false"; "friendly",
// "passPlayer", "spirit", "passEnemies" and "inFront" only when "true".
//
// Events dispatched on the enemy for the replication watchers: "eset_tile",
// "emove_to", "dig_tile" (a SetTileEvent), "hidden" and "update_defense"
// (the same names as the attackable object's).
//
// Sources per concern: Enemy.cpp (construction, area membership, ids,
// visibility, hostility, blocking, tint, sub-objects), enemy/Combat.cpp
// (damage, death and kills, hover text and clicks), enemy/Traps.cpp (trap
// contact, the trap sweep and the capture roll).

#include "mining/world/RideableObject.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {
class Area;
class TrapObject;
}  // namespace mining::world
namespace platform::display {
class DisplayObject;
}

namespace mining::enemy {

class EnemyInfo;

class Enemy : public world::RideableObject {
 public:
  RT_CLASS(Enemy)

  // An enemy of definition `info` (an EnemyInfo; any object definition is
  // taken, reading what its XML offers) at (x, y) pixels.
  Enemy(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit Enemy(rt::EmptyTag) : world::RideableObject(rt::EmptyTag{}) {}

  // ---- event types ----
  static inline const rt::Atom ESET_TILE{"eset_tile"};
  static inline const rt::Atom EMOVE_TO{"emove_to"};
  static inline const rt::Atom DIG_TILE{"dig_tile"};
  static inline const rt::Atom HIDDEN{"hidden"};
  static inline const rt::Atom UPDATE_DEFENSE{"update_defense"};
  // The highest capture roll; a roll of this many rounds catches.
  static constexpr int32_t CATCH_ROUNDS = 7;
  // The damage cap of a definition without "max_damage".
  static constexpr int32_t DEFAULT_MAX_DAMAGE = 1000000;

  // ---- state ----
  bool allowAttack = true;
  bool enabled = true;
  rt::String hostileFlag;
  bool _hostile = true;
  rt::Ref<rt::Array<rt::Ref<world::Object>>> subobjects;
  // The tentacle arms (objects of the arm class), or null.
  rt::Ref<rt::Array<rt::Ref<rt::Object>>> arms;
  bool passPlayer = false;
  int32_t max_damage = DEFAULT_MAX_DAMAGE;
  int32_t color = 0xFFFFFF;
  double colorScale = 1.0;
  rt::Ref<rt::DynStringMap> tileMap;

  // ---- statics ----
  // Shared answer of `moveIntoRange`, overwritten by every call.
  static rt::Ref<orvex::display::IPoint2D> point;
  // Whether [x1, x1 + w1) and [x2, x2 + w2) overlap.
  static bool intersectX(int32_t x1, int32_t w1, int32_t x2, int32_t w2);
  // x moved by one loop width towards ref when it lies more than half a
  // loop away (looping areas only).
  static double adjustBounds(const rt::Ref<rt::Object>& area, double ref, double x);

  // ---- overrides of the world-object hierarchy, in slot order ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  void changePosition(int32_t x, int32_t top) override;
  void onPositionChanged() override;
  void moveRenderer(int32_t oldX, int32_t oldY, bool created = false) override;
  void setTile(int32_t column, int32_t row, double framesPerPixel,
               const rt::Ref<rt::Function>& onComplete = nullptr) override;
  void onFlip() override;
  rt::Dynamic getLoot(const rt::Ref<rt::Object>& element, bool flag) override;
  bool isBack() override;
  void onDeath(const rt::Dynamic& attacker, const rt::Ref<world::Element>& element) override;
  void defeatedBy(const rt::Dynamic& by) override;
  void onBlocked(const rt::Dynamic& attacker, bool playSound, bool fromBehind, bool showPopup = true) override;
  int32_t modifyAttack(int32_t damage, const rt::Dynamic& attacker) override;
  void knockback(int32_t amount, bool ignoreObjects = false) override;
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;
  bool canFlip() override;
  bool canCritical() override;
  int32_t getLayer() override;
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic& cut, const rt::Dynamic& spirit,
                      const rt::Dynamic& element, const rt::Dynamic& flag) override;
  void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop = false) override;
  bool canEnterTile(int32_t tx, int32_t ty) override;
  bool projectileCanHurt(const rt::Dynamic& projectile) override;
  void __assignId() override;
  void __recycleId() override;
  void doOperate(const rt::Ref<rt::Object>& player) override;
  rt::Dynamic getBaseInventory() override;
  rt::String getName() override;
  rt::String getBGAnim() override;
  // While a test has set `hits`, every blow is recorded as {amount, flags,
  // attacker, element, direction} and every knockback as {knockback} before
  // the rules apply them.
  int32_t loseHealth(int32_t amount, int32_t flags = 0, const rt::Dynamic& attacker = rt::Dynamic(),
                     const rt::Ref<world::Element>& element = nullptr, double direction = 0,
                     bool playSound = true) override;

  // ---- operations added here (virtual, in this order) ----
  // Whether `other` (a player) passes through this enemy.
  virtual bool shouldPass(const rt::Ref<world::Object>& other);
  virtual bool isHostile();
  virtual bool canBeAttacked(const rt::Dynamic& attacker, bool ignoreSpirit);
  // Stops speaking; with `idle`, the sprite returns to idle.
  virtual void endSpeak(bool idle);
  virtual void playIdle();
  // Kind data of the record: nothing here.
  virtual void writeData(const rt::Ref<rt::io::Output>& out);
  virtual void readData(const rt::Ref<rt::io::Input>& in, int32_t version);

  // ---- other operations ----
  // Plays the definition's "talk" animation.
  void beginSpeak();
  // Colours `target` by `color` / `colorScale`; returns it.
  rt::Ref<platform::display::DisplayObject> tint(const rt::Ref<platform::display::DisplayObject>& target);
  // Changes the tint, at once (time 0) or over `time` frames.
  void changeTint(int32_t color, double scale = 1, int32_t time = 0);
  // Places one sub-object by the enemy's position and facing.
  void updatePos(const rt::Ref<world::Object>& sub);
  // The first sub-object whose definition's "name" is `name`, or null.
  rt::Ref<world::Object> getObjectByName(const rt::String& name);
  // The definition as an EnemyInfo (null for another kind of definition).
  rt::Ref<EnemyInfo> getInfo() const;
  rt::Ref<EnemyInfo> getEnemyInfo() const;
  rt::Dynamic getTileById(const rt::String& id);
  // The block layer's tile id of cell (tx, ty) of the area, -1 for an empty
  // cell or a cell of no chunk.
  int32_t getTileBlockId(int32_t tx, int32_t ty);
  bool isVisible();
  // The lower of front and back defence (the object's, else the definition's).
  int32_t getMinDefense();
  // Leaves the area (no killer).
  void remove();
  // The capture roll, 0 to CATCH_ROUNDS (caught), of a trap of catching
  // power `power` with the placer's `bonus` and the trap's element.
  virtual int32_t attemptCatch(double power, int32_t bonus, const rt::Ref<world::Element>& element);
  // The roll's formula with the uniform number `r` in [0, 1).
  int32_t catchRoll(double power, int32_t bonus, const rt::Ref<world::Element>& element, double r);
  // The definition's "capture" difficulty: 1 when absent or no number; 0
  // makes every roll a sure catch, made without drawing a random number.
  double catchDifficulty() const;
  virtual bool canTouchTrap(const rt::Ref<world::TrapObject>& trap);
  // Springs `trap` when the enemy can touch it.
  bool checkTrap(const rt::Ref<world::TrapObject>& trap);
  // Where the enemy must move to touch `target` (the shared `point`), or
  // null when it touches it already or need not move.
  rt::Ref<orvex::display::IPoint2D> moveIntoRange(const rt::Ref<world::Object>& target);
  // Whether the sprite is on the screen (false without one).
  bool onScreen();
  // Whether a definition attribute reads as "true" / is not "false".
  bool isTrue(const char* attribute) const;
  bool notFalse(const char* attribute) const;

  // Test recording (see `loseHealth`); null otherwise.
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> hits;
  // The uniform [0, 1) source of capture rolls (null: Math.random).
  static rt::Ref<rt::Function> random;

  // ---- record (enemy/Record.cpp) ----
  // The payload: health (u16), the interior (version 67 on), the kind data
  // (`writeData`/`readData`) and, in network transfers only (while
  // `Area.__WRITE_IDS`), each sub-object's payload and u24 id (read from
  // version 75 on). Reading clamps the health to the maximum, and a payload
  // that ends before the sub-objects (a local save) leaves them as made.
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
};

}  // namespace mining::enemy
