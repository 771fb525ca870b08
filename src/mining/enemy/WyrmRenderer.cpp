#include "mining/enemy/WyrmRenderer.hpp"

#include <cmath>
#include <unordered_set>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/MeleeStrike.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/enemy/Wyrm.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Connection.hpp"
#include "orvex/common/Heap.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Math.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::enemy {

using orvex::common::Node;

namespace {

// The length of the shown animation in game frames (1 without one).
double animFrames(const tiles::render::TileAnimationRenderer& r) {
  if (!r.anim || !r.anim->cdf || r.anim->cdf->items().empty() || !(r.deltaFrame > 0)) return 1;
  return r.anim->totalLength() / r.deltaFrame;
}

int32_t tileOf(double v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

// The column of a cell: in a looping area the columns past the seam are
// those of the other side.
int32_t wrapX(const world::Area& area, int32_t x) {
  const int32_t l = area.getLoop();
  if (l <= 0) return x;
  x %= l;
  return x < 0 ? x + l : x;
}

int32_t visitKey(int32_t x, int32_t y) {
  return static_cast<int32_t>(static_cast<uint32_t>(y) * 32768u + static_cast<uint32_t>(x) + 0x20004000u);
}

}  // namespace

WyrmRenderer::WyrmRenderer() = default;

void WyrmRenderer::construct(const rt::Ref<Enemy>& e) {
  hasAttacked = false;
  dig_x = NO_DIG;
  attack_ct = ATTACK_TRIES;
  EnemyRenderer::construct(e);
  rt::Ref<orvexfl::IXml> xml = e && e->info ? e->info->xml : nullptr;
  if (!xml) return;
  eatTile = xml->exists(rt::String("eatTile")) ? xml->get(rt::String("eatTile")) : rt::String();
  speed = xml->exists(rt::String("speed")) ? rt::parseFloat(xml->get(rt::String("speed")).view()) : 1.0;
}

rt::Ref<Wyrm> WyrmRenderer::wyrm() const { return rt::as<Wyrm>(enemy); }

bool WyrmRenderer::canMove() const { return speed > 0 && std::isfinite(speed); }

int32_t WyrmRenderer::heading() const {
  const double s = get_scaleX();
  return s > 0 ? -1 : (s < 0 ? 1 : 0);
}

void WyrmRenderer::init(const rt::Ref<rt::Event>& e) {
  const double r = rt::Math::random();
  set_scaleX(r < 0.5 ? get_scaleY() : -get_scaleY());
  EnemyRenderer::init(e);
}

void WyrmRenderer::turnBack() {
  set_scaleX(-get_scaleX());
  if (enemy) enemy->onFlip();
}

bool WyrmRenderer::nearEdge() {
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (!area) return false;
  const int32_t ahead = tileOf(enemy->xPos) + heading() * EDGE_TILES;
  bool edge = (area->left && ahead < area->left->fromX) || (area->right && ahead > area->right->fromX);
  // The looping lookup (with its report of a missing definition) only runs
  // when an edge is in reach.
  return edge && !area->isLooping();
}

rt::Ref<Node> WyrmRenderer::firstStep(rt::Ref<Node> n) {
  while (n && n->parent && n->parent->parent) n = n->parent;
  return n;
}

int32_t WyrmRenderer::cellCost(const rt::Ref<world::Area>& area, int32_t x, int32_t y) {
  x = wrapX(*area, x);
  const int32_t front = area->getTileId(x, y, 0);
  const int32_t back = area->getTileId(x, y, 3);
  if (front < 0 && back < 0) return -1;
  if (enemy->getBlocking(x, y)) return -1;
  if (front < 0) return 0;
  if (eatTile.isNull() || area->getTileId(x, y, 1) >= 0) return -1;
  rt::Ref<tiles::Tile> t = area->getTile(x, y, 0);
  if (!t || t->id != eatTile) return -1;
  return EAT_COST;
}

void WyrmRenderer::insertNode(const rt::Ref<orvex::common::Heap>& heap, int32_t x, int32_t y,
                              const rt::Ref<Node>& parent) {
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (!area || !heap) return;
  const int32_t extra = cellCost(area, x, y);
  if (extra < 0) return;
  auto n = rt::make<Node>(x, y, parent);
  n->depth += extra;
  heap->insert(rt::Dynamic(std::move(n)));
}

WyrmRenderer::Search WyrmRenderer::search(bool hunt) {
  Search out;
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (!area) return out;
  const int32_t dir = heading();
  const int32_t tx = tileOf(enemy->xPos), ty = tileOf(enemy->yTile);
  auto heap = rt::make<orvex::common::Heap>(Node::lessThanFunction());
  std::unordered_set<int32_t> visited;
  heap->insert(rt::Dynamic(rt::make<Node>(tx, ty)));
  rt::Ref<Node> first;
  while (heap->array->length() > 0) {
    rt::Ref<Node> n = heap->remove().as<Node>();
    if (!n) break;
    if (!visited.insert(visitKey(wrapX(*area, n->x), n->y)).second) continue;
    if (n->depth > MAX_DEPTH) break;
    if (!first && wrapX(*area, n->x) != wrapX(*area, tx)) {
      first = n;
      if (!hunt) break;
    }
    rt::Ref<world::Object> o = enemy->getBlocking(wrapX(*area, n->x + dir), n->y);
    if (o && canAttack(o)) {
      if (n->depth > 0) {
        out.step = firstStep(n);
      } else {
        out.blocker = o;
      }
      return out;
    }
    insertNode(heap, n->x + dir, n->y, n);
    const int32_t v = rt::Math::random() < 0.5 ? 1 : -1;
    insertNode(heap, n->x, n->y + v, n);
    insertNode(heap, n->x, n->y - v, n);
  }
  out.step = first ? firstStep(first) : nullptr;
  return out;
}

void WyrmRenderer::playIdle(const rt::Dynamic& e) {
  orvexfl::TouchAdapter::__is_action_key = false;
  if (!isOwner()) {
    AttackRenderer::playIdle(e);
    return;
  }
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (!area) {
    AttackRenderer::playIdle(e);
    return;
  }
  if (nearEdge()) {
    turnBack();
    AttackRenderer::playIdle();
    return;
  }
  const int32_t range = getAttackRange();
  if (hasAttacked || range <= 0) {
    hasAttacked = false;
  } else if (rt::Ref<world::Blocker> c = getClosestForAttack()) {
    rt::Ref<world::Object> target = c->object.as<world::Object>();
    if (target) {
      rt::Ref<platform::geom::Rectangle> bounds = target->getBounds();
      const double d = enemy->getXDistance(bounds);
      if (d > 16 && canAttack(target) && range >= d) {
        hasAttacked = true;
        doAttack(target, d);
        return;
      }
    }
  }
  Search found = search(hasTarget(HUNT_TILES));
  if (found.blocker) {
    if (--attack_ct >= 1) {
      rt::Ref<Attack> melee = getMeleeAttack();
      if (!melee) return;
      rt::Ref<world::Object> target = found.blocker;
      auto strike = rt::make<MeleeStrike>(rt::Ref<AttackRenderer>(this), target, melee);
      // A wyrm that cannot move strikes from where it stands.
      if (canMove())
        moveIntoRange(target, strike, speed);
      else
        strike->call({});
      return;
    }
    attack_ct = ATTACK_TRIES;
    turnBack();
    playIdle();
    return;
  }
  if (found.step) {
    if (!tryMove(area, found.step->x, found.step->y)) AttackRenderer::playIdle();
    return;
  }
  if (!e.isNull()) {
    turnBack();
    playIdle();
  } else {
    AttackRenderer::playIdle();
  }
}

bool WyrmRenderer::tryMove(const rt::Ref<world::Area>& area, int32_t x, int32_t y) {
  if (!area || !enemy || !canMove()) return false;
  // The step goes to the neighbouring column as given (across a looping
  // area's seam too); the cell is read where it lies.
  const int32_t cx = wrapX(*area, x);
  if (enemy->getBlocking(cx, y)) return false;
  const int32_t front = area->getTileId(cx, y, 0);
  if (front < 0) {
    __playWalk();
    __setTile(x, y, animFrames(*this) / (16.0 * speed));
    return true;
  }
  x = cx;
  rt::Ref<tiles::Tile> t = area->getTile(x, y, 0);
  if (!t || eatTile.isNull() || t->id != eatTile || area->getTileId(x, y, 1) >= 0) return false;
  const rt::String dig = getAnim(rt::String("dig"));
  loop = true;
  onComplete = nullptr;
  setAnimation(dig);
  dig_x = x;
  dig_y = y;
  enemy->dispatchEvent(rt::make<SetTileEvent>(Enemy::DIG_TILE, x, y, speed));
  return true;
}

void WyrmRenderer::advanceFrame(double dt) {
  EnemyRenderer::advanceFrame(dt);
  if (dig_x == NO_DIG || !enemy) return;
  rt::Ref<world::Area> area = enemy->getArea();
  if (!area) return;
  const int32_t t = area->getTileId(dig_x, dig_y, 0);
  if (t >= 0) {
    if (!area->renderer) return;
    rt::Ref<renderer::BreakBrick> crack = area->renderer->getBrickBreak(dig_x, dig_y);
    if (crack) {
      // A crack without an animation to show still counts its frames.
      if (crack->anim)
        crack->setFrame(crack->frame + dt * speed);
      else
        crack->frame += dt * speed;
      if (animFrames(*crack) - 0.001 > crack->frame) return;
    }
    area->renderer->endBrickBreak(dig_x, dig_y, false);
    const bool saved = orvexfl::TouchAdapter::__is_action_key;
    orvexfl::TouchAdapter::__is_action_key = true;
    area->mine(dig_x, dig_y, t, 0, enemy);
    orvexfl::TouchAdapter::__is_action_key = saved;
  }
  dig_x = NO_DIG;
  playIdle(rt::Dynamic(rt::Ref<rt::Object>(this)));
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::WyrmRenderer, "com.tamsinvoll.mining.enemy.WyrmRenderer", mining::enemy::EnemyRenderer)
void mining::enemy::WyrmRenderer::__reflect(rt::ClassBuilder<WyrmRenderer>& b) {
  using R = WyrmRenderer;
  b.construct<rt::Ref<Enemy>>()
      .field("speed", &R::speed)
      .field("attack_ct", &R::attack_ct)
      .field("eatTile", &R::eatTile)
      .field("dig_x", &R::dig_x)
      .field("dig_y", &R::dig_y)
      .field("hasAttacked", &R::hasAttacked)
      .method("init", &R::init)
      .method("tryMove", &R::tryMove)
      .method("playIdle", &R::playIdle, rt::opt(rt::Dynamic()))
      .method("insertNode", &R::insertNode)
      .method("advanceFrame", &R::advanceFrame);
}
