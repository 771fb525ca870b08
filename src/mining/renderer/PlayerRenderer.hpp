#pragma once
// The local player's sprite and, at the same time, its controller: every
// frame it turns the held actions of the logical controller into walking,
// falling, sliding, flying, swimming, attacks and item use, keeps the
// player's oxygen, crush depth and once-per-second tick running, and plays
// the death sequence that ends in `Player.gameOver`. Sections: frame (fields,
// construction, key taps and the frame step), movement, death, then the
// action sections mining, melee and use.

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"

namespace controls {
class CEvent;
}
namespace orvexfl::ui {
class Popup;
}

namespace mining::item {
class Item;
class Equipment;
class ItemInfo;
}  // namespace mining::item
namespace mining::world {
class Area;
class Projectile;
}  // namespace mining::world
namespace orvexfl {
class IXml;
}

namespace mining::renderer {

class PlayerRenderer : public PlayerObjectRenderer {
 public:
  RT_CLASS(PlayerRenderer)

  PlayerRenderer() = default;
  explicit PlayerRenderer(const rt::Ref<Player>& player);

  // The largest weight above capacity with which the player may still walk;
  // below 1 there is no limit.
  static int32_t max_overweight;

  // One frame of pumping: takes the water at the player's tile (water on a
  // back wall only), gives 2 experience on each new tile and pays the pump.
  void doPump();

  // ==== frame ====
 public:
  // An action deferred until the running equipment animation completes.
  rt::Ref<rt::Function> nextLoop;
  // Whether "up" may operate a structure: true on every frame without "up",
  // false after a successful upward step.
  bool canEnterStructure = true;
  // Attacks started by the attack key.
  int32_t attack_ct = 0;
  // Set by a mining stroke that broke a tile; cleared by `setAnimation`.
  bool isMining = false;
  // Walking stamina and fall damage accumulated below one point, and the
  // sub-pixel remainder of movement.
  double moveCost = 0;
  double fallCost = 0;
  double partial = 0;
  // Tile where pumping last gave experience.
  int32_t last_pump_x = 0;
  int32_t last_pump_y = 0;
  // True once the primary mining stroke ran in this frame.
  bool digging = false;
  // Tile of the last primary mining stroke; x goes back to -1000 at the end
  // of every frame without one.
  int32_t last_dig_x = -1000;
  int32_t last_dig_y = -1000;
  // Time left until a held attack repeats, and the slot id of its item.
  double attackRepeat = 0;
  rt::String attackRepeatSlot;
  // Time left of a turn (a horizontal step waits for it) and of the pause of
  // vertical input.
  double turn_ct = 0;
  double clamp_ct = 0;
  // Countdown to the once-per-second tick (every 60 time units).
  double second = 60;
  // Set by a blocked upward jump: the next upward attempt is an ordinary step.
  bool allowFlight = false;
  // The looping sound to keep playing this frame.
  rt::String next_loop;
  // Oxygen regained below one point.
  double o2partial = 0;
  // The water test's result as last seen.
  bool wasUnderwater = false;
  // How long the sprite has been moving without a stop.
  double move_frames = 0;
  // The sprite's position at the end of the previous frame (x NaN: none yet).
  double old_x = std::numeric_limits<double>::quiet_NaN();
  double old_y = 0;
  // The warning shown while the player is deeper than its crush depth.
  rt::Ref<orvexfl::ui::Popup> crushWarning;
  // Time until the death effect shows.
  double death_ct = 0;

  // Joins the stage: listens for key taps, takes the water state and builds
  // the player's HUD when it has no static displays yet.
  void init(const rt::Ref<rt::Event>& event) override;
  // The "tap" listener: "select" and "up" (structures) act at once; the frame
  // step polls every other action.
  void onKey(const rt::Ref<controls::CEvent>& e);
  // The hub's call: nothing at all while a window is open.
  void enter_frame(double delta) override;
  // Always true: the local sprite animates during modal transitions.
  bool canAdvanceModal() override;
  // The frame step: timers, oxygen, crush depth, the second tick, water,
  // falls, then input (slides, shield, attack, turns and steps).
  void advanceFrame(double delta) override;
  // The end of a frame step: body and equipment frames, looping sound,
  // camera and the dig marker.
  void finishFrame(double delta);
  // Whether a weapon's target mask hits this kind ("enemy" bit 1, "tree" bit 2).
  static bool isType(const rt::String& type, int32_t mask);
  // Does nothing (a callback where no action is wanted).
  static void nothing();

