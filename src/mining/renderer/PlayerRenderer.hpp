#pragma once
// The local player's sprite: the facing the player publishes follows its
// horizontal scale, and the local controller runs the pump from it.
//
// Interim: `doPump` counts itself in `pumps` (the local controller comes
// later); the facing setter is real.

#include <cstdint>

#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {
class Item;
class Equipment;
class ItemInfo;
}  // namespace mining::item
namespace mining::world {
class Area;
class Projectile;
}  // namespace mining::world

namespace mining::renderer {

class PlayerRenderer : public PlayerObjectRenderer {
 public:
  RT_CLASS(PlayerRenderer)

  PlayerRenderer() = default;
  explicit PlayerRenderer(const rt::Ref<Player>& player);

  // How far over the carrying limit the player may still walk.
  static int32_t max_overweight;

  // How often `doPump` ran.
  int32_t pumps = 0;

  // Runs the pump item once at the player's place.
  void doPump();
  // Sets the facing; the player's published facing follows under its
  // `mutex` (bit 1 kept from its riding state).
  double set_scaleX(double value) override;

  // ==== frame ====
 public:
  // ==== end frame ====

  // ==== movement ====
 public:
  // ==== end movement ====

  // ==== death ====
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
  // ==== end use ====
};

}  // namespace mining::renderer
