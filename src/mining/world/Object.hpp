#pragma once
// A world object of a definition: anything placed in an area's object layer
// (players, vehicles, NPCs, enemies, dropped items, bushes, traps). It adds
// to BaseObject the definition, health, drawing offsets, the owning object,
// the hit effect playing on it, a 24-bit id in the static id pool, the
// record of saves and network transfers, and the searches for what is near.
//
// Id pool: `__assignId` hands out `__current_id` (growing until `resetIds`),
// `__loadId` registers a known id (displacing its holder, and freeing an id
// this object held before), `__recycleId` takes it back. Every entry is
// announced as "add_object", every take-back as "rem_object", ObjectEvents
// on `__object_ids`. Ids travel as unsigned 24-bit values, 0xFFFFFF for none.
//
// The object record (little-endian; strings are a u16 byte length, 0xFFFF for
// null, then UTF-8):
//   str definition id (null: end of a list, see `writeNull`)
//   i32 x, i32 y        pixels (`xPos`, `yTile`); version < 21: two i16 tiles
//   u16 P, P bytes      the payload of `write` (version < 56: no length, the
//                       kind's fields follow directly), then, in network
//                       transfer mode (`Area.__WRITE_IDS`) for an object with
//                       an id, its u24 id (read from version 75 on).
// The base payload is u16 health (clamped to 0..65535). A payload too long
// for its u16 length skips that object with a log; nothing aborts a save.
//
// The class is written in sections, one per concern; each concern's members
// and reflection lines stay inside its own section here and in Object.cpp
// (`// ==== <name> ====` ... `// ==== end <name> ====`).

#include "mining/world/BaseObject.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Movement.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/Function.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/IntMap.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffect.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"
#include "tiles/Frame.hpp"
#include "tiles/Tile.hpp"

namespace mining::structure {
class Structure;
}

namespace mining::world {

class Object : public BaseObject {
 public:
  explicit Object(rt::EmptyTag) : BaseObject(rt::EmptyTag{}) {}

  // ==== object ====
  static inline const rt::Atom CHANGE_HEALTH{"change_health"};
  static inline const rt::Atom CHANGE_LABEL{"change_label"};
  static inline const rt::Atom HIT_EFFECT{"hit_effect"};
  static inline const rt::Atom STOP_WATCH{"stop_watch"};
  static inline const rt::Atom ADD_OBJECT{"add_object"};
  static inline const rt::Atom REM_OBJECT{"rem_object"};
  // The id written for an object without id.
  static constexpr int32_t NO_ID = 0xFFFFFF;

  // An object of `info` with its left edge at x and base row at y; no id,
  // in no area. Health starts at the definition's `health` (0 without one);
  // kinds with their own maximum set it in their constructor.
  explicit Object(const rt::Ref<ObjectInfo>& info = nullptr, int32_t x = 0, int32_t y = 0);

  rt::Ref<ObjectInfo> info;
  int32_t health = 0;
  // The scripted movement driving the object, or null.
  rt::Ref<Movement> movement;
  rt::String __owner;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  // The object this one belongs to (saved by its owner), or null.
  rt::Ref<Object> parent;
  // The hit effect playing on the object (a HitEffect), or null.
  rt::Ref<rt::Object> hitFx;
  // The id in the pool; -1 = none.
  int32_t __id = -1;
  rt::Ref<rt::Object> __last_projectile;
  int32_t __last_projectile_id = 0;
  double __last_projectile_time = 0.0;

  // Overrides of BaseObject: joining adds doorway exits, moves re-file the
  // object in `Area.objects`, the tint keeps a running hit effect's colour.
  void addedToArea() override;
  void changePosition(int32_t x, int32_t top) override;
  void updateTint() override;

