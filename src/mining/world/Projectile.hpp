#pragma once
// One shot: its look (tile or tile animation, tint, glow, scale, light), its
// flight (velocity, range, start delay, homing), what it does to what it
// meets (damage, tree and spirit damage, element, knockback, health steal,
// hit effects, critical rules, piercing, tile breaking or passing), its
// sounds and the event scripts of the XML element it was read from.
//
// A projectile is plain data: the area lists it (`Area.addProjectile`), the
// area renderer shows its sprite (`getRenderer`, the projectile mover), and
// the mover flies it, breaks tiles, hits objects and drops the loot of what
// it kills (`spawnLoot`). Every event of the projectile and every step of its
// sprite run through `wrap`, under the local-action flag the projectile was
// made with, so what a remote player's shot does is not sent again.
//
// The network record (`write` / `read`), written after the spawner's id by
// the event that announces a fired shot (little-endian; strings are a u16
// byte length, 0xFFFF for null, then UTF-8; floats 32-bit):
//   full form:  str tile ("" for none), str animation, u8 damage, u8 cut,
//               u8 spirit (each clamped to 0..255), f32 fullRange,
//               str element id, i32 color, f32 colorScale, u8 frames,
//               u8 fps (rounded), f32 scale, f32 scaleTo, f32 rotate,
//               f32 overlap, u16 width, u16 height, str fire_sfx,
//               str hit_sfx, i8 knockback (clamped to -128..127), f32 steal,
//               str hitEffect, str light (the light element as XML text)
//   short form: u16 0xFFFF in place of the tile's length, used when the
//               definition values equal those of the spawner's last full
//               record, sent within 10 seconds and since the last player
//               connection (`__last_projectile_id`)
//   both end with the per-shot tail: f32 dx, f32 dy, i32 xPos, i32 yPos,
//               u8 flags.
// A received projectile only shows the shot: no XML, scripts, callbacks,
// delay or extended range; `range` is `fullRange` and `breakPower` 1. One
// read from the network is always written again in full (a host passing it
// on), since the receivers' caches may not hold its definition.

#include <cstdint>
#include <functional>
#include <limits>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/IProjectile.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/RunAnimation.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace platform::display {
class DisplayObject;
}

namespace mining::world {

class Area;
class Object;

class Projectile : public rt::Object, public renderer::IProjectile, public RunAnimation {
 public:
  RT_CLASS(Projectile)

  // Flag bits of `flags`; only the low eight bits travel on the network.
  static int32_t HIT_TILES;     // solid tiles stop the shot (unless "passTile" is "true")
  static int32_t UNDERWATER;    // water does not stop it ("underwater")
  static int32_t GLOW;          // the sprite glows ("glow")
  static int32_t PIERCE;        // flies on after a hit, hitting each object once ("pierce")
  static int32_t IGNORE_ARMOR;  // hits ignore armour ("ignoreArmor")
  static int32_t HOMING;        // steers toward the nearest target ("homing")
  static int32_t CRITICAL;      // every hit is critical ("critical" "true")
  static int32_t NO_CRITICAL;   // never critical from the target's facing ("critical" "false")

  // Raised by one each time a player connects (on the hosting game and on
  // every game that runs the connect event): the first shot of each spawner
  // after that goes in full form.
  static int32_t __last_projectile_id;
  // How long a spawner's last full record may serve short forms, seconds.
  static constexpr double REUSE_SECONDS = 10.0;

  // A blank projectile (as the network reader makes it): no flags, no
  // references, the values of an element without attributes.
  Projectile();
  explicit Projectile(rt::EmptyTag);
  // A shot read from `xml` (required; a "projectile" element of an item or
  // attack definition). `cut` and `spirit` of 0 let "hitTrees" and
  // "hitSpirits" decide; `range` is the maker's range in pixels, to which
  // "extendedRange" (tiles) is added; `element` serves when the XML names
  // none (or one the registry lacks); the velocity is ("speed" +
  // `speedBonus`) times (dirX, dirY); "delay" is divided by `delayScale`;
  // `source` (the shooter's sprite) places the shot and mirrors "offsetX";
  // `vars` are the variables of the "offsetX", "offsetY" and "exec" scripts
  // (a fresh map when null; not kept).
  Projectile(const rt::Ref<world::Object>& spawner, const rt::Ref<rt::Xml>& xml, int32_t damage, int32_t cut,
             int32_t spirit, double range, const rt::Ref<Element>& element, double dirX, double dirY,
             double delayScale, const rt::Ref<platform::display::DisplayObject>& source,
             const rt::Dynamic& canFireFunc, const rt::Dynamic& lootHandler, const rt::Dynamic& onHit,
             const rt::Ref<rt::DynStringMap>& vars, double speedBonus = 0);
  ~Projectile() override;

