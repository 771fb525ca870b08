#pragma once
// The animated sprite of a fighter and the engine that makes it fight: a
// play-animation sprite holding the fighter's ordered attacks, their rest
// timers (`cooldowns`, key i for attack i, negative keys for subclasses),
// the repeating attack, the walk sound and the per-frame script.
//
// Two ways to build one:
// - `rt::create<Sub>(...)` ending in `construct(tile, attack_ids, attacks,
//   fps, walk_sound, cooldownCancelAttack)`: the engine form. It asks the
//   virtual `getAnim("idle")` for its first animation, so a subclass sets
//   what `getAnim` needs before it calls `construct`.
// - the plain constructor (tile, speed): a sprite that shows the animations
//   its owner names (`idle` for `playIdle`), used by objects that only play.
//
// The frame step (`advanceFrame`): the walk loop follows `isWalk`, the rest
// timers count down (negative keys only while idle, walking or hit unless
// `cooldownCancelAttack`), a repeating attack is relaunched, the animation
// advances, and the owner runs the onFrame script with the fighter's
// variables on the shared event-script interpreter. It allocates nothing
// when no sound starts or stops and no script runs.
//
// An attack: `doAttack` picks the first fitting usable attack, `attackWith`
// arms its rest timer and builds the hit function for its kind, `showAttack`
// (attackrenderer/Show.cpp) plays the sound, wraps the hit in the effect, runs
// the phase script, lands the hit and fires the "attack" event; the end of
// the attack animation calls `afterAttack`, which continues multi-hit
// attacks, runs "post" and completes. The kinds' hits live in
// attackrenderer/Melee.cpp, attackrenderer/Ranged.cpp and attackrenderer/Hits.cpp.
//
// The virtual operations below are declared in the engine's slot order;
// subclasses override them by name. The operations marked abstract throw
// "abstract method, must override" here.
//
// Play-only sprites: `finish()` ends the running animation as the clock
// would (runs `onComplete` once), and every `playIdle` is counted in
// `idlePlays`; `started` records (target, attack) of every `attackWith`.

#include "mining/enemy/Attack.hpp"
#include "mining/world/RunAnimation.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {
class Element;
class Object;
class Area;
}  // namespace mining::world

namespace mining::enemy {

class AttackCall;

class AttackRenderer : public tiles::render::PlayAnimation, public world::RunAnimation {
 public:
  RT_CLASS(AttackRenderer)

  static const rt::String ATTACK;      // "attack"
  static const rt::String END_ATTACK;  // "end_attack"

  // The engine form: make it empty, then `construct`.
  AttackRenderer();
  // A sprite that only plays what its owner names (see the header).
  AttackRenderer(const rt::Ref<rt::Object>& tile, double speed, bool allowAppend = true);

  void construct(const rt::Ref<rt::Object>& tile, const rt::Ref<rt::StringMap<bool>>& attack_ids,
                 const rt::Ref<rt::Array<rt::Ref<Attack>>>& attacks, double fps, const rt::String& walk_sound,
                 bool cooldownCancelAttack = false);

  // ---- engine state ----
  rt::Ref<rt::StringMap<bool>> attack_ids;
  rt::Ref<rt::Array<rt::Ref<Attack>>> attacks;
  rt::String walk_sound;
  rt::Ref<rt::IntMap<double>> cooldowns;
  bool cooldownCancelAttack = false;
  rt::Dynamic onFrame;
  rt::Ref<Attack> currentAttack;
  double attackRepeat = 0;
  int32_t attackMaxRepeat = 0;
  int32_t hit_count = 0;
  double lastDX = -1;
  double lastDY = -1;
  rt::Ref<rt::Object> lootHandler;
  rt::Ref<rt::Object> walk_sfx;
  rt::Ref<Attack> __own_attack;

