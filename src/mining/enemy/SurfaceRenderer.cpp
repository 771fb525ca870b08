/*
 * Drives a surface enemy's animation states, its runs and its choice of what to do after a rest. A
 * rest animation completes into playIdle, which on the owner goes through the "idle" script to
 * doPlayIdle; that bombs, turns, runs or rests again. A run goes through the "run" script to
 * doRun, and runComplete brings the enemy back to rest. All of these share runDist, where a
 * positive value means running, 0 not running and -1 stopped by a hit. Copies that are not the
 * owner only show animations here and leave the decisions alone.
 */
#include "mining/enemy/SurfaceRenderer.hpp"

#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HealthEvent.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Math.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"

namespace mining::enemy {

namespace {
const rt::String kTrue("true");
const rt::String kFalse("false");
const rt::String kIdle("idle");
const rt::String kHover("hover");
const rt::String kWalk("walk");
const rt::String kFly("fly");
const rt::String kBomb("bomb");
const rt::String kBreath("breath");
const rt::String kVertical("vertical");

rt::Ref<rt::Object> localPlayerObject() {
  rt::Ref<Main> app = Main::current();
  return app ? app->player : nullptr;
}

// Indexed by the Script enum, so the order must stay IDLE_SCRIPT, RUN_SCRIPT, HIT_WALL_SCRIPT.
const char* const kScriptNames[] = {"idle", "run", "hitWall"};

// Tiles given as a number of the data, in whole pixels.
int32_t tilesToPixels(double tiles) { return rt::floatToInt(std::floor(16 * tiles + 0.5)); }
}  // namespace

rt::Ref<platform::geom::Rectangle> SurfaceRenderer::rect = rt::make<platform::geom::Rectangle>();
rt::Ref<rt::Function> SurfaceRenderer::random;

namespace {
// One doPlayIdle can draw up to three numbers, so a scripted source must supply them in that
// order: the choice, then the two for the vertical direction.
double drawRandom() {
  const rt::Ref<rt::Function>& f = SurfaceRenderer::random;
  return f ? rt::callFunction(rt::Dynamic(f), {}).toFloat() : rt::Math::random();
}
}  // namespace

SurfaceRenderer::SurfaceRenderer() = default;

rt::Ref<Surface> SurfaceRenderer::surface() const { return rt::as<Surface>(enemy); }

// A missing attack or element gives a null string, the same answer as an absent attribute, so
// callers need only one test.
rt::String SurfaceRenderer::attackAttr(const rt::Ref<Attack>& attack, const char* name) {
  if (!attack || !attack->xml) return rt::String();
  return ElementValue::attr(rt::Dynamic(attack->xml), rt::String(name));
}

bool SurfaceRenderer::attackHas(const rt::Ref<Attack>& attack, const char* name) {
  if (!attack || !attack->xml) return false;
  return ElementValue::exists(rt::Dynamic(attack->xml), rt::String(name));
}

rt::String SurfaceRenderer::defAttr(const char* name) const {
  if (!enemy || !enemy->info || !enemy->info->xml) return rt::String();
  return enemy->info->xml->get(rt::String(name));
}

void SurfaceRenderer::construct(const rt::Ref<Enemy>& e) {
  // The callbacks are bound once and the same function objects are handed out again on each use.
  filter_ = rt::self(this, &SurfaceRenderer::searchFilter);
  objectBlockingFn_ = rt::self(this, &SurfaceRenderer::objectBlocking);
  flipFn_ = rt::self(this, &SurfaceRenderer::flip);
  flipIdleFn_ = rt::self(this, &SurfaceRenderer::flipIdle);
  playIdleFn_ = rt::self(this, &SurfaceRenderer::playIdleBound);
  doPlayIdleFn_ = rt::self(this, &SurfaceRenderer::doPlayIdle);
  runCompleteFn_ = rt::self(this, &SurfaceRenderer::runComplete);
  shouldAttackFn_ = rt::self(this, &SurfaceRenderer::shouldAttackBound);

  EnemyRenderer::construct(e);

  runDist = 0;
  partial = 0;
  {
    rt::String s = defAttr("speed");
    // An absent or unreadable speed leaves 1. An explicit 0 makes the enemy stationary, which run,
    // doRun and playIdle each test for.
    speed = 1;
    if (!s.isNull()) {
      const double v = rt::Std::parseFloat(s);
      if (std::isnan(v))
        RT_TRACE(rt::String("Bad speed of enemy ") + enemy->infoId() + ": " + s);
      else
        speed = v;
    }
  }
  hoverWalk = defAttr("hoverWalk") == kTrue;
  {
    rt::String r = defAttr("range");
    // Rounds to the nearest pixel: 2.5 tiles give 40, and 0.3 tiles give floor(4.8 + 0.5) = 5.
    range = r.isNull() ? 0 : tilesToPixels(rt::Std::parseFloat(r));
  }
  vertical = defAttr("vertical") == kTrue;
  {
    rt::String a = defAttr("alignCenter");
    // Without the attribute, flying and underwater enemies are centred and others are not. An
    // explicit value overrides this, and anything but "true" turns it off.
    alignCenter = a.isNull() ? (defAttr("flying") == kTrue || defAttr("type") == rt::String("underwater")) : a == kTrue;
  }
  alignBelow = defAttr("alignBelow") == kTrue;
  hasBomb = false;
  center_y = e ? e->_height * 0.5 : 0;
  if (attacks) {
    for (const rt::Ref<Attack>& a : attacks->items()) {
      if (!a) continue;
      // These types only set hasBomb; because of the else, their "height" does not move center_y.
      if (a->type == kBomb || a->type == kBreath || a->type == kVertical) {
        hasBomb = true;
      } else if (attackHas(a, "height")) {
        const double h = rt::Std::parseFloat(attackAttr(a, "height"));
        rt::String by = attackAttr(a, "boundsY");
        const double b = by.isNull() ? 0 : rt::Std::parseFloat(by);
        // The last attack with a height decides. Height 20 with boundsY 4 gives 10 - 4 = 6.
        center_y = h * 0.5 - b;
      }
    }
  }
  flyAnim_ = defAttr("flyAnim") == kTrue;
  ignoreHit_ = defAttr("ignoreHit") == kTrue;
  // This switch and needsAttack_ are on unless the text is exactly "false", while flyAnim_ and
  // ignoreHit_ are off unless it is exactly "true".
  idleFlip_ = defAttr("idleFlip") != kFalse;
  needsAttack_ = defAttr("needsAttack") != kFalse;
  for (int i = 0; i < SCRIPT_COUNT; ++i) {
    // Remembering which events exist lets runScript skip the event call for a definition without
    // them.
    hasScript_[i] = false;
    if (enemy && enemy->info && enemy->info->xml)
      Iteration::forEach(enemy->info->xml->elementsNamed(rt::String(kScriptNames[i])),
                         [&](const rt::Dynamic&) { hasScript_[i] = true; });
  }
  run_ids = rt::make<rt::StringMap<bool>>();
  if (enemy && enemy->info && enemy->info->xml) {
    Iteration::forEach(enemy->info->xml->elementsNamed(rt::String("flee")), [&](const rt::Dynamic& el) {
      rt::String id = ElementValue::attr(el, rt::String("id"));
      if (!id.isNull()) run_ids->set(id, true);
    });
  }
  {
    rt::String v = defAttr("vrange");
    // Without the attribute the reach is twice the enemy's height.
    vrange = v.isNull() ? 2 * (e ? e->_height : 0) : tilesToPixels(rt::Std::parseFloat(v));
  }
}

// ---- states ----

bool SurfaceRenderer::inOpenAir() {
  rt::Ref<world::Area> a = enemy ? enemy->getArea() : nullptr;
  if (!a || !flyAnim_) return false;
  // The column is rounded to the nearest tile, so xPos 40 gives floor(2.5 + 0.5) = 3. The row is
  // rounded up, so yTile 31 gives row 2 and yTile 32 already gives row 3.
  const int32_t tx = rt::floatToInt(std::floor(enemy->xPos / 16.0 + 0.5));
  const int32_t ty = rt::floatToInt(std::ceil((enemy->yTile + 1) / 16.0));
  return a->getTileId(tx, ty, 0) == -1 && a->getTileId(tx, ty, 3) == -1;
}

rt::String SurfaceRenderer::restState() { return inOpenAir() ? kHover : kIdle; }
rt::String SurfaceRenderer::travelState() { return inOpenAir() ? kFly : kWalk; }

rt::String SurfaceRenderer::stateAnim(const rt::String& state) {
  const rt::String* states[4] = {&kIdle, &kHover, &kWalk, &kFly};
  int i = 0;
  while (i < 4 && state != *states[i]) ++i;
  // Names outside the four kept states are looked up afresh on each call.
  if (i == 4) return getAnim(state);
  const rt::String& prefix = enemy->animPrefix;
  // All four names are rebuilt together, so statePrefix_ holds for each of them.
  if (!statesMade_ || prefix != statePrefix_) {
    for (int k = 0; k < 4; ++k) stateAnims_[k] = getAnim(*states[k]);
    statePrefix_ = prefix;
    statesMade_ = true;
  }
  return stateAnims_[i];
}

bool SurfaceRenderer::showing(const rt::String& state) { return animation == stateAnim(state); }

bool SurfaceRenderer::showingTravel() { return showing(kWalk) || showing(kFly); }

bool SurfaceRenderer::showingRest() { return showing(kIdle) || showing(kHover); }

void SurfaceRenderer::playTravel() {
  setAnimation(stateAnim(travelState()), 0, 0);
  loop = true;
  // Drops a completion left by a rest, which belongs to the idle cycle and not to a looping walk.
  onComplete = nullptr;
}

void SurfaceRenderer::playRest(bool restart) {
  if (restart) setFrame(0);
  setAnimation(stateAnim(restState()), 0, 0);
  loop = false;
  onComplete = flipIdleFn_;
}

void SurfaceRenderer::turn() {
  set_scaleX(-get_scaleX());
  if (enemy) enemy->onFlip();
}

int32_t SurfaceRenderer::dir() const { return get_scaleX() > 0 ? -1 : 1; }

// ---- overrides ----

void SurfaceRenderer::init(const rt::Ref<rt::Event>& e) {
  __dispatcher = nullptr;
  EnemyRenderer::init(e);
}

bool SurfaceRenderer::afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic&) {
  // The inherited step decides first; when it returns false, no run is started here.
  if (!EnemyRenderer::afterAttack(attack, rt::Dynamic())) return false;
  rt::String h = attackAttr(attack, "hitAndRun");
  // "true" runs the normal range and a number is a distance in tiles, so "3" gives 48 pixels.
  // Unreadable text is traced and falls back to range.
  if (isOwner() && !h.isNull() && h != kFalse) {
    noAttack = HIT_AND_RUN_PAUSE;
    turn();
    int32_t d = range;
    if (h != kTrue) {
      const double tiles = rt::Std::parseFloat(h);
      if (std::isnan(tiles))
        RT_TRACE(rt::String("Bad hitAndRun of enemy ") + enemy->infoId() + ": " + h);
      else
        d = tilesToPixels(tiles);
    }
    // The enemy has just turned away, so flipFn_ turns it back once the run is over.
    run(d, flipFn_);
    // Blocks turning during the retreat; flipIdle allows it again after a later rest.
    canFlip = false;
    return true;
  }
  // An attack with "afterAnimation" starts no run here.
  if (!attackHas(attack, "afterAnimation")) run(range);
  return true;
}