  // ---- fields ----
  rt::String tile;       // tile id of the shot, or null
  rt::String animation;  // tile animation played instead of the tile, or null
  double fps = 10;
  int32_t width = 0;   // hit box; 0: the tile's size
  int32_t height = 0;
  rt::WeakRef<world::Object> spawner;
  double range = 0;  // pixels of flight left
  int32_t delay = 0;  // frames before it shows and fires
  double dx = 0;
  double dy = 0;
  bool __is_action_key = false;
  rt::Ref<rt::Xml> xml;
  int32_t damage = 0;
  // Top-left corner of a 16 x 16 cell centred on the shot, pixels.
  int32_t xPos = 0;
  int32_t yPos = 0;
  int32_t frames = 0;
  double scale = 0;
  double rotate = 0;
  rt::WeakRef<rt::Object> area;
  double fullRange = 0;
  int32_t spirit = 0;
  int32_t flags = 0;
  double scaleTo = std::numeric_limits<double>::quiet_NaN();
  double overlap = 0.5;
  rt::Dynamic lootHandler;
  rt::Dynamic onHit;
  rt::Dynamic canFireFunc;
  double breakPower = 1;
  rt::String fire_sfx;
  rt::String hit_sfx;
  int32_t color = 0xFFFFFF;
  double colorScale = 1;
  rt::Ref<Element> element;
  int32_t cut = 0;
  rt::Ref<LightInfo> light;
  rt::WeakRef<world::Object> hit;
  int32_t knockback = 0;
  double steal = 0;
  rt::String hitEffect;
  // The sprite (a ProjectileRenderer, the mover), made on first request.
  rt::Ref<lerps::LerpSpriteFL> renderer;
  // The variables of the projectile's own event scripts; made on first use.
  rt::Ref<rt::DynStringMap> vars;
  // Set on a projectile rebuilt from the network record.
  bool __received = false;
  // The light as the record prints it, and the light it was printed from:
  // repeated full records neither print nor parse a light again.
  rt::String __lightText;
  rt::Ref<LightInfo> __lightTextOf;
  // On a received shot: the light of an earlier record of the same spawner
  // that differs from this shot's own (with its text), so a spawner that
  // alternates two shot kinds has each light parsed once, not per record.
  rt::String __recentLightText;
  rt::Ref<LightInfo> __recentLight;

  rt::Ref<world::Object> get_spawner() const;
  void set_spawner(const rt::Ref<world::Object>& o);
  rt::Ref<rt::Object> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<rt::Object>& a) { area = a; }
  rt::Ref<Area> getArea() const;
  rt::Ref<world::Object> get_hit() const;
  void set_hit(const rt::Ref<world::Object>& o);
  // Tile column and row: xPos / 16 and yPos / 16, rounded half up.
  int32_t get_tile_x() const;
  int32_t get_tile_y() const;

  // ---- the sprite's view (IProjectile) ----
  rt::Ref<rt::Object> getTile() override;
  bool isGlow() override;
  int32_t getColor() override { return color; }
  // 255 / colorScale.
  double getWhite() override;
  bool isUnderwater() const { return (flags & UNDERWATER) != 0; }
  bool shouldHitTiles() const { return (flags & HIT_TILES) != 0; }
  bool hasFlag(int32_t bits) const { return (flags & bits) != 0; }
  void setFlag(int32_t bits, bool on);

