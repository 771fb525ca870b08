#pragma once
// The sprite and the behaviour of one enemy: the attack engine specialised
// for an `Enemy`. One instance per enemy (made by `Enemy.createRenderer`),
// shown in the area's object layer and stepped by the frame hub. The
// renderers of the enemy kinds derive from it and override single
// operations.
//
// What it adds to the engine:
// - construction from the enemy definition: frame rate ("fps", 15), walk
//   sound, attacks, timed scripts ("cooldown" children under the negative
//   cooldown keys -1, -2, ...), health bar, hit colour, glow, sleep state,
//   boss music, floating mode and overlay tiles;
// - stage entry and exit: listeners, the first animation (sleeping or idle)
//   and the "init" script;
// - the frame step: the engine first, then the end of the hit flash, the
//   boss music, the removal of an enemy that should not be out at this hour
//   once it is off screen, and the identify overlay;
// - the reaction to health loss, blocks and misses (hit animation, hit
//   flash, "loseHealth", "onHit", "blocked");
// - targeting (whom it may attack, the nearest target, attacks shown over the
//   target) and movement (tile steps and free moves, announced to the other
//   players as "eset_tile" / "emove_to" on the enemy). Sources per concern:
//   EnemyRenderer.cpp (construction, stage, frame step, animations),
//   enemyrenderer/Damage.cpp (health loss, blocks, misses),
//   enemyrenderer/Targeting.cpp, enemyrenderer/Movement.cpp.
//
// Made with `rt::create<EnemyRenderer>(enemy)` (the engine's construction
// asks overridden operations); kinds call `EnemyRenderer::construct(enemy)`
// from their own `construct`.
//
// Only the machine that owns the enemy (`isOwner`) decides; the others
// replay what the owner announces through `__setTile`, `moveTo` and the
// engine's attack display.

#include <vector>

#include "mining/enemy/AttackRenderer.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace orvexfl {
class XmlPath;
}
namespace platform::display {
class DisplayObject;
}
namespace platform::render {
class RenderSession;
}
namespace mining {
class Player;
}
namespace mining::world {
class Blocker;
class HealthEvent;
}  // namespace mining::world

namespace mining::enemy {

class Enemy;
class EnemyInfo;

class EnemyRenderer : public AttackRenderer {
 public:
  RT_CLASS(EnemyRenderer)

  static constexpr double DEFAULT_FPS = 15;
  static constexpr double MUSIC_START_DIST = 18 * 16;  // pixels
  static constexpr double MUSIC_STOP_DIST = 22 * 16;   // pixels
  static constexpr double MUSIC_FADE = 60;             // frames
  static constexpr double HIT_FLASH = 10;              // frames
  static constexpr double IDENTIFY_MARGIN = 2 * 16;    // pixels, left and right

  EnemyRenderer();
  explicit EnemyRenderer(rt::EmptyTag) : EnemyRenderer() {}
  ~EnemyRenderer() override;
  // Builds the sprite from the enemy's definition (an `EnemyInfo`).
  void construct(const rt::Ref<Enemy>& enemy);

  // ---- state (all readable and writable by name) ----
  rt::Ref<Enemy> enemy;
  rt::String bgm;
  int32_t hitColor = 0;
  bool glow = false;
  rt::String sleep;
  rt::Ref<platform::display::DisplayObject> identify;
  rt::Ref<rt::Array<rt::Ref<orvexfl::XmlPath>>> cooldownXml;
  bool floating = false;
  rt::String start_music;
  double resetCt = 0;
  bool __was_owner = true;

  // ---- overridden operations of the display object and the hub sprite ----
  void __renderGL(platform::render::RenderSession& rs) override;
  bool set_visible(bool v) override;
  void init(const rt::Ref<rt::Event>& e) override;
  void destroy(const rt::Ref<rt::Event>& e) override;
  void advanceFrame(double dt) override;
  void enter_frame(double dt) override;

  // ---- overridden engine operations ----
  rt::Ref<rt::DynStringMap> getVars() override;
  void attackComplete(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) override;
  bool afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) override;
  bool shouldAttack(const rt::Ref<world::Object>& obj) override;
  bool canAttack(const rt::Ref<world::Object>& obj) override;
  bool allowAttack() override;
  void handleCooldown(int32_t key) override;
  void fireEvent(const rt::Ref<rt::Event>& e) override;
  void showAttack(const rt::Ref<Attack>& attack, const rt::Ref<rt::Function>& hit,
                  const rt::String& phase = rt::String("pre"), int32_t index = 0, bool fire = true) override;
  rt::Ref<world::Object> getAttackTarget(const rt::Ref<Attack>& attack) override;
  bool repeatAttack(const rt::Ref<world::Object>& target) override;
  void _setAnimation(const rt::String& name, double ax = 0, double ay = 0) override;
  void onFlip() override;
  int32_t attackObject(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                       const rt::Ref<rt::Xml>& xml) override;
  rt::Ref<rt::Object> getElement() override;
  rt::Ref<world::Object> getAttacker() override;
  void onMiss(const rt::Ref<world::Object>& target) override;
  // A fresh copy of the enemy's bounds each call: callers may change it.
  rt::Ref<platform::geom::Rectangle> getRectangle() override;
  rt::String getAnim(const rt::String& state) override;
  bool isOwner() override;
  bool canEnterFrame() override;

