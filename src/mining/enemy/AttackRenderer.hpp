#pragma once
// The animated sprite of a fighter and the engine that makes it fight: a
// play-animation sprite holding the fighter's ordered attacks, their rest
// timers (`cooldowns`, key i for attack i, negative keys for subclasses),
// the repeating attack and the walk sound.
//
// Two ways to build one:
// - `rt::create<Sub>(...)` ending in `construct(tile, attack_ids, attacks,
//   fps, walk_sound, cooldownCancelAttack)`: the engine form. It asks the
//   virtual `getAnim("idle")` for its first animation, so a subclass sets
//   what `getAnim` needs before it calls `construct`.
// - the plain constructor (tile, speed): a sprite that shows the animations
//   its owner names (`idle` for `playIdle`), used by objects that only play.
//
// The virtual operations below are declared in the engine's slot order;
// subclasses override them by name. The operations marked abstract throw
// "abstract method, must override" here.
//
// Interim: the engine runs no attacks yet. `attackWith` arms the rest timer,
// remembers the attack (`__own_attack`) and appends (target, attack) to
// `started`; `showAttack`, `makeBreath`, `fireProjectile`, `attackObject`
// and `_handleAttack` do nothing, `afterAttack` completes at once, the
// onFrame script is not run and no walk sound plays. `finish()` ends the
// running animation as the clock would (runs `onComplete` once), and every
// `playIdle` is counted in `idlePlays`. While a test has set `handled` every
// static `handleAttack` is appended there as a record of its arguments
// (area, element, attacker, direction, target, xml).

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
class Object;
class Area;
class Element;
}  // namespace mining::world

namespace mining::enemy {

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
  // Horizontal gap from the sprite's bounds (`getRectangle`) to r in the
  // direction it faces (times dir), to the nearest copy across a wrapping
  // area's seam; 0 when they overlap or r lies behind.
  double getXDistance(const rt::Ref<platform::geom::Rectangle>& r, int32_t dir = 1);
  // Whether the attack reaches a target dist pixels away.
  bool attackInRange(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack, double dist);
  // Ends the running animation: runs onComplete once.
  void finish();

  // Map of the "id" attributes of the elements to true; null when there are none.
  static rt::Ref<rt::StringMap<bool>> getTargets(const std::vector<rt::Ref<rt::Xml>>& elements);
  // One hit of the attacker on the target (see AttackRendererHits.cpp):
  // `dir` stands for the attacker's facing (positive: facing left), `attack`
  // and `xml` (the phase element) may be null, `onMiss` (a function of one
  // object, or null: no dodging) hears a dodge. The damage dealt. While a test
  // has set `handled`, every call is first appended there as a record of its
  // arguments (area, element, attacker, direction, target, xml).
  static int32_t handleAttack(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& element,
                              const rt::Ref<world::Object>& attacker, double dir, const rt::Ref<world::Object>& target,
                              const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::Dynamic& onMiss);
  static rt::Ref<rt::DynArray> handled;

 protected:
  int32_t indexOf(const rt::Ref<Attack>& attack) const;
  [[noreturn]] static void abstractMethod();
  // True once `construct` has run (the engine form).
  bool engine_ = false;
  rt::Ref<rt::Function> idleCallback_;

 public:
  // ---- melee, area, projectile and hit resolution ----
  // Plays the attack animation only.
  void swingMiss(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  // Area attacks: a beam ahead of the fighter, a disc of the attack's range
  // around it, a strip above (negative range) or below it.
  void checkBeam(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  void checkOmni(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  void checkVertical(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  // Plays the attack animation and hits every shown object in rect that
  // would take damage (and that filter, a function of one object, accepts).
  void checkMulti(const rt::Ref<platform::geom::Rectangle>& rect, const rt::Ref<Attack>& attack,
                  const rt::Ref<rt::Xml>& xml, const rt::Dynamic& filter = rt::Dynamic());
  // The hit function of a "projectile" attack: straight ahead or at its angle.
  void _fireProjectile(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  // Shows the attack animation (the phase's "animation", else the attack's)
  // once, ending in afterAttack(attack, sprite).
  void startAttackAnimation(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  void playAttackAnimation(const rt::Ref<Attack>& attack, const rt::String& name);
  // The melee reach box: the attack element's "height" keeps the bottom, "boundsY" moves it.
  static void adjustReach(const rt::Ref<Attack>& attack, const rt::Ref<platform::geom::Rectangle>& r);
  // The element named by "element" (phase first; unknown names are traced), else fallback.
  static rt::Ref<world::Element> namedElement(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml,
                                              const rt::Ref<rt::Object>& fallback);
  // Attribute lookups of a running attack, the phase element first, then
  // the attack's own element: the text (null when neither has it), as an
  // integer (0 when absent or no number), as a number (fallback when absent
  // or no number), and the child elements of a name (the phase element's
  // when it has any).
  static rt::String lookup(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name);
  static int32_t lookupInt(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name);
  static double lookupFloat(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml, const rt::String& name,
                            double fallback = 0);
  static std::vector<rt::Dynamic> lookupElements(const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml,
                                                 const rt::String& name);
  // The uniform draw in [0, 1) of dodges and random angles; tests may set `hitRandom`.
  static double rollRandom();
  static rt::Ref<rt::Function> hitRandom;
};

}  // namespace mining::enemy