bool SurfaceRenderer::canUseAttack(const rt::Ref<Attack>& attack) {
  rt::String state = attackAttr(attack, "state");
  // The state must match exactly: "flying" in open air, "standing" elsewhere. Any other text rules
  // the attack out in both cases.
  if (!state.isNull() && state != rt::String(inOpenAir() ? "flying" : "standing")) return false;
  return EnemyRenderer::canUseAttack(attack);
}

bool SurfaceRenderer::incType(const rt::String& type) {
  // Excludes the types that checkBombs tries on its own.
  return !(type == kBomb || type == kBreath || type == kVertical);
}

void SurfaceRenderer::fireProjectile(double dx, double dy, const rt::Ref<Attack>& attack, const rt::Ref<rt::Xml>& xml) {
  if (runDist != 0) runDist = 0;
  // The run is abandoned, not completed, so its callback is dropped without being called.
  onRunComplete = nullptr;
  EnemyRenderer::fireProjectile(dx, dy, attack, xml);
}

bool SurfaceRenderer::isWalk() { return showingTravel() || (hoverWalk && showing(kHover)); }

int32_t SurfaceRenderer::attackObject(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                      const rt::Ref<rt::Xml>& xml) {
  if (runDist != 0) runDist = 0;
  onRunComplete = nullptr;
  return EnemyRenderer::attackObject(target, attack, xml);
}