  // The water test at a cell of the player's area: open sea (at or below the
  // area's water level with neither front nor back tile) or water flag 4.
  bool isWater(int32_t x, int32_t y);
  // The player's tile: (round(xPos / 16), round(yTile / 16)).
  int32_t tileX();
  int32_t tileY();
  // Whether either binding of the action with this index is held.
  static bool held(int32_t action);

 protected:
  // The one "tap" listener value (added in init, removed in destroy).
  const rt::Ref<rt::Function>& onKeyFunction();
  // Whether an equipment animation is pending (`equipComplete` set).
  bool equipPending() const;
  // The input gate's melee exception: the pending completion is this
  // sprite's own `endMeleeAttack` and the held-item layer has played more
  // than 60 % of the swing.
  bool meleeFollowUp();
  // The repeat of a held attack while the input gate is closed.
  void attackRepeatStep(double delta, bool underwater);
  // Takes the flash colour off the layered sprite (multipliers back to 1).
  void resetTint();
  // `clearEquipment` as one function value, for `nextLoop`.
  const rt::Ref<rt::Function>& clearEquipmentFunction();

 private:
  rt::Ref<rt::Function> onKeyFn_;
  rt::Ref<rt::Function> endMeleeFn_;
  rt::Ref<rt::Function> clearEquipmentFn_;
  rt::Ref<rt::Function> advanceDeathFn_;

 public:
  // ==== end frame ====

  // ==== movement ====
 public:
  // One step in a direction (exactly one of dx, dy is +-1) for `delta` time
  // units, mode 0 (keys), 1 (slide) or 3 (fall), with the local-action flag
  // raised; true when the player moved or may go on.
  bool move(int32_t dx, int32_t dy, double delta, int32_t mode = 0);
  bool _move(int32_t dx, int32_t dy, double delta, int32_t mode = 0);
  // Moves the player for `time` units at `speed` (time units per tile), by
  // whole pixels, charging stamina or fall damage and starting slides.
  void doMove(int32_t dx, int32_t dy, double time, double speed, int32_t mode);
  // Whether the second row (column) a player between two overlaps blocks a
  // horizontal (vertical) step toward (x, y).
  bool isBlockedX(int32_t x, int32_t y, int32_t dir);
  bool isBlockedY(int32_t x, int32_t y, int32_t dir);
  // Sets the facing; the player's published facing (bit 0 of `__flags`)
  // follows under its `mutex`, bit 1 (riding) is kept.
  double set_scaleX(double value) override;
  // Shows the animation and keeps the held equipment in step with it.
  void setAnimation(const rt::String& name) override;
  // ==== end movement ====

  // ==== death ====
 public:
  // Starts the death sequence (sound, camera, "death" animation); input ends.
  void kill() override;
  // One stage frame of the death sequence; `Player.gameOver` when the death
  // animation has played out.
  void advanceDeath(const rt::Ref<rt::Event>& e);
  // Leaves the stage: gives back the listeners; with an event also tears the
  // player's HUD down.
  void destroy(const rt::Ref<rt::Event>& e) override;
  // Chooses `next_loop` from the raised shield ("blockLoop", else "loop").
  void clearNextLoop() override;

 protected:
  // `advanceDeath` as one function value, for the stage's "enterFrame".
  const rt::Ref<rt::Function>& advanceDeathFunction();

 public:
  // ==== end death ====

  // ==== mining ====
 public:
  // Mines the target tile (x, y) and the pickaxe's dig pattern; (dx, dy) is
  // the step's direction and time - used the time spent against the tile.
  void doMine(const rt::Ref<item::Item>& pickaxe, int32_t x, int32_t y, double time, double used, int32_t dx,
              int32_t dy);
  // One stroke on one tile: swing, dig announcement (primary only), crack
  // growth and the break with its ore effects and loot.
  void _mine(const rt::Ref<item::Item>& pickaxe, const rt::Ref<item::Equipment>& definition, int32_t x, int32_t y,
             double time, double used, bool primary);

 private:
  // The dig pattern of the last pickaxe definition mined with, read once from
  // its XML ("dig" children, then those of the first "horiz" and the first
  // "vert"), so that a stroke does not walk the XML every frame.
  void readDigPattern(const rt::Ref<item::Equipment>& definition);
  // The item layer of a slot in the layered sprite, or null.
  rt::Ref<ItemAnimationRenderer> itemLayer(const rt::String& slot) const;
  // The frame rate of the layered sprite (its construction value).
  double spriteFps() const;
  // The effects of a broken ore: achievement, damage with its sound, hit
  // effect and the ore's event script.
  void applyOre(const rt::Ref<Player>& p, const rt::String& ore, const rt::Ref<orvexfl::IXml>& xml);
  rt::WeakRef<item::Equipment> patternOf_;
  std::vector<std::pair<int32_t, int32_t>> digAll_;
  std::vector<std::pair<int32_t, int32_t>> digHoriz_;
  std::vector<std::pair<int32_t, int32_t>> digVert_;