  // ---- virtual operations of this concern ----
  virtual rt::Dynamic getLoot(const rt::Ref<rt::Object>& receiver, bool flag);
  virtual bool projectileKillCollect();
  virtual bool isBack();
  virtual bool hasPriority(const rt::Ref<rt::Object>& player, bool flag);
  virtual rt::Dynamic getWatchInventory();
  virtual bool canFlip();
  // The object layer number, 0 to 7 (see ObjectLayer). Throws "abstract
  // method, must override".
  virtual int32_t getLayer();
  // The action the object offers the player, or null (none here).
  virtual rt::Dynamic getAction(const rt::Ref<rt::Object>& player);
  virtual void onOver(const rt::Ref<rt::Object>& player);
  virtual void overlapSecond(const rt::Ref<rt::Object>& player);
  virtual void onOut(const rt::Ref<rt::Object>& player);
  virtual void onEnter(const rt::Ref<rt::Object>& player);
  virtual void onExit(const rt::Ref<rt::Object>& player);
  virtual void onOperate(const rt::Ref<rt::Object>& player);
  virtual void onPlayerMove(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic& d);
  virtual bool moveRemotePlayer(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c);
  virtual rt::Dynamic getWeight();
  // A kind that changes its size restores it here before it is saved.
  virtual void resetShape();
  virtual void __assignId();
  virtual void __recycleId();

  // ---- non-virtual ----
  bool consumePlayerMove(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic& d);
  // The definition's id (requires a definition).
  rt::String getId();
  // The definition's kind: "object" for ObjectInfo, "itemObject" for ItemObjectInfo.
  rt::String getBase();
  // Registers the object under `id` (negative: nothing).
  void __loadId(int32_t id);
  // The actor interface of event scripts: the renderer, or null.
  rt::Ref<lerps::LerpSpriteBase> getSprite();

  // The definition id, or null without a definition.
  rt::String infoId() const { return info ? info->id : rt::String(); }

  // The id pool.
  static rt::Ref<rt::IntMap<rt::Ref<Object>>> __objects;
  static int32_t __current_id;
  static rt::Ref<rt::EventDispatcher> __object_ids;
  // The object registered under the id, or the fallback.
  static rt::Ref<Object> getById(int32_t id, const rt::Ref<Object>& fallback = nullptr);
  // Empties the pool and restarts the counter; the objects keep their `__id`.
  static void resetIds();
  // Shared result holders of `getClosest` / `getClosestStructure`.
  static rt::Ref<Blocker> blocker_obj;
  static rt::Ref<Blocker> blocker_struc;
  // Shared scratch rectangle (`getHitbox`, `getXDistance`, light bounds).
  static rt::Ref<platform::geom::Rectangle> rectangle;
  // Shared scratch point; null until first used.
  static rt::Ref<platform::geom::Point> point;
  // No arguments, false: a ready-made callback.
  static bool returnFalse();
  // ==== end object ====

  // ==== record ====
  // Appends o's record when it is to be saved (see the source); `force`
  // writes it regardless of parent and the "save" attribute.
  static void save(const rt::Ref<Object>& o, const rt::Ref<rt::io::Output>& out, bool force = false);
  // Reads one record and hands the object to `callback`; false, having read
  // only the u16 0xFFFF, at the end of a list. A record of an unknown
  // definition (from version 56 on) or whose kind fails to read is logged
  // with its id and skipped, `Main.error` raised; the list goes on.
  static bool load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback);
  // The end of a list of records: u16 0xFFFF.
  static void writeNull(const rt::Ref<rt::io::Output>& out);
  // The payload: u16 health here; kinds write the base first, then theirs.
  virtual void write(const rt::Ref<rt::io::Output>& out);
  virtual void read(const rt::Ref<rt::io::Input>& in, int32_t version);
  virtual void writePosition(const rt::Ref<rt::io::Output>& out);
  // The low 24 bits of `__id` (0xFFFFFF without id).
  virtual void writeId(const rt::Ref<rt::io::Output>& out);
  // A u24 id; 0xFFFFFF changes nothing, anything else goes to `__loadId`.
  virtual void readId(const rt::Ref<rt::io::Input>& in);
  // ==== end record ====

