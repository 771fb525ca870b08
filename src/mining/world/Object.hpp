#pragma once
// A world object of a definition: anything placed in an area's object layer
// (players, vehicles, NPCs, enemies, dropped items, bushes, traps). The
// registry of live objects by number, the blockers the area switch clears and
// the record entry points live here as statics.
//
// The object record: str definition id (a null str ends a list), then the
// object's number as a u24 while `Area.__WRITE_IDS` is set, then the box's
// left and top as two i32 pixels. Loading makes the object through its
// definition's `create`. An installed `codec` replaces this record (the
// save-envelope tests carry their own small one).
//
// The class is written in sections, one per concern; each concern's members
// and reflection lines stay inside its own section here and in Object.cpp
// (`// ==== <name> ====` ... `// ==== end <name> ====`).

#include "mining/world/BaseObject.hpp"
#include "mining/world/ObjectCodec.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/IntMap.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffect.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/geom/Point.hpp"
#include "tiles/Frame.hpp"

namespace mining::world {

class Object : public BaseObject {
 public:
  Object() = default;
  explicit Object(rt::EmptyTag) {}

  // ==== object ====
  // The object's number in `__objects` (0: not numbered).
  int32_t __id = 0;
  rt::Ref<ObjectInfo> info;

  // The object layer number, 0 to 7 (see ObjectLayer). Every concrete kind
  // overrides it; this one throws "abstract method, must override".
  virtual int32_t getLayer();
  // As Boundable's test; a definition with a "doorway" attribute divides the
  // fraction by 0.9.
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) override;
  // Whether this object blocks objects of definition `other`. Every concrete
  // kind overrides it; this one throws "abstract method, must override".
  virtual bool isBlocking(const rt::Ref<ObjectInfo>& other);
  // The action the object offers the player, or null (none here).
  virtual rt::Dynamic getAction(const rt::Ref<rt::Object>& player);
  // Whether the object goes before others for the player: by default when it
  // offers the player an action.
  virtual bool hasPriority(const rt::Ref<rt::Object>& player, bool flag);
  // The box used for hits and picks, in `Object.rectangle` (valid until the
  // next call). Here the bounds; kinds with hitbox offsets narrow it.
  virtual rt::Ref<platform::geom::Rectangle> getHitbox(bool flag);

  // The definition id, or null without a definition.
  rt::String infoId() const { return info ? info->id : rt::String(); }

  // Live objects by number, and the next number to hand out.
  static rt::Ref<rt::IntMap<rt::Ref<Object>>> __objects;
  static int32_t __current_id;
  // The object registered under the number, or the fallback.
  static rt::Ref<Object> getById(int32_t id, const rt::Ref<Object>& fallback = nullptr);
  // What blocks the player's way (an object, a structure); cleared on an area switch.
  static rt::Dynamic blocker_obj;
  static rt::Dynamic blocker_struc;
  // A second shared scratch rectangle (`getHitbox`, light bounds).
  static rt::Ref<platform::geom::Rectangle> rectangle;

  // ==== end object ====

  // ==== record ====
  // A replacing record codec, or null for the record above.
  static rt::Ref<ObjectCodec> codec;
  // Appends obj's record. Unless `check` is true, an object whose definition
  // says save="false" writes nothing. A null object, one without definition,
  // and a number beyond 24 bits while numbers are written throw before
  // anything is written.
  static void save(const rt::Ref<Object>& obj, const rt::Ref<rt::io::Output>& out, bool check = false);
  // Reads one record and hands the object to `callback`; false, having read
  // only the u16 0xFFFF, at the end of the list. A record of an unknown
  // definition is read whole, reported ("No Object found: ", `Main.error`)
  // and gives no object (true, callback not called).
  static bool load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Ref<rt::Function>& callback);
  // ==== end record ====

  // ==== queries ====
  // ==== end queries ====

  // ==== health ====
  // Attack flags, a bit set passed with every hit.
  static constexpr int32_t CRITICAL = 1;
  static constexpr int32_t IGNORE_ARMOR = 2;
  static constexpr int32_t HIDE_ATTACKER = 4;
  static constexpr int32_t NO_KILL = 8;
  // Carried with hits; nothing here tests it.
  static constexpr int32_t FLAG_16 = 16;

  // Alive while above 0; the maximum when made, kept in the record.
  int32_t health = 0;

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
  // The effect playing on the object now, or null; while it is set further
  // effects do nothing.
  rt::Ref<HitEffect> hitFx;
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
  // Drawing offsets from the definition ("offsetX", "offsetY").
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  // Scratch point of getPos.
  static rt::Ref<platform::geom::Point> point;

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
  virtual void resetShape();
  // ==== end presentation ====

  // ==== movement-rules ====
  // ==== end movement-rules ====

  RT_CLASS(Object)
};

}  // namespace mining::world
