/*
 * Drives the dragon's behaviour as a loop of animations: most one-shot animations end in playIdle,
 * which looks at `attacks` and starts the next one. From there the owner breathes, flies on
 * through nextAttack, or counts idle rounds until it falls asleep; other games only show the
 * matching animation. advanceFrame also looks for a target between moves, and a finished breath
 * comes back through afterAttack into the next flight. Blows arrive in damage, which sets
 * `awakened` for playIdle to act on.
 */
#include "mining/enemy/DragonRenderer.hpp"

#include <cmath>

#include "lerp/LerpTracks.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/Dragon.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Math.hpp"
#include "tiles/Tile.hpp"

namespace mining::enemy {

// Y grows downwards, so the top of flight is the smaller number, -128, and MIN_HEIGHT, the spawn
// height, is the larger one.
int32_t DragonRenderer::MAX_HEIGHT = -8 * 16;

namespace {

// Halves round up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t nearest(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

double random01() { return rt::Math::random(); }

}  // namespace

void DragonRenderer::construct(const rt::Ref<Dragon>& d) {
  awakened = false;
  sleep_ct = SLEEP_CYCLES;
  idleFn_ = rt::self(this, &DragonRenderer::playIdle);
  innerIdleFn_ = rt::self(this, &DragonRenderer::innerIdle);
  hoverFn_ = rt::self(this, &DragonRenderer::playHover);
  canAttackFn_ = rt::self(this, &DragonRenderer::canAttack);
  EnemyRenderer::construct(d);
  const rt::String s = attr("speed");
  speed = s.isNull() ? 1.0 : rt::parseFloat(s.view());
  MIN_HEIGHT = d ? d->spawnY : 0;
}

rt::Ref<Dragon> DragonRenderer::dragon() const { return rt::as<Dragon>(enemy); }

double DragonRenderer::getSoundRange(int32_t) { return 2.0; }

// Rewinds first so the animation plays from its start, then returns to playIdle, which keeps the
// behaviour loop running.
void DragonRenderer::playOnce(const char* state) {
  setFrame(0);
  runAnimation(rt::String(state), idleFn_);
}

void DragonRenderer::innerIdle(const rt::Dynamic&) {
  rt::Ref<Dragon> d = dragon();
  if (!d) return;
  playOnce(d->attacks < 0 ? "sleep" : (d->attacks != 0 ? "hover" : "idle"));
}

void DragonRenderer::playHover(const rt::Dynamic&) { runAnimation(rt::String("hover"), nullptr); }

// Heals by whole points up to the rounded maximum: with maximum 79.6 and health 75 the gain is 80
// - 75 = 5. At full health nothing is added.
void DragonRenderer::heal() {
  rt::Ref<Dragon> d = dragon();
  if (!d) return;
  const int32_t gain = nearest(d->getMaxHealth()) - d->health;
  if (gain >= 1) d->addHealth(gain);
}

void DragonRenderer::playIdle(const rt::Dynamic&) {
  rt::Ref<DragonRenderer> hold(this);
  orvexfl::TouchAdapter::__is_action_key = false;
  rt::Ref<Dragon> d = dragon();
  if (!d) return;
  // Without ownership no decision is made here: the position alone tells home from flight, and
  // `attacks` is left untouched.
  if (!isOwner()) {
    if (d->xPos == d->spawnX)
      innerIdle();
    else
      playHover();
    return;
  }
  // The flag is cleared before acting, so one waking gives one reaction: a breath if a target is
  // in reach, otherwise a take-off.
  if (awakened) {
    awakened = false;
    if (tryAttack()) return;
    d->attacks = FLIGHT_MOVES;
    d->__updateAttacks();
  }
  const int32_t a = d->attacks;
  if (a >= 1) {
    nextAttack();
    return;
  }
  innerIdle();
  // Only rounds at home count towards sleep. The idle animation just started still plays out; the
  // next playIdle then finds -1 and shows "sleep".
  if (a == 0 && --sleep_ct <= 0) {
    sleep_ct = SLEEP_CYCLES;
    // The flag is raised for the heal alone; destroy clears it around the same heal to keep that
    // one from the other games.
    orvexfl::TouchAdapter::__is_action_key = true;
    heal();
    orvexfl::TouchAdapter::__is_action_key = false;
    d->attacks = -1;
    d->__updateAttacks();
  }
}

// Uses up one move and flies. From 4 the count goes 3, 2, 1 with a hover flight each, then 0,
// which is the flight home and restarts the sleep countdown.
void DragonRenderer::nextAttack() {
  rt::Ref<DragonRenderer> hold(this);
  rt::Ref<Dragon> d = dragon();
  if (!d) return;
  d->attacks -= 1;
  double cost = 1.0;
  int32_t x, y;
  if (d->attacks <= 0) {
    d->attacks = 0;
    sleep_ct = SLEEP_CYCLES;
    x = d->spawnX;
    y = d->spawnY;
  } else {
    x = d->spawnX + HOVER_DX;
    if (rt::Ref<world::Object> t = getClosest(nullptr)) {
      rt::Ref<platform::geom::Rectangle> b = t->getBounds();
      const double c = b->y + b->height / 2.0;
      // Starts from the target's middle plus half the dragon's height, then goes up by as much as
      // two tiles: a draw of 0.25 gives 1.5 tiles higher.
      y = nearest(c + d->_height / 2.0 + (random01() - 1) * 2 * tiles::Tile::SIZE);
    } else {
      // Ranges from 2 tiles above the spawn to almost 3 below. A draw of 0.1 gives 1.5 above; 0.8
      // gives 2 below, which the clamp brings back to the spawn height.
      y = d->spawnY + nearest((5 * random01() - 2) * tiles::Tile::SIZE);
    }
  }
  d->__updateAttacks();
  // The first test decides: above the top of flight is the top.
  if (y < MAX_HEIGHT)
    y = MAX_HEIGHT;
  else
    y = std::min(y, MIN_HEIGHT);
  // Must run before the cost is taken, since `anim` has to be the hover animation.
  runAnimation(rt::String("hover"), nullptr);
  // Ties speed to the wing beat, three tiles per loop: length 30 at 0.5 per frame is 60 frames,
  // spread over the pixels of three tiles.
  if (anim && deltaFrame != 0) cost = anim->totalLength() / deltaFrame;
  moveTo(x, y, cost / (3 * tiles::Tile::SIZE), innerIdleFn_);
}

void DragonRenderer::moveTo(int32_t x, int32_t y, double framesPerPixel, const rt::Ref<rt::Function>& done) {
  rt::Ref<DragonRenderer> hold(this);
  rt::Ref<Dragon> d = dragon();
  if (!d) return;
  runAnimation(rt::String("hover"), nullptr);
  d->moveTo(x, y, framesPerPixel, done);
  // Only the owner announces the move, so a game that merely follows does not send it again.
  if (isOwner()) d->dispatchEvent(rt::make<SetTileEvent>(Enemy::EMOVE_TO, x, y, framesPerPixel));
}

// The first breath in list order that fits wins; one without a "state" fits both. A sleeping
// dragon counts as standing.
rt::Ref<Attack> DragonRenderer::getAttack() {
  static const rt::String kBreath("breath"), kState("state");
  rt::Ref<Dragon> d = dragon();
  const rt::String state(d && d->attacks > 0 ? "flying" : "standing");
  if (!attacks) return nullptr;
  for (int32_t i = 0; i < attacks->length(); ++i) {
    rt::Ref<Attack> a = attacks->get(i);
    if (!a || !a->xml || a->type != kBreath) continue;
    if (!a->xml->exists(kState) || a->xml->get(kState) == state) return a;
  }
  return nullptr;
}

rt::Ref<world::Object> DragonRenderer::getClosest(const rt::Ref<Attack>& attack, int32_t facing) {
  rt::Ref<Dragon> d = dragon();
  if (!d) return nullptr;
  const int32_t reach = attack ? attack->range : getAttackRange();
  if (reach < 0) return nullptr;
  // The dragon's width is added to the reach: range 48 and width 64 search 112 pixels, with 56 as
  // the last argument.
  const int32_t dist = reach + d->_width;
  rt::Ref<world::Blocker> found = d->getClosest(dist, facing, false, rt::Dynamic(canAttackFn_), dist / 2);
  return found ? found->object.as<world::Object>() : nullptr;
}

// True only when a breath was started. A target found only behind skips the breath and goes
// straight to the next flight, as the dragon cannot turn.
bool DragonRenderer::tryAttack() {
  rt::Ref<DragonRenderer> hold(this);
  if (rt::Ref<world::Object> target = getClosest(nullptr)) {
    // Without a breath for its state there is nothing to start.
    rt::Ref<Attack> breath = getAttack();
    if (!breath) return false;
    attackWith(target, breath);
    return true;
  }
  if (getClosest(nullptr, -1)) afterAttack(nullptr, rt::Dynamic(rt::Ref<rt::Object>(this)));
  return false;
}

void DragonRenderer::advanceFrame(double dt) {
  rt::Ref<DragonRenderer> hold(this);
  rt::Ref<Dragon> d = dragon();
  // A running move or any animation other than idle and hover, such as a roar or a hit, blocks new
  // attacks.
  const bool still = !tracks || tracks->isEmpty();
  if (d && still && d->getArea() && isOwner() &&
      (animation == getAnim(rt::String("idle")) || animation == getAnim(rt::String("hover"))))
    tryAttack();
  EnemyRenderer::advanceFrame(dt);
}

void DragonRenderer::attackComplete(const rt::Ref<Attack>&, const rt::Dynamic&) {
  rt::Ref<Dragon> d = dragon();
  // A breath from the ground begins a full round of flight; one in the air keeps the remaining
  // count. nextAttack announces the result.
  if (d && d->attacks < 1) d->attacks = FLIGHT_MOVES;
}

bool DragonRenderer::afterAttack(const rt::Ref<Attack>& attack, const rt::Dynamic& sprite) {
  rt::Ref<DragonRenderer> hold(this);
  // Cleared first, because damage ignores every blow while an attack is set.
  currentAttack = nullptr;
  attackComplete(attack, sprite);
  nextAttack();
  return false;
}

void DragonRenderer::damage(const rt::Ref<world::HealthEvent>& e) {
  rt::Ref<DragonRenderer> hold(this);
  rt::Ref<Dragon> d = dragon();
  if (!d || currentAttack) return;
  // Being healed is no blow: gains neither wake nor startle it (the heal as
  // it falls asleep would wake it again at once).
  if (e && e->delta > 0) return;
  const int32_t a = d->attacks;
  if (a <= 0 && isOwner()) {
    if (a < 0) {
      if (rt::Ref<world::Area> area = d->getArea())
        area->lightTiles(nearest(d->xPos / double(tiles::Tile::SIZE)), nearest(d->yTile / double(tiles::Tile::SIZE)) - 2, 6);
    }
    awakened = true;
    if (a < 0) {
      d->attacks = 0;
      d->__updateAttacks();
      // No event means a blocked blow: the sleeper roars at once, and there is no hit to show.
      if (!e) {
        playOnce("roar");
        return;
      }
    }
  }
  if (e && !e->attacker.isNull()) {
    const bool hovering = d->xPos != d->spawnX;
    setFrame(0);
    // In the air the hit leads back to the hover loop, because playIdle with moves left would
    // start another flight on top of the current one.
    runAnimation(rt::String(hovering ? "hover_hit" : "hit"), hovering ? hoverFn_ : idleFn_);
  }
}

void DragonRenderer::onBlocked(const rt::Ref<world::Object>& attacker, bool behind) {
  rt::Ref<DragonRenderer> hold(this);
  EnemyRenderer::onBlocked(attacker, behind);
  damage(nullptr);
}

void DragonRenderer::destroy(const rt::Ref<rt::Event>& e) {
  rt::Ref<DragonRenderer> hold(this);
  EnemyRenderer::destroy(e);
  // Without an event only the base clean-up runs; with one, the dragon is reset to sleep at its
  // spawn.
  if (!e) return;
  rt::Ref<Dragon> d = dragon();
  if (!d) return;
  // Put back quietly: nothing of this reaches the other games.
  const bool saved = orvexfl::TouchAdapter::__is_action_key;
  orvexfl::TouchAdapter::__is_action_key = false;
  // The running move goes before the position is set, or it would carry the dragon off again.
  if (tracks && tracks->tracks) tracks->tracks->remove(lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass()));
  d->setPosition(d->spawnX, d->spawnY);
  sleep_ct = SLEEP_CYCLES;
  heal();
  // Set without __updateAttacks, so the change is not announced.
  d->attacks = -1;
  currentAttack = nullptr;
  setFrame(0);
  runAnimation(rt::String("sleep"), idleFn_);
  orvexfl::TouchAdapter::__is_action_key = saved;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::DragonRenderer, "com.tamsinvoll.mining.enemy.DragonRenderer", mining::enemy::EnemyRenderer)
void mining::enemy::DragonRenderer::__reflect(rt::ClassBuilder<DragonRenderer>& b) {
  using R = DragonRenderer;
  b.construct<rt::Ref<mining::enemy::Dragon>>()
      .field("MIN_HEIGHT", &R::MIN_HEIGHT)
      .field("sleep_ct", &R::sleep_ct)
      .field("speed", &R::speed)
      .field("awakened", &R::awakened)
      .staticField("MAX_HEIGHT", &R::MAX_HEIGHT)
      .method("getSoundRange", &R::getSoundRange)
      .method("innerIdle", &R::innerIdle, rt::opt(rt::Dynamic()))
      .method("getAttack", &R::getAttack)
      .method("getClosest", &R::getClosest, rt::opt(1))
      .method("tryAttack", &R::tryAttack)
      .method("nextAttack", &R::nextAttack)
      .method("playHover", &R::playHover, rt::opt(rt::Dynamic()))
      .implements(orvexfl::adv::sound::Soundable::__staticClass());
}