void SurfaceRenderer::afterDamage(int32_t oldHealth, const rt::Ref<world::Object>& attacker, const rt::Dynamic& anim) {
  const bool ignore = ignoreHit_;
  // The owner runs off after a hit, except when an ignoreHit enemy is busy with something other
  // than rest or travel, such as an attack. It calls doRun directly, so the "run" script is not
  // started, and the new distance replaces the -1 set by damage.
  if ((!ignore || showingRest() || showingTravel()) && isOwner())
    doRun(range, nullptr);
  else if (!anim.isNull())
    playIdle(anim);
  EnemyRenderer::afterDamage(oldHealth, attacker, rt::Dynamic());
}

void SurfaceRenderer::damage(const rt::Ref<world::HealthEvent>& e) {
  // Only a blow (a loss with an attacker) stops the run for the run-away that
  // follows the hit animation. A gain, or a loss without an attacker, plays
  // no hit animation and starts no run-away: stopping the run there would
  // leave a resting enemy with nothing to restart it.
  if (e && e->delta < 0 && !e->attacker.isNull()) {
    // The -1 makes the next playIdle or doPlayIdle reset the value without choosing a new action.
    // An ignoreHit enemy keeps its distance, but its run callback is still dropped.
    if (!ignoreHit_) runDist = -1;
    onRunComplete = nullptr;
    canFlip = true;
  }
  EnemyRenderer::damage(e);
}