  // ==== queries ====
  // The directional nearest blocker over `list` (see the source); `rect` is
  // changed. Null when nothing was found, else `result`.
  static rt::Ref<Blocker> _getClosest(const rt::Ref<Blocker>& result, const rt::Ref<platform::geom::Rectangle>& rect,
                                      const rt::Ref<orvex::pack::AABBObjectList>& list, int32_t distance,
                                      double direction = 1, const rt::Dynamic& checkObject = rt::Dynamic(),
                                      const rt::Dynamic& checkTile = rt::Dynamic(),
                                      const rt::Dynamic& accept = rt::Dynamic(), int32_t extension = 0,
                                      double threshold = 0.5);
  rt::Ref<Blocker> getClosest(int32_t distance, int32_t direction = 1, bool useTiles = true,
                              const rt::Dynamic& accept = rt::Dynamic(), int32_t extension = 0);
  rt::Ref<Blocker> getClosestStructure(int32_t distance, int32_t direction, const rt::Dynamic& checkTile,
                                       const rt::Dynamic& accept = rt::Dynamic(), int32_t extension = 0);
  rt::Ref<Object> findClosestObject(const rt::Dynamic& filter);
  rt::Ref<structure::Structure> findClosestStructure(const rt::Dynamic& filter);
  double distanceToObject(double x, const rt::Ref<Object>& other);
  double distanceToStructure(double x, const rt::Ref<structure::Structure>& s);
  double getXDistance(const rt::Ref<platform::geom::Rectangle>& r, int32_t direction = 1);
  // oldX moved by one loop width when it lies half a loop or more from newX.
  static double fixOldX(const rt::Ref<rt::Object>& area, double oldX, double newX);
  // ==== end queries ====

  // ==== health ====
  // Attack flags, a bit set passed with every hit.
  static constexpr int32_t CRITICAL = 1;
  static constexpr int32_t IGNORE_ARMOR = 2;
  static constexpr int32_t HIDE_ATTACKER = 4;
  static constexpr int32_t NO_KILL = 8;
  // Carried with hits; nothing here tests it.
  static constexpr int32_t FLAG_16 = 16;

  virtual bool canDodge();
  // The definition's health; 0 without a definition.
  virtual int32_t getMaxHealth();
  // Sets health to 0 and reports it (delta minus the health it had), when it
  // was above 0. Kinds remove or respawn the object.
  virtual void onDeath(const rt::Dynamic& attacker, const rt::Ref<Element>& element);
  virtual void defeatedBy(const rt::Dynamic& by);
  // Raises health by `amount`, capped at the maximum (no lower bound); the
  // event reports the amount asked, not the change left after the cap.
  virtual void addHealth(int32_t amount);
  // Sets health to max(value, 0) (no cap); with `kill`, reaching 0 calls
  // onDeath with nothing.
  virtual void setHealth(int32_t value, bool kill = true, const rt::Dynamic& attacker = rt::Dynamic());
  virtual rt::String getDefaultBlood();
  virtual rt::Dynamic getEvasion();
  virtual bool canHit();
  // A positive result lets a lethal hit leave that much health.
  virtual int32_t autoHeal(int32_t left);
  virtual int32_t getDefense(const rt::Ref<Element>& element, bool fromBehind, bool critical, bool flag);
  virtual void onBlocked(const rt::Dynamic& attacker, bool playSound, bool fromBehind, bool showPopup = true);
  virtual rt::Ref<Element> getDefenseElement();
  virtual int32_t modifyAttack(int32_t damage, const rt::Dynamic& attacker);
  // The hit: defence, element relations, blocking, popups, facing, the
  // health change and death. Returns the damage dealt (after a lethal hit
  // the health that was left; a blocked or empty hit, and any hit at 0
  // health or less, gives 0).
  virtual int32_t loseHealth(int32_t amount, int32_t flags = 0, const rt::Dynamic& attacker = rt::Dynamic(),
                             const rt::Ref<Element>& element = nullptr, double direction = 0, bool playSound = true);
  // Pushes the object `amount` pixels (positive: toward larger x when the
  // renderer faces right), stopping at the closest blocker on the way, and
  // animates the renderer there over 24 frames.
  virtual void knockback(int32_t amount, bool ignoreObjects = false);
  virtual bool canCritical();
  virtual int32_t attackPower(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic& d,
                              const rt::Dynamic& e);
  virtual bool canAttack();
  virtual bool projectileCanHurt(const rt::Dynamic& projectile);