  // ---- operations added here (virtual, in this order) ----
  virtual void resetAlpha();
  // Free move to pixel (x, y), framesPerPixel frames per pixel; done runs at
  // the end. Faces the move, announces "emove_to" when owned.
  virtual void moveTo(int32_t x, int32_t y, double framesPerPixel, const rt::Ref<rt::Function>& done);
  virtual void onBlocked(const rt::Ref<world::Object>& attacker, bool behind);
  virtual void afterDamage(int32_t oldHealth, const rt::Ref<world::Object>& attacker, const rt::Dynamic& anim);
  // The enemy's "change_health" listener.
  virtual void damage(const rt::Ref<world::HealthEvent>& e);

  // ---- animations and display ----
  // Shows the walk, looping, unless it already shows.
  void __playWalk();
  // "hover_hit" when the enemy stands on nothing and that animation exists,
  // else "hit".
  rt::String getHitAnim();
  // True when the definition's "night" rule does not match the hour.
  bool shouldSleep();
  // The stage listener: talking under windows, the floating water line.
  void handle_frame(const rt::Ref<rt::Event>& e);
  // Re-evaluates visibility (hidden enemies show while the player sees hidden things).
  void updateHidden(const rt::Ref<rt::Event>& e);
  void superRenderGL(platform::render::RenderSession& rs);

  // ---- targeting ----
  // obj is a hostile enemy.
  static bool isHostile(const rt::Ref<rt::Object>& obj);
  // obj is a target for friendly fire: it can be hurt by this enemy.
  bool canHurt(const rt::Ref<world::Object>& obj);
  // f1(arg) and then f2(arg); true only when both are.
  static bool dualFunc(const rt::Dynamic& f1, const rt::Dynamic& f2, const rt::Dynamic& arg);
  // The nearest suitable target with its bounds, or null.
  rt::Ref<world::Blocker> getClosestForAttack(const rt::Dynamic& filter = rt::Dynamic(), int32_t extra = 0);
  // The first attack of type "melee", or null.
  rt::Ref<Attack> getMeleeAttack();
  // Whether a suitable target is within tiles tiles around the enemy's bounds.
  bool hasTarget(int32_t tiles);

  // ---- movement ----
  // Walks up to the target, then calls callback (at once when no walk is needed).
  void moveIntoRange(const rt::Ref<world::Object>& target, const rt::Ref<rt::Function>& callback,
                     double speed = 1.0);
  // One step to tile (tx, ty) at walking pace times speed.
  void setTile(int32_t tx, int32_t ty, double speed = 1.0);
  // One step to tile (tx, ty) at framesPerPixel; also the replay of "eset_tile".
  void __setTile(int32_t tx, int32_t ty, double framesPerPixel);
  // Runs callback when the enemy touches target (across a wrapping area's
  // seam too), else goes idle.
  void _tryAttack(const rt::Ref<world::Object>& target, const rt::Ref<rt::Function>& callback);
  // Frames per pixel of walking at speed: one walk cycle per tile at speed 1.
  double walkPace(double speed);

  // ---- showing attacks on the target ----
  void checkAttack(const rt::Ref<rt::Function>& hit, const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml);
  void checkDisplayOver(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                        const rt::Ref<rt::Xml>& xml);

  // The shared rectangle of the off-screen test and `_tryAttack`.
  static rt::Ref<platform::geom::Rectangle> __rect;

  // ---- showing the area already shown again (a load of the game on screen) ----
  // While `keeping` is set, `keepAnimations` offers the animations this
  // sprite built (the frame containers of its animation cache) to the new
  // sprites of the same tile: a new sprite about to build one of them takes
  // it over instead, reset as built, provided the old sprite's enemy is not
  // shown in the new sprite's area and nothing changed the container since
  // it was built. The old sprite lets it go (it leaves its cache). Offered
  // containers stay with their old sprites until taken; `dropKept` forgets
  // the rest when the switch ends.
  static bool keeping;
  void keepAnimations();
  static void dropKept();

 protected:
  // Turns to face a move to pixel column targetX (the short way round in a
  // wrapping area); tells the enemy.
  void faceTowards(double targetX);
  // The enemy's definition.
  rt::Ref<EnemyInfo> info() const;
  // A definition attribute as text (null when absent).
  rt::String attr(const char* name) const;

 private:
  // Shows the identify overlay while it is wanted, removes it otherwise.
  void updateIdentify(const rt::Ref<Player>& player);

  rt::Subscription healthSub_;
  rt::Subscription hiddenSub_;
  rt::Subscription viewHiddenSub_;
  rt::Subscription frameSub_;
  // The object checks of the searches, bound once (weakly).
  rt::Ref<rt::Function> canAttackFn_;
  rt::Ref<rt::Function> canHurtFn_;
  // The completion of tile steps: back to idle (bound once, weakly).
  rt::Ref<rt::Function> idleDone_;
  bool removedOffScreen_ = false;
  // The animations this sprite built with the engine's centring, and the
  // state of the animation registry they were built from: only these are
  // offered to a new sprite.
  struct Built {
    rt::String name;
    uint64_t generation;
  };
  std::vector<Built> built_;
  // Takes over a kept container for `name` before the engine would build it.
  void takeKept(const rt::String& name);
};

}  // namespace mining::enemy