 public:
  // ==== end mining ====

  // ==== melee ====
 public:
  // The attack key (and its repeats): checks the item and hands it to
  // `_useEquipment`. True when the item was used.
  bool doAttack(const rt::Ref<item::Item>& weapon, bool underwater, bool repeated = false);
  // Starts a melee swing; `use` is the item actually used, `weapon` the one
  // pressed.
  void swing(const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& useDef,
             const rt::Ref<item::Item>& weapon, const rt::Ref<item::Equipment>& weaponDef);
  // One hit test and the scheduling of the next ("hit" children iterator).
  void _checkSwing(const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& useDef, const rt::Dynamic& hits);
  // The hit test of one swing, with the local-action flag raised.
  static void checkSwing(const rt::Ref<rt::Object>& source, const rt::Dynamic& holder, const rt::Ref<item::Item>& use,
                         const rt::Ref<item::Equipment>& def, double fps);
  static void __checkSwing(const rt::Ref<rt::Object>& source, const rt::Dynamic& holder,
                           const rt::Ref<item::Item>& use, const rt::Ref<item::Equipment>& def, double fps);
  // Runs the definition's "doAttack" event while attack `ct` is current.
  void runDoAttack(const rt::Ref<item::Equipment>& def, int32_t ct);
  // Completion callbacks of a weapon animation.
  void endMeleeAttack(bool cancelled);
  void endRangedAttack(bool cancelled);
  // Stops automatic repeat.
  void endAttackRepeat();
  // ==== end melee ====

  // ==== use ====
 public:
  // Use of an item started outside the frame loop (ignored while a use,
  // track or raised shield is pending).
  void useEquipment(const rt::Ref<item::Item>& item, const rt::Ref<item::ItemInfo>& projectile);
  // The common step of a use: pays for it, then runs a scripted attack, a
  // shot, fishing or a melee swing. True when the use happened.
  bool _useEquipment(const rt::Ref<item::Item>& use, const rt::Ref<item::Item>& item,
                     const rt::Ref<item::ItemInfo>& projectile = nullptr, bool repeated = false);
  // The shield slot's item: "attack" attacks, "block" raises it. True when
  // an attack was made.
  bool useOffhand(const rt::Ref<item::Item>& item, bool underwater);
  // Plays the use of an item definition that is not equipment.
  void useItem(const rt::Ref<item::ItemInfo>& info);
  // Builds and launches the projectiles of one shot; the first one, or null.
  // Null offsets mean 0 and a null delay -1 (the fired item's own).
  static rt::Ref<world::Projectile> fireProjectile(const rt::Ref<Player>& player, const rt::Ref<world::Area>& area,
                                                   const rt::Ref<item::ItemInfo>& source,
                                                   const rt::Ref<item::Item>& item, const rt::Ref<rt::Object>& renderer,
                                                   double fpsScale, const rt::Dynamic& fireCallback,
                                                   const rt::Dynamic& offsetX = rt::Dynamic(),
                                                   const rt::Dynamic& offsetY = rt::Dynamic(),
                                                   const rt::Dynamic& delay = rt::Dynamic());
  // Fire callbacks handed to projectiles.
  bool canFire(int32_t ct);
  bool alwaysFire();

  // The definition whose projectile elements a use of `use` fires: the item
  // named by its "p" parameter, else the one its definition's "projectile"
  // names, when that has "projectile" children; else the use definition
  // itself when it has them; else null.
  static rt::Ref<item::ItemInfo> projectileSourceOf(const rt::Ref<item::Item>& use,
                                                    const rt::Ref<item::Equipment>& useDef);

  // Runs a deferred action first (`nextLoop`), then ends the tool use.
  void fireEquipComplete(double x, double y) override;
  // Ends the tool use, then keeps the looping sound and the held item in
  // step: an empty hand (no weapon, pickaxe or raised shield) shows nothing.
  void clearEquipment() override;
  // Redraws the equipment and stops the looping sound.
  void change_equipment(const rt::Ref<rt::Event>& event = nullptr) override;

 private:
  // Hides the worn layers of the definition's slots that no vanity item
  // covers, while the item is in the hand.
  void hideWornLayers(const rt::Ref<item::ItemInfo>& info);

 public:
  // ==== end use ====
};

}  // namespace mining::renderer