  int32_t getHealth() const { return health; }
  double getHealthPercent();
  // addHealth, then the gain in the heal font when health rose.
  void heal(int32_t amount);
  // Raises health to floor(max * fraction + 0.5) when below it.
  void restoreHealth(double fraction = 1.0);
  // A guarded hit (none in no area or at 0 health) that drops the loot into
  // the area when the object credited the kill to itself.
  int32_t damage(int32_t amount, int32_t flags = 0, const rt::Dynamic& attacker = rt::Dynamic(),
                 const rt::Ref<Element>& element = nullptr, double direction = 0, bool playSound = true);
  void damageNotification(int32_t damage, bool critical, const rt::Dynamic& attacker, int32_t offsetY = 0);
  void numberNotification(int32_t amount, const rt::Dynamic& font);
  // The text with "{element}" set to the element's icon tile, as a popup
  // (unless the notifications option hides element popups).
  void showElementPopup(const rt::Ref<orvex::common::mutables::Mutable>& text, const rt::Ref<Element>& element);
  void stealHealth(int32_t damage, const rt::String& steal);
  void onStealHealth(int32_t damage, double fraction);
  // The blood effect: the "blood" attribute ("false": none), else the default.
  rt::String getBlood();
  bool isSpirit();

  // The damage rule without side effects.
  static int32_t getDamage(int32_t attack, int32_t defence, const rt::Ref<Element>& attackElement,
                           const rt::Ref<Element>& defenceElement, bool critical);
  static bool isFlagCritical(int32_t flags) { return (flags & CRITICAL) != 0; }
  static bool isFlagIgnoreArmor(int32_t flags) { return (flags & IGNORE_ARMOR) != 0; }
  static bool isFlagHideAttacker(int32_t flags) { return (flags & HIDE_ATTACKER) != 0; }
  static bool isFlagNoKill(int32_t flags) { return (flags & NO_KILL) != 0; }
  // 1.0 for null, else the text as a float (NaN when it is no number).
  static double parseStealHealth(const rt::String& text);
  // A rising white popup with a black outline on layer 2 of the application's
  // container, unless critical popups are hidden.
  static void showDamageMessage(double x, double y, double rise, const rt::Ref<orvex::common::mutables::Mutable>& text,
                                bool flag = false);
  // Makes a popup and puts it on layer 2 of the application's container;
  // null (nothing shown) while the application is no game application.
  static rt::Ref<rt::Object> addPopup(double x, double y, double rise,
                                      const rt::Ref<orvex::common::mutables::Mutable>& text, int32_t color,
                                      int32_t outline, int32_t fadeIn, int32_t hold, int32_t fadeOut,
                                      const rt::Ref<orvex::common::mutables::Mutable>& font, bool flag);
  // The definition's attribute text, null without definition or attribute.
  rt::String infoAttr(const char* name) const;
  // ==== end health ====

  // ==== hit-effects ====
  // The effect playing now is `hitFx` (object section); while it is set
  // further effects do nothing.
  // Starts `effect` on the object (shown objects only, one at a time): the
  // "hit_effect" event, slowed animation, tint, the effect sprite over the
  // renderer, its sound and light.
  virtual void hitEffect(const rt::Ref<HitEffect>& effect, const rt::Dynamic& x, const rt::Dynamic& y,
                         bool runWhilePaused = false, bool flip = false, double scale = 1.0);
  // Places the effect sprite at the impact point (area pixels), halfway from
  // the renderer; a null coordinate leaves it.
  virtual void setEffectPos(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Dynamic& x,
                            const rt::Dynamic& y);
  // The end of one play: damage after the play (on the sending side), then
  // the next play or the end of the effect.
  void endHitEffect(bool flag, const rt::Ref<platform::display::DisplayObject>& sprite);
  // The effect sprite left the stage: releases the object when it still
  // carries this effect.
  void clearHitEffect(const rt::Ref<HitEffect>& effect, const rt::Ref<rt::Event>& event);
  // The completion of a play: endHitEffect, or the release when the sprite
  // already left the stage.
  void playEnded(bool flag, const rt::Ref<platform::display::DisplayObject>& sprite);
  // ==== end hit-effects ====

