#pragma once
// The sprite and behaviour of a surface enemy (`Surface` and the kinds that
// derive from it). It patrols in runs of `range` pixels, rests and turns
// between runs, looks ahead for walls, players and targets, flees from the
// kinds named by its "flee" children, walks up to a target and attacks it,
// hits and runs, drops bombs on what lies below it and runs the
// definition's "inRange" script once per approach of a player.
//
// Facing: the enemy travels towards -sign(scaleX) (left while scaleX is
// positive). Turning negates scaleX and tells the enemy (`onFlip`).
//
// States: the rest state is "hover" in open air (a "flyAnim" enemy over a
// cell with neither a front nor a back tile), else "idle"; the travel state
// is "fly" in open air, else "walk". The rest animation plays once and
// completes into `flipIdle`, where an idle owner decides again (turn, run or
// rest); the travel animation loops while `runDist` counts down.
//
// Only the owner decides. A copy on another player's machine follows the run
// keyframes the owner sends (`setKeyframe`): it walks the received run with
// its own frame step, and waits (`__paused`) when it finds itself ahead.
//
// Sources per concern: SurfaceRenderer.cpp (construction, states, runs, the
// idle cycle, hits and hit-and-run), surfacerenderer/Step.cpp (the frame
// step: walls, edges, the forward search, flight, approach, vertical
// moves), surfacerenderer/Bombs.cpp (bombs, breath and vertical attacks, the
// "inRange" script), surfacerenderer/Keyframes.cpp (received runs).

#include "mining/enemy/EnemyRenderer.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {
class Blocker;
}

namespace mining::enemy {

class Surface;

class SurfaceRenderer : public EnemyRenderer {
 public:
  RT_CLASS(SurfaceRenderer)

  // Frames without approach attacks after a hit and run.
  static constexpr double HIT_AND_RUN_PAUSE = 20;
  // A bomb target this close (pixels) is bombed at once.
  static constexpr double BOMB_REACH = 8;
  // The tile column this many tiles ahead is the edge probe.
  static constexpr int32_t EDGE_PROBE = 10;

  SurfaceRenderer();
  explicit SurfaceRenderer(rt::EmptyTag) : SurfaceRenderer() {}
  // Builds the sprite from the enemy's definition.
  void construct(const rt::Ref<Enemy>& enemy);

  // ---- state (all readable and writable by name) ----
  // Pixels left in the current run; 0 not running; -1 stop after a hit.
  int32_t runDist = 0;
  // The part of a pixel carried from frame to frame.
  double partial = 0;
  // Pixels a frame while running; 0: stationary.
  double speed = 1;
  // Length of a run, reach of the forward search, flight distance (pixels).
  int32_t range = 0;
  // Vertical direction of the current run: -1, 0 or +1.
  int32_t deltaY = 0;
  bool alignCenter = false;
  bool alignBelow = false;
  // Definition ids (and "player") this enemy flees from.
  rt::Ref<rt::StringMap<bool>> run_ids;
  // Some attack is a "bomb", "breath" or "vertical" attack.
  bool hasBomb = false;
  bool vertical = false;
  double center_y = 0;
  // Vertical reach of a vertical enemy's target search (pixels).
  int32_t vrange = 0;
  bool hoverWalk = false;
  bool canFlip = true;
  bool fired_in_range = false;
  bool __paused = false;
  double noAttack = 0;
  // Called once when the owner's current run ends.
  rt::Ref<rt::Function> onRunComplete;

  // The shared scratch rectangle of the target tests.
  static rt::Ref<platform::geom::Rectangle> rect;
  // The idle decision's source of uniform numbers in [0, 1); null draws from
  // Math.random. Tests script it.
  static rt::Ref<rt::Function> random;

  // ---- overrides, in slot order ----
  void init(const rt::Ref<rt::Event>& e) override;
  void advanceFrame(double delta) override;
  bool afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) override;
  bool canUseAttack(const rt::Ref<Attack>& attack) override;
  bool incType(const rt::String& type) override;
  void fireProjectile(double dx, double dy, const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) override;
  bool isWalk() override;
  int32_t attackObject(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                       const rt::Ref<rt::Xml>& xml) override;
  void playIdle(const rt::Dynamic& sprite = rt::Dynamic()) override;
  void afterDamage(int32_t oldHealth, const rt::Ref<world::Object>& attacker, const rt::Dynamic& anim) override;
  void damage(const rt::Ref<world::HealthEvent>& e) override;

  // ---- runs and the idle cycle ----
  // Starts a run of dist pixels (through the "run" event unless already
  // walking); onComplete runs once when it ends.
  void run(int32_t dist, const rt::Ref<rt::Function>& onComplete = nullptr, int32_t dy = 0);
  void doRun(int32_t dist, const rt::Ref<rt::Function>& onComplete);
  void runComplete();
  // Shows the rest state unless it shows already.
  void _idle();
  // Allows turning again, then `playIdle`.
  void flipIdle(const rt::Dynamic& sprite);
  // Turns the enemy and keeps it from turning back on its own.
  void flip();
  // The owner's decision after a rest: bombs, a turn, a run or another rest.
  void doPlayIdle();

