/*
 * Runs a golem as a chain of animations whose completions lead back to playIdle, where the next
 * decision is made. A decision tries a distant attack, then a pending roar, then the path search,
 * and otherwise plays idle again. The search hands what it finds beside a cell to tryAttack, which
 * walks, strikes or turns. Alpha doubles as state: 0 means hidden, and advanceFrame brings the
 * golem out once its cell is free. The flags hasAttacked and recharge carry over from one decision
 * to the next.
 */
#include "mining/enemy/GolemRenderer.hpp"

#include <cmath>

#include "mining/enemy/Golem.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/MeleeStrike.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::enemy {

using orvex::common::Node;

namespace {

int32_t tileOf(double v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

// Packs a cell into one number: a step in x adds 1, a step in y adds 32768. Keys stay distinct
// while x lies in -16384..16383.
int64_t visitKey(int32_t x, int32_t y) {
  return (static_cast<int64_t>(y) + 16384) * 32768 + (static_cast<int64_t>(x) + 16384);
}

// The cast holds because tryAttack passes this function together with its own GolemRenderer.
void setRecharge(AttackRenderer& r) { static_cast<GolemRenderer&>(r).recharge = true; }

}  // namespace

GolemRenderer::GolemRenderer() = default;

void GolemRenderer::construct(const rt::Ref<Enemy>& e) {
  hasAttacked = false;
  recharge = false;
  EnemyRenderer::construct(e);
  rt::Ref<orvexfl::IXml> xml = e && e->info ? e->info->xml : nullptr;
  speed = xml && xml->exists(rt::String("speed")) ? rt::parseFloat(xml->get(rt::String("speed")).view()) : 1.0;
}

rt::Ref<Golem> GolemRenderer::golem() const { return rt::as<Golem>(enemy); }

bool GolemRenderer::formed() const {
  rt::Ref<Golem> g = golem();
  return g ? g->isFormed() : (enemy && enemy->getArea());
}

rt::Ref<rt::Function> GolemRenderer::idleFn() { return rt::self(this, &GolemRenderer::playIdle); }
rt::Ref<rt::Function> GolemRenderer::flipFn() { return rt::self(this, &GolemRenderer::flip); }

void GolemRenderer::playOnce(const char* state, const rt::Ref<rt::Function>& done) {
  setFrame(0);
  runAnimation(rt::String(state), done);
}

void GolemRenderer::init(const rt::Ref<rt::Event>& e) {
  resetAlpha();
  EnemyRenderer::init(e);
}

void GolemRenderer::resetAlpha() {
  const double v = formed() ? 1 : 0;
  // Without this return, a repeated call on a hidden golem would restart idle from frame 0.
  if (get_alpha() == v) return;
  set_alpha(v);
  if (v == 0) playOnce("idle", idleFn());
}

void GolemRenderer::advanceFrame(double dt) {
  if (get_alpha() == 0 && formed() && animation == getAnim(rt::String("idle"))) {
    set_alpha(1);
    playOnce("form", idleFn());
    // Calls the sprite's step directly, so EnemyRenderer's step is left out for the frame in which
    // the golem forms.
    lerps::LerpSpriteBase::advanceFrame(dt);
    return;
  }
  EnemyRenderer::advanceFrame(dt);
}

void GolemRenderer::flip(const rt::Dynamic& anim) {
  set_scaleX(-get_scaleX());
  if (enemy) enemy->onFlip();
  playIdle(anim);
}

void GolemRenderer::playIdle(const rt::Dynamic& anim) {
  orvexfl::TouchAdapter::__is_action_key = false;
  // A hidden golem decides nothing here; advanceFrame is what wakes it.
  if (get_alpha() != 1) return;
  if (!isOwner()) {
    AttackRenderer::playIdle(anim);
    return;
  }
  if (!enemy || !enemy->getArea()) {
    playOnce("idle", idleFn());
    return;
  }
  const int32_t range = getAttackRange();
  // Clearing the flag uses up this turn's distant attack, but the roar and the search below can
  // still follow.
  if (hasAttacked) {
    hasAttacked = false;
  } else if (range > 0) {
    if (rt::Ref<world::Blocker> c = getClosestForAttack()) {
      rt::Ref<world::Object> target = c->object.as<world::Object>();
      if (target) {
        const double d = enemy->getXDistance(target->getBounds());
        // With a range of 80, a target at 48 is attacked from afar; one at 12 is left to the
        // search and its melee strike.
        if (d > 16 && canAttack(target) && range >= d) {
          hasAttacked = true;
          doAttack(target, d);
          return;
        }
      }
    }
  }
  if (recharge) {
    recharge = false;
    enemy->playAnimation(rt::String("roar"), idleFn(), false);
    return;
  }
  if (hasTarget(HUNT_TILES) && search()) return;
  playOnce("idle", idleFn());
}

void GolemRenderer::insertNode(Queue& queue, int32_t x, int32_t y, const rt::Ref<Node>& parent, Visited& visited) {
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (!area) return;
  // Lookups and the visited key use the folded column, while the node keeps the unfolded x, so a
  // path across the seam stays continuous.
  const int32_t cx = area->foldX(x);
  if (area->getTileId(cx, y, 3) < 0) return;
  if (enemy->getBlocking(cx, y)) return;
  if (!visited.insert(visitKey(cx, y)).second) return;
  if (area->getTileId(cx, y, 0) >= 0) return;
  queue.push_back(rt::make<Node>(x, y, parent));
}

bool GolemRenderer::search() {
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (!area) return false;
  const int32_t tx = tileOf(enemy->xPos), ty = tileOf(enemy->yTile);
  Queue queue;
  Visited visited;
  auto start = rt::make<Node>(tx, ty);
  visited.insert(visitKey(area->foldX(tx), ty));
  queue.push_back(start);
  while (!queue.empty()) {
    rt::Ref<Node> n = std::move(queue.front());
    queue.pop_front();
    // Nodes leave the queue in order of depth, so the first one too deep means the rest are too.
    // Nodes at depth 10 are still examined.
    if (n->depth > MAX_DEPTH) return false;
    for (int32_t side : {1, -1}) {
      if (tryAttack(n, enemy->getBlocking(area->foldX(n->x + side), n->y), start)) return true;
    }
    insertNode(queue, n->x + 1, n->y, n, visited);
    insertNode(queue, n->x - 1, n->y, n, visited);
    insertNode(queue, n->x, n->y + 1, n, visited);
    insertNode(queue, n->x, n->y - 1, n, visited);
  }
  return false;
}

bool GolemRenderer::tryAttack(const rt::Ref<Node>& node, const rt::Ref<world::Object>& target,
                              const rt::Ref<Node>& start) {
  if (!target || !canAttack(target) || !node) return false;
  if (node->depth > 0) {
    // Walks back to the first cell after the start: for start, A, B, node it stops at A. The golem
    // takes that one step and searches afresh at a later decision, so it can follow a moving
    // target.
    rt::Ref<Node> step = node;
    while (step->parent && step->parent != start) step = step->parent;
    // Also keeps a speed of 0 out of the division below. Returning true counts as having acted, so
    // playIdle does not start idle a second time.
    if (!canMove()) {
      playOnce("idle", idleFn());
      return true;
    }
    __playWalk();
    __setTile(step->x, step->y, getShownLength() / (16.0 * speed));
    return true;
  }
  rt::Ref<platform::geom::Rectangle> own = enemy->getBounds();
  const double ownCentre = own->x + own->width / 2;
  rt::Ref<platform::geom::Rectangle> tb = target->getBounds();
  double targetCentre = tb->x + tb->width / 2;
  // Across a looping area's seam the nearer copy of the target counts.
  if (rt::Ref<world::Area> area = enemy->getArea(); area && area->getLoop() > 0) {
    // With a loop of 100 tiles w is 1600: from centre 10, a target at 1590 counts as -10 and so
    // lies to the left.
    const double w = 16.0 * area->getLoop();
    if (targetCentre > ownCentre + w / 2)
      targetCentre -= w;
    else if (targetCentre < ownCentre - w / 2)
      targetCentre += w;
  }
  const bool right = targetCentre > ownCentre;
  const double s = get_scaleX();
  // A negative scaleX faces right. Equal centres count as left.
  const bool facing = right ? s < 0 : s > 0;
  if (facing) {
    if (rt::Ref<Attack> melee = getMeleeAttack()) {
      auto strike = rt::make<MeleeStrike>(rt::Ref<AttackRenderer>(this), target, melee, &setRecharge);
      if (canMove())
        moveIntoRange(target, strike, speed);
      else
        strike->call({});
    }
  } else {
    // The turn comes when idle ends; flip then mirrors the sprite and decides again.
    playOnce("idle", flipFn());
  }
  return true;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::GolemRenderer, "com.tamsinvoll.mining.enemy.GolemRenderer", mining::enemy::EnemyRenderer)
void mining::enemy::GolemRenderer::__reflect(rt::ClassBuilder<GolemRenderer>& b) {
  using R = GolemRenderer;
  b.construct<rt::Ref<Enemy>>()
      .field("recharge", &R::recharge)
      .field("speed", &R::speed)
      .field("hasAttacked", &R::hasAttacked)
      .method("advanceFrame", &R::advanceFrame)
      .method("playIdle", &R::playIdle, rt::opt(rt::Dynamic()))
      .method("resetAlpha", &R::resetAlpha)
      .method("flip", &R::flip)
      .method("tryAttack", &R::tryAttack);
}