// ---- runs ----

void SurfaceRenderer::run(int32_t dist, const rt::Ref<rt::Function>& onDone, int32_t dy) {
  if (speed == 0) {
    _idle();
    return;
  }
  // A copy only shows the walk; runDist, deltaY and onDone are left untouched.
  if (!isOwner()) {
    playTravel();
    return;
  }
  // Set here because doRun does not change it; a direct doRun keeps the direction of the run
  // before.
  deltaY = dy;
  if (showingTravel()) {
    doRun(dist, onDone);
    return;
  }
  // The script may finish much later. The weak reference keeps the waiting callback from holding
  // the sprite alive, and a sprite that is gone is skipped.
  rt::WeakRef<SurfaceRenderer> weak(this);
  rt::Ref<rt::Function> next = rt::nativeFunction(
      [weak, dist, onDone](rt::Args) -> rt::Dynamic {
        if (rt::Ref<SurfaceRenderer> self = weak.lock()) self->doRun(dist, onDone);
        return rt::Dynamic();
      },
      -1);
  runScript(RUN_SCRIPT, next);
}

void SurfaceRenderer::doRun(int32_t dist, const rt::Ref<rt::Function>& onDone) {
  if (speed == 0) {
    _idle();
    return;
  }
  runDist = dist;
  // Replaces an earlier run's callback without calling it; null simply clears it.
  onRunComplete = onDone;
  playTravel();
}

void SurfaceRenderer::runComplete() {
  // Cleared before the callback so that it finds the enemy no longer running.
  runDist = 0;
  if (isOwner() && onRunComplete) {
    rt::Ref<rt::Function> f = onRunComplete;
    // Emptied before the call, so a callback that starts another run can store its own completion
    // without it being wiped afterwards.
    onRunComplete = nullptr;
    rt::callFunction(rt::Dynamic(f), {});
  }
  setFrame(0);
  setAnimation(stateAnim(restState()), 0, 0);
  loop = false;
  // Completes into playIdle rather than flipIdle, so a canFlip of false set by the run's callback
  // lasts through this rest.
  onComplete = playIdleFn_;
}

// ---- the idle cycle ----

void SurfaceRenderer::playIdle(const rt::Dynamic&) {
  // A stationary enemy cannot use up a run, so a leftover distance would keep it in the travel
  // animation.
  if (speed == 0 && runDist != 0) runDist = 0;
  if (!enemy->getArea() || runDist > 0) {
    playTravel();
    return;
  }
  if (!isOwner()) {
    playRest(true);
    return;
  }
  // Uses up the mark of a hit and returns without touching the animation or starting the idle
  // script.
  if (runDist < 0) {
    runDist = 0;
    return;
  }
  runScript(IDLE_SCRIPT, doPlayIdleFn_);
}

void SurfaceRenderer::runScript(int32_t which, const rt::Ref<rt::Function>& next) {
  if (!hasScript_[which]) {
    // Without the event, next runs before this returns, so callers must be ready for a run to have
    // started already.
    if (next) rt::callFunction(rt::Dynamic(next), {});
    return;
  }
  enemy->runEvent(localPlayerObject(), rt::String(kScriptNames[which]), next);
}

void SurfaceRenderer::playIdleBound(const rt::Dynamic& sprite) { playIdle(sprite); }