  // ---- play-only state ----
  // The animation `playIdle` shows for owners that name it.
  rt::String idle;
  int32_t idlePlays = 0;
  // (target, attack) of every `attackWith`.
  rt::Ref<rt::DynArray> started;
  // The attack scripts' variables (made on first use).
  rt::Ref<rt::DynStringMap> vars;

  // ---- replaced sprite operations ----
  bool canAdvanceModal() override;
  void advanceFrame(double delta) override;
  void enter_frame(double delta) override;
  // Ignores the anchors: `_setAnimation(name, -0.5, -0.5)`.
  void setAnimation(const rt::String& name, double anchorX = 0, double anchorY = 0) override;

  // ---- virtual operations, in slot order ----
  virtual rt::Ref<rt::DynStringMap> getVars();                                                           // 1
  virtual void attackComplete(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite);                 // 2
  virtual bool afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite);                    // 3
  virtual bool shouldAttack(const rt::Ref<world::Object>& obj);                                          // 4
  virtual bool hasAttack();                                                                              // 5
  virtual bool canAttack(const rt::Ref<world::Object>& obj);                                             // 6
  virtual bool canUseAttack(const rt::Ref<Attack>& attack);                                              // 7
  virtual int32_t getAttackRange(const rt::String& type = rt::String());                                 // 8
  virtual bool incType(const rt::String& type);                                                          // 9
  virtual bool allowAttack();                                                                            // 10
  virtual bool doAttack(const rt::Ref<world::Object>& target, double dist, const rt::String& type = {});  // 11
  virtual rt::Ref<rt::Function> makeBreath(const rt::Ref<world::Object>& target,
                                           const rt::Ref<Attack>& attack);                               // 12
  virtual void handleCooldown(int32_t key);                                                              // 13
  virtual void attackWith(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                          const rt::String& phase = rt::String("pre"), bool show = true,
                          int32_t hitIndex = 0);                                                         // 14
  virtual void onHit(const rt::Ref<Attack>& attack, const rt::Ref<world::Object>& obj, int32_t damage,
                     int32_t defense);                                                                   // 15
  virtual bool allowUnderwater();                                                                        // 16
  virtual void updateProjectile(const rt::Ref<rt::Object>& projectile);                                  // 17
  virtual void fireProjectile(double dx, double dy, const rt::Ref<Attack>& attack,
                              const rt::Ref<rt::Xml>& xml);                                              // 18
  virtual void fireEvent(const rt::Ref<rt::Event>& event);                                               // 19
  virtual void showAttack(const rt::Ref<Attack>& attack, const rt::Ref<rt::Function>& hit,
                          const rt::String& phase = rt::String("pre"), int32_t index = 0,
                          bool fire = true);                                                             // 20
  virtual rt::Ref<world::Object> getAttackTarget(const rt::Ref<Attack>& attack);                         // 21 abstract
  virtual bool repeatAttack(const rt::Ref<world::Object>& target);                                       // 22
  virtual bool isWalk();                                                                                 // 23
  virtual void beginWalk();                                                                              // 24
  // Shows the animation once and calls callback (may be null: loops) when it ends.
  void runAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback) override;             // 25
  virtual void _setAnimation(const rt::String& name, double ax = 0, double ay = 0);                      // 26
  virtual void onFlip();                                                                                 // 27
  virtual int32_t attackObject(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                               const rt::Ref<rt::Xml>& xml);                                             // 28
  virtual int32_t _handleAttack(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                                const rt::Ref<world::Object>& attacker, double dir,
                                const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                const rt::Ref<rt::Xml>& xml, const rt::Dynamic& onMiss);                 // 29
  virtual rt::Ref<rt::Object> getElement();                                                              // 30 abstract
  virtual rt::Ref<world::Object> getAttacker();                                                          // 31 abstract
  virtual rt::Ref<world::Object> getSelf();                                                              // 32
  virtual rt::Ref<world::Area> getArea();                                                                // 33
  virtual void onMiss(const rt::Ref<world::Object>& obj);                                                // 34 abstract
  virtual rt::Ref<platform::geom::Rectangle> getRectangle();                                             // 35 abstract
  virtual rt::String getAnim(const rt::String& state);                                                   // 36 abstract
  virtual bool isOwner();                                                                                // 37 abstract
  virtual void playIdle(const rt::Dynamic& sprite = rt::Dynamic());                                      // 38
  virtual bool canEnterFrame();                                                                          // 39

  // ---- other operations ----
  // Frames left before attack number index can be used again; 0 when ready
  // or when no timer exists.
  double getCooldown(int32_t index);
  bool hasAttackType(const rt::String& type);
  bool hasNonProjectile();
  bool canFire(const rt::String& anim);
  rt::Ref<lerps::LerpSpriteBase> getSprite() override;
  // Only the play-animation frame step.
  void __advanceFrame(double delta);
  // Horizontal gap from the sprite's bounds (`getRectangle`) to r; 0 when they overlap.
  double getXDistance(const rt::Ref<platform::geom::Rectangle>& r, int32_t dir = 1);
  // Whether the attack reaches a target dist pixels away.
  bool attackInRange(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack, double dist);
  // Ends the running animation: runs onComplete once.
  void finish();

  // The sprite's own walk: like `isWalk` but false for play-only sprites.
  bool walkShown();

  // ---- the kinds' hits (bodies in attackrenderer/Melee.cpp and attackrenderer/Ranged.cpp) ----
  // The melee swing at nothing: the attack animation only.
  void swingMiss(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  void checkBeam(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  void checkOmni(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  void checkVertical(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  // The hit function of a "projectile" attack: aims and calls `fireProjectile`.
  void _fireProjectile(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);

  // ---- showing (attackrenderer/Show.cpp) ----
  // Plays the "sfx" of the phase element, else of the attack element, as a
  // positional sound at this sprite (range factor 2); null when none plays.
  rt::Ref<rt::Object> playSFX(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  // Shows the effect element's tile animation linked to this sprite (once,
  // removed at its end, mirrored with the facing), then calls hit(x).
  void showEffect(const rt::Ref<rt::Xml>& effect, const rt::Ref<rt::Function>& hit, const rt::Ref<rt::Xml>& x);
  // The hit function of a replayed attack: turns to the sent facing, calls
  // `onFlip` and plays the attack animation once, completing the attack at
  // its end. Damages nothing.
  rt::Ref<rt::Function> replayHit(const rt::Ref<Attack>& attack, bool facingLeft);
  // A received attack: stops a running move keyframe and shows the attack
  // without firing the event again (phase, index as sent).
  void replayAttack(const rt::Ref<Attack>& attack, const rt::String& phase, int32_t index, bool facingLeft);

  // The fighting sprite of a world object: its renderer when that is an
  // AttackRenderer, else the renderer's "attack" sprite when it has one; null otherwise.
  static rt::Ref<AttackRenderer> of(const rt::Ref<world::Object>& object);

  // ---- attribute lookup of attack definitions (the phase element wins) ----
  // `name` of xml when present, else of attack.xml; null when neither has it.
  static rt::String get(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name);
  // The same lookup read as an integer (0 when not a number) or a number;
  // `def` when absent in both places.
  static int32_t getInt(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name,
                        int32_t def);
  static double getFloat(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name,
                         double def);
  // The "animation" of xml when present, else attack.animation.
  static rt::String getAnimation(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  // The child elements `name` of xml when it has one, else of attack.xml;
  // empty when neither has one.
  static std::vector<rt::Ref<rt::Xml>> getElements(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml,
                                                   const rt::String& name);
  // The "fps" entry of an attribute map (get/exists, or an rt::Xml) as a number; 0 when absent.
  static double getFPS(const rt::Dynamic& attributes);
  // Map of the "id" attributes of the elements to true; null when there are none.
  static rt::Ref<rt::StringMap<bool>> getTargets(const std::vector<rt::Ref<rt::Xml>>& elements);
  // The same over an iterator of elements (hasNext/next).
  static rt::Ref<rt::StringMap<bool>> getTargets(const rt::Dynamic& elements);

  // One hit of the attacker on the target, in the attacker's direction
  // (1, -1 or 0), defined by `xml` (body in attackrenderer/Hits.cpp).
  static int32_t handleAttack(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                              const rt::Ref<world::Object>& attacker, double dir, const rt::Ref<world::Object>& target,
                              const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::Dynamic& onMiss);
  // The same hit; the loot of a kill goes to `lootHandler` (a function of
  // the loot) when it is given, else into the world at the victim.
  static int32_t resolveHit(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                            const rt::Ref<world::Object>& attacker, double dir, const rt::Ref<world::Object>& target,
                            const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::Dynamic& onMiss,
                            const rt::Dynamic& lootHandler);
  static rt::Ref<rt::DynArray> handled;

 protected:
  int32_t indexOf(const rt::Ref<Attack>& attack) const;
  // Runs the onFrame script for one frame step (owner only).
  void runOnFrame(double delta);
  // Starts or stops the walk loop to follow `walking`.
  void updateWalkSound(bool walking);
  // The hit function of attackWith for the attack's kind.
  rt::Ref<rt::Function> makeHit(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack);
  // Runs the children of the attack's first "post" element; false when it has none.
  bool runPost(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite);
  // Starts an attack script; when it throws, the failure is traced with the
  // fighter's id and `end` runs instead (a failing script never leaves the
  // attack hanging).
  void runScript(const rt::Ref<rt::Object>& handler, const rt::Ref<AttackCall>& call, void (AttackCall::*end)());
  // The folder of the data file of the attack's element, for the resources
  // its scripts name: the attack's own path, else its fighter's definition's.
  rt::String scriptPath(const rt::Ref<Attack>& attack);
  [[noreturn]] static void abstractMethod();
  // True once `construct` has run (the engine form).
  bool engine_ = false;
  // Set by subclasses whose `getRectangle` hands out one shared rectangle
  // (familiars): the engine, which changes what it gets, then works on a copy.
  bool sharedRectangle_ = false;
  // The body rectangle the engine may change: `getRectangle()`, copied when
  // the subclass shares its rectangle.
  rt::Ref<platform::geom::Rectangle> bodyRectangle();
  rt::Ref<rt::Function> idleCallback_;
  // Interned state names the frame step compares with (no allocation per frame).
  static const rt::String IDLE;
  static const rt::String HIT;
  static const rt::String WALK;

 public:
  // ---- melee, area, projectile and hit resolution (AttackRendererMelee/Ranged/Hits.cpp) ----
  // Plays the attack animation and hits every shown object in rect that
  // would take damage (and that filter, a function of one object, accepts).
  void checkMulti(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Ref<Attack>& attack,
                  const rt::Ref<rt::Xml>& xml, const rt::Dynamic& filter = rt::Dynamic());
  // Shows the attack animation (the phase's "animation", else the attack's)
  // once, ending in afterAttack(attack, sprite).
  void startAttackAnimation(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  void playAttackAnimation(const rt::Ref<Attack>& attack, const rt::String& name);
  // The melee reach box: the attack element's "height" keeps the bottom, "boundsY" moves it.
  static void adjustReach(const rt::Ref<Attack>& attack, const rt::Ref<platform::geom::Rectangle>& r);
  // The element named by "element" (phase first; unknown names are traced), else fallback.
  static rt::Ref<world::Element> namedElement(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml,
                                              const rt::Ref<rt::Object>& fallback);
  // The uniform draw in [0, 1) of dodges and random angles; tests may set `hitRandom`.
  static double rollRandom();
  static rt::Ref<rt::Function> hitRandom;
};

}  // namespace mining::enemy