  // ---- script animations (RunAnimation) ----
  rt::Ref<lerps::LerpSpriteBase> getSprite() override;
  // Plays `name` on the sprite's animation player: looping without a
  // callback, once with one (called with no arguments at the end).
  void runAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete) override;

  // A new sprite (ProjectileRenderer) for this projectile in its current
  // area (not stored).
  virtual rt::Ref<lerps::LerpSpriteFL> createRenderer();
  // `renderer`, made and stored on first request.
  rt::Ref<lerps::LerpSpriteFL> getRenderer();
  // Sets the sprite's red, green and blue multipliers to channel x
  // colorScale / 255 (alpha and offsets unchanged); returns the sprite.
  rt::Ref<platform::display::DisplayObject> tint(const rt::Ref<platform::display::DisplayObject>& sprite);

  // False without XML; false when "fireNoSpawner" is "false" and the spawner
  // is in no area; else the fire condition's truth (true without one).
  bool canFire();
  // The attack strength against `target` (its attackPower with this shot's
  // damage values and whether the spawner is a player).
  int32_t getAttack(const rt::Ref<world::Object>& target);

  // Life in an area: `addToArea` with the current area does nothing; else it
  // leaves the old one (without "removed"), joins and runs "init".
  // `removeFromArea` only acts for the projectile's own area: it runs
  // "removed" and clears `area`.
  void addToArea(const rt::Ref<rt::Object>& area);
  void removeFromArea(const rt::Ref<rt::Object>& area);
  virtual void addedToArea();
  virtual void removedFromArea(const rt::Ref<rt::Object>& area);

  // Runs the event script `name` of the projectile's XML through `wrap`,
  // with `key` set to `value` in its variables when `key` is not null.
  // Without XML nothing runs and `onComplete` is not called; with XML but no
  // such event (or no local player) `onComplete` is called at once.
  void runEvent(const rt::String& name, const rt::Ref<rt::Function>& onComplete = nullptr,
                const rt::String& key = rt::String(), const rt::Dynamic& value = rt::Dynamic());
  // The event step itself (without `wrap`).
  virtual void __runEvent(const rt::String& name, const rt::Ref<rt::Function>& onComplete, const rt::String& key,
                          const rt::Dynamic& value);
  // Calls f with the local-action flag set to the projectile's own, putting
  // the previous value back afterwards (also when f throws).
  void wrap(const std::function<void()>& f);
  // The script form: calls the function value and returns its result.
  rt::Dynamic wrapFunction(const rt::Dynamic& f);

  // ---- network record ----
  void write(const rt::Ref<rt::io::Output>& output);
  // Whether the short form may stand for this projectile, given the cached
  // projectile `last`, its counter value and its time.
  bool canReuse(const rt::Ref<rt::Object>& last, int32_t lastId, double lastTime);
  // The projectile of a record, or null for a short form whose spawner has
  // no cached projectile (the tail is then left unread). `version` is unused.
  static rt::Ref<Projectile> read(const rt::Ref<world::Object>& spawner, const rt::Ref<rt::io::Input>& input,
                                  int32_t version = 0);
  // Reads and drops one projectile entry of an old area record; false at the
  // end of the list.
  static bool load(const rt::Ref<rt::io::Input>& input, int32_t version);

  // ---- damage and loot ----
  // False when target is attacker; else whether the target's attackPower
  // with these values is above 0.
  static bool canHurt(const rt::Ref<rt::Object>& attacker, const rt::Ref<rt::Object>& target, int32_t damage,
                      int32_t cut, int32_t spirit, const rt::Ref<Element>& element);
  // The victim's loot for a kill: a killing player is credited, the loot
  // (asked for the kill) goes to `lootHandler` when given, else is placed
  // at the victim's centre column and base row.
  static void spawnLoot(const rt::Ref<rt::Object>& area, const rt::Ref<rt::Object>& victim, const rt::Dynamic& killer,
                        const rt::Ref<Element>& element, const rt::Dynamic& lootHandler = rt::Dynamic());
  // Places each loot entry (an iterator of ItemCt) as an object of the
  // item's id next to the pixel point, side by side one pixel apart until a
  // front tile holds them back; false (nothing placed) when the point's cell
  // has a front tile. Entries without object definition are skipped, logged;
  // counts above 99 are split into stacks of at most 99.
  static bool placeLoot(const rt::Ref<rt::Object>& area, const rt::Dynamic& loot, int32_t x, int32_t y,
                        bool nearEdge = false);
  // The most a placed loot object holds.
  static constexpr int32_t MAX_STACK = 99;
};

}  // namespace mining::world