  // ---- bombs and in-range scripts ----
  // Tries the bomb, breath and vertical attacks; true when one started (or a
  // run towards a bomb target did).
  bool checkBombs();
  // The signed gap ahead to the best thing to bomb; +infinity when none.
  double getBombTarget(const rt::Ref<Attack>& attack);
  // Runs the "inRange" script for a player dist pixels ahead when it
  // applies; true while the script holds the enemy.
  bool inRange(const rt::Ref<world::Object>& player, int32_t dist);

  // ---- the frame step ----
  // The object test of the vertical sweep: players never stop it.
  bool objectBlocking(int32_t dir, int32_t other, const rt::Ref<world::Object>& o, const rt::Dynamic& r);

  // ---- received runs ----
  // Applies a run keyframe from the owner; true when it was absorbed (the
  // copy waits where it is), false when the copy must be moved to (x, y).
  bool setKeyframe(int32_t x, int32_t y, int32_t dist, int32_t dy, int32_t facing);

  // ---- states ----
  // A "flyAnim" enemy over a cell with neither a front nor a back tile.
  bool inOpenAir();
  rt::String restState();
  rt::String travelState();
  // The travel state's animation, looping.
  void playTravel();
  // The rest state's animation once, completing into `flipIdle`; restart
  // plays it from frame 0.
  void playRest(bool restart);
  // Negates scaleX and tells the enemy.
  void turn();
  // The travel direction: +1 right, -1 left.
  int32_t dir() const;

  // The animation of a state ("idle", "hover", "walk", "fly" are kept).
  rt::String stateAnim(const rt::String& state);
  // The current animation is the state's.
  bool showing(const rt::String& state);
  bool showingTravel();
  bool showingRest();
  // An attribute of the attack's element (null when absent).
  static rt::String attackAttr(const rt::Ref<Attack>& attack, const char* name);
  static bool attackHas(const rt::Ref<Attack>& attack, const char* name);

  // True while the "inRange" script started by `inRange` still runs.
  bool inRangeRunning() const { return inRangeHeld_; }
  // True while the "hitWall" script of the current block still runs.
  bool hitWallRunning() const { return hitWallHeld_; }

 protected:
  rt::Ref<Surface> surface() const;
  // A definition attribute as text (null when absent).
  rt::String defAttr(const char* name) const;
  // The forward search's object filter.
  bool searchFilter(const rt::Ref<world::Object>& o);
  // Runs the definition's script event `name` with the local player, then
  // `next`; a definition without that event goes on at once.
  void runScript(int32_t which, const rt::Ref<rt::Function>& next);
  enum Script { IDLE_SCRIPT, RUN_SCRIPT, HIT_WALL_SCRIPT, SCRIPT_COUNT };
  // Non-virtual entries for the bound callbacks.
  void playIdleBound(const rt::Dynamic& sprite);
  bool shouldAttackBound(const rt::Ref<world::Object>& o);
  // Whether a non-player the forward search meets stands in the walker's way.
  bool blocksWalker(const rt::Ref<world::Object>& o);
  // The reaction to the nearest blocker; true when the frame must stop.
  bool blockerReaction(const rt::Ref<rt::Object>& o, const rt::Ref<platform::geom::Rectangle>& bounds, bool melee,
                       int32_t& dist, int32_t move, bool owner, bool inRangeHit);

 private:
  bool inRangeHeld_ = false;
  bool hitWallHeld_ = false;
  // Changes each time a script held by the flags above is started, so a late
  // completion of an older one leaves a newer one's flag alone.
  int32_t inRangeRun_ = 0;
  int32_t hitWallRun_ = 0;
  rt::Ref<rt::Function> filter_;
  rt::Ref<rt::Function> objectBlockingFn_;
  rt::Ref<rt::Function> flipFn_;
  rt::Ref<rt::Function> flipIdleFn_;
  rt::Ref<rt::Function> playIdleFn_;
  rt::Ref<rt::Function> doPlayIdleFn_;
  rt::Ref<rt::Function> runCompleteFn_;
  rt::Ref<rt::Function> shouldAttackFn_;
  // What the definition says, read once: the definition never changes.
  bool flyAnim_ = false;
  bool ignoreHit_ = false;
  bool idleFlip_ = true;
  bool needsAttack_ = true;
  bool hasScript_[SCRIPT_COUNT] = {false, false, false};
  // The animation names of the four states for the prefix they were made
  // with (the prefix may change; then they are made again).
  rt::String statePrefix_;
  bool statesMade_ = false;
  rt::String stateAnims_[4];
  // Per-frame values the search filter writes.
  bool playerSeen_ = false;
  bool inRangeHit_ = false;
  bool owner_ = false;
};

}  // namespace mining::enemy