bool SurfaceRenderer::shouldAttackBound(const rt::Ref<world::Object>& o) { return shouldAttack(o); }

void SurfaceRenderer::doPlayIdle() {
  const bool inArea = static_cast<bool>(enemy->getArea());
  // Everything is tested again because the "idle" script may have taken time, during which the
  // enemy may have been disabled, moved out of its area or sent running.
  if (enemy->enabled && inArea && runDist <= 0) {
    if (runDist < 0) {
      runDist = 0;
      // A hit arrived while the script was running: the mark is cleared and the enemy rests
      // without making a choice.
      playRest(false);
      return;
    }
    if (hasBomb && checkBombs()) return;
    const double r = drawRandom();
    // The same draw decides turning and running. When turning is allowed, 0.3 turns, 0.6 runs and
    // 0.9 rests; when it is refused, for instance because a target was found, 0.3 falls through
    // and runs. The target search stands last so the cheaper tests can spare it. The canFlip asked
    // here is the enemy's method, not the sprite's field.
    if (idleFlip_ && r < 0.5 && enemy->canFlip() &&
        !getClosestForAttack(rt::Dynamic(shouldAttackFn_), vertical ? enemy->_height : 0)) {
      turn();
      playRest(true);
      return;
    }
    if (speed > 0 && r < 0.8) {
      int32_t dy = 0;
      // Half the runs are level at once. In the rest a draw of 0.1 gives -1, 0.5 gives 0 and 0.9
      // gives +1, so overall three quarters are level and an eighth go each way.
      if (!(drawRandom() < 0.5)) dy = rt::floatToInt(std::floor(2 * drawRandom() - 0.5));
      run(range, nullptr, dy);
      return;
    }
  } else if (enemy->enabled) {
    // Enabled, but without an area or already running: keep travelling.
    playTravel();
    return;
  }
  // Reached by a disabled enemy, by a draw that chose neither action, and by one whose speed is
  // not above 0.
  playRest(true);
}

void SurfaceRenderer::flipIdle(const rt::Dynamic& sprite) {
  // Must come before playIdle, which can lead straight to a new decision or run.
  canFlip = true;
  playIdle(sprite);
}

void SurfaceRenderer::_idle() {
  // Repeated calls leave a rest animation that is already showing alone, instead of starting it
  // over each time.
  if (animation != stateAnim(restState())) playRest(true);
}

void SurfaceRenderer::flip() {
  turn();
  canFlip = false;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::SurfaceRenderer, "com.tamsinvoll.mining.enemy.SurfaceRenderer",
            mining::enemy::EnemyRenderer)
void mining::enemy::SurfaceRenderer::__reflect(rt::ClassBuilder<SurfaceRenderer>& b) {
  using R = SurfaceRenderer;
  // Objects are made empty and then filled by construct. The defaults of run are repeated here
  // because a member pointer does not carry C++ default arguments.
  b.construct<rt::Ref<Enemy>>()
      .field("runDist", &R::runDist)
      .field("partial", &R::partial)
      .field("speed", &R::speed)
      .field("range", &R::range)
      .field("deltaY", &R::deltaY)
      .field("alignCenter", &R::alignCenter)
      .field("alignBelow", &R::alignBelow)
      .field("run_ids", &R::run_ids)
      .field("hasBomb", &R::hasBomb)
      .field("vertical", &R::vertical)
      .field("center_y", &R::center_y)
      .field("vrange", &R::vrange)
      .field("hoverWalk", &R::hoverWalk)
      .field("canFlip", &R::canFlip)
      .field("fired_in_range", &R::fired_in_range)
      .field("__paused", &R::__paused)
      .field("noAttack", &R::noAttack)
      .field("onRunComplete", &R::onRunComplete)
      .staticField("rect", &R::rect)
      .staticField("random", &R::random)
      .method("run", &R::run, rt::opt(rt::Ref<rt::Function>()), rt::opt(0))
      .method("doRun", &R::doRun)
      .method("runComplete", &R::runComplete)
      .method("_idle", &R::_idle)
      .method("flipIdle", &R::flipIdle)
      .method("flip", &R::flip)
      .method("doPlayIdle", &R::doPlayIdle)
      .method("checkBombs", &R::checkBombs)
      .method("getBombTarget", &R::getBombTarget)
      .method("inRange", &R::inRange)
      .method("objectBlocking", &R::objectBlocking)
      .method("setKeyframe", &R::setKeyframe)
      .method("inOpenAir", &R::inOpenAir);
}