  // ==== presentation ====
  // `offsetX`, `offsetY` (object section) come from the definition's
  // "offsetX", "offsetY" through setOffset; getPos uses the scratch `point`.
  virtual rt::Dynamic getTileIcon();
  virtual rt::Ref<tiles::Frame> getIconFrame();
  // The icon sprite at the object's drawn centre, or null without an icon.
  virtual rt::Ref<platform::display::DisplayObject> createIcon(double anchorX = 0.5, double anchorY = 0.5);
  // The frame of a tile animation at `time` (past the end: the last frame).
  static rt::Ref<tiles::Frame> getFrame(const rt::String& id, double time = 0);
  void moveToBack();
  void moveToFront();
  void setOffset();
  // playAnimation, looping when nobody waits for the end.
  virtual void runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback = nullptr);
  // Plays nothing here; calls the callback at once.
  virtual void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop);
  virtual void setFrameSpeed(const rt::Dynamic& sprite, double speed);
  rt::Dynamic playSound(const rt::String& name, bool resolve = true, bool flag = true);
  static rt::Dynamic playObject(const rt::Ref<world::Object>& obj, const rt::String& name, bool resolve = true,
                                bool flag = true);
  static rt::String resolveObject(const rt::Ref<world::Object>& obj, const rt::String& name);
  double getSoundScale();
  // The renderer's point (dx, dy) in the application container's
  // coordinates, or null without a renderer.
  rt::Ref<platform::geom::Point> getPos(double dx, double dy);
  void showPopup(bool critical, const rt::Ref<orvex::common::mutables::Mutable>& text, double dx = 0, double dy = 0,
                 bool flag = false);
  // Changes the size in place: the top and left edges stay.
  void reshape(double width, double height);
  // ==== end presentation ====

  // ==== movement-rules ====
  // The rules a mover uses unless its kind overrides them. Cells are tile
  // coordinates of the object's area; the front, water and back bytes of a
  // cell are read from the area's main layer (a missing chunk is empty).
  //
  // As the base overlap test; a definition with a "doorway" attribute
  // divides a positive threshold by 0.9 (a doorway needs more overlap).
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double threshold) override;
  // Whether this object blocks objects of definition `other`. Every kind met
  // in an area answers it; this one throws "abstract method, must override".
  virtual bool isBlocking(const rt::Ref<ObjectInfo>& other);
  // Whether a front tile (or null) carries the object: when it is a tile.
  virtual bool canStandOn(const rt::Ref<tiles::Tile>& tile, int32_t tx, int32_t ty);
  // Whether the cell's back layer holds a registered tile.
  virtual bool hasBackTile(int32_t tx, int32_t ty);
  // The definition says underwater="true".
  virtual bool canGoUnderwater();
  // Whether the object may be in the cell, front tiles aside: open sea below
  // the water level and water cells need canGoUnderwater; flyers may be
  // anywhere else; the rest need the cell below to carry them.
  virtual bool canEnterTile(int32_t tx, int32_t ty);
  // False in no area or for a cell with a front tile; else canEnterTile.
  virtual bool canEnter(int32_t tx, int32_t ty);
  // Blocker source: collector(other, other's bounds) when other is not this
  // and blocks this object's definition. Always false (the search goes on).
  virtual bool checkObject(const rt::Ref<rt::Function>& collector, const rt::Ref<Object>& other);
  // Blocker source for a cell: a front tile blocks in any row; an empty cell
  // in `row` or the object's own row blocks when canEnterTile is false; a
  // blocking cell calls collector(null, cell rectangle in `Object.rectangle`).
  // Always false.
  virtual bool _checkTile(const rt::Ref<rt::Function>& collector, int32_t row, int32_t tx, int32_t ty);
  // The box used for hits and picks, in `Object.rectangle` (valid until the
  // next use): the bounds narrowed by the definition's hitbox.
  virtual rt::Ref<platform::geom::Rectangle> getHitbox(bool flag = false);

  // _checkTile in the object's own base row.
  bool checkTile(const rt::Ref<rt::Function>& collector, int32_t tx, int32_t ty);
  // Whether the cell carries the object (its front tile, or a back tile).
  bool isGroundTile(int32_t tx, int32_t ty);
  bool isTileBlocking(int32_t index) { return index != -1; }
  // The object that blocks this one in the cell: among the other objects
  // there that block this definition (those of another layer than `layer`,
  // -1: this object's own, only when they cover at least 0.4 of the cell),
  // the highest layer, then the one drawn in front; null when none.
  rt::Ref<Object> getBlocking(int32_t tx, int32_t ty, int32_t layer = -1);
  // Blocker source for structures: collector(structure, its inner bounds).
  static bool checkStructure(const rt::Ref<rt::Function>& collector, const rt::Ref<rt::Object>& structure);
  // ==== end movement-rules ====

  RT_CLASS(Object)
};

}  // namespace mining::world
