#include "mining/enemy/WyrmRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <unordered_set>

#include "mining/enemy/Enemy.hpp"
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
#include "orvex/common/HeapOf.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Math.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileMap.hpp"

namespace mining::enemy {

using orvex::common::Node;

namespace {

int32_t tileOf(double v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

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


int32_t WyrmRenderer::cellCost(const rt::Ref<world::Area>& area, int32_t x, int32_t y) {
  x = area->foldX(x);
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

namespace {

// The working set of one search: its nodes in a pool (a node refers to its
// parent by index), the heap of pool indexes by depth, the visited cells and
// the costs of the cells around the start, and the objects that may block
// the wyrm near it. One set is kept and reused, so a plan allocates nothing
// once the first plans have grown it.
struct Plan {
  struct N {
    int32_t x, y, parent, depth;
  };
  // Cells within this many columns and rows of the start are kept in the
  // grids; a search of depth 30 never leaves them (the rest go to `far`).
  static constexpr int32_t R = 32, W = 2 * R;
  static constexpr int8_t UNKNOWN = -2;
  std::vector<N> nodes;
  std::vector<int32_t> heap;
  uint64_t grid[W];
  // The cost of each cell of the window as the search asks it (UNKNOWN
  // until asked): a cell's tiles and blockers do not change during a plan.
  int8_t costs[W * W];
  std::unordered_set<int32_t> far;
  int32_t ox = 0, oy = 0;
  // Pixel bounds of the objects that block the wyrm near the start.
  struct Box {
    double x, y, width, height;
  };
  std::vector<Box> blockers;
  bool looping = false;
  // Per palette index: -1 not asked yet, else whether it is the edible tile.
  int8_t edible[256];
  bool busy = false;

  void reset(int32_t x, int32_t y, bool loops) {
    nodes.clear();
    heap.clear();
    far.clear();
    blockers.clear();
    std::fill(std::begin(grid), std::end(grid), uint64_t{0});
    std::fill(std::begin(costs), std::end(costs), UNKNOWN);
    std::fill(std::begin(edible), std::end(edible), int8_t{-1});
    ox = x;
    oy = y;
    looping = loops;
  }
  bool less(int32_t a, int32_t b) const { return nodes[a].depth < nodes[b].depth; }
  void push(int32_t i) {
    orvex::common::detail::heapInsert(heap, i, [this](int32_t a, int32_t b) { return less(a, b); });
  }
  int32_t pop() {
    return orvex::common::detail::heapRemove(heap, [this](int32_t a, int32_t b) { return less(a, b); });
  }
  // The window slot of cell (x, y) (a column already wrapped), or -1.
  int32_t slot(int32_t x, int32_t y) const {
    const int32_t gx = x - ox + R, gy = y - oy + R;
    return gx >= 0 && gx < W && gy >= 0 && gy < W ? gy * W + gx : -1;
  }
  // Marks cell (x, y) (a column already wrapped); false when it was marked.
  bool visit(int32_t x, int32_t y) {
    const int32_t i = slot(x, y);
    if (i >= 0) {
      const uint64_t bit = uint64_t{1} << (i % W);
      uint64_t& row = grid[i / W];
      if (row & bit) return false;
      row |= bit;
      return true;
    }
    return far.insert(visitKey(x, y)).second;
  }
  // Whether an object may block cell (x, y): only then is the exact test run.
  bool mayBlock(int32_t x, int32_t y) const {
    if (blockers.empty()) return false;
    if (looping) return true;
    const double l = x * 16.0, t = y * 16.0;
    for (const Box& b : blockers)
      if (b.x <= l + 16 && l <= b.x + b.width && b.y <= t + 16 && t <= b.y + b.height) return true;
    return false;
  }
};

// The plan's working set; a search started while one runs (it never calls
// out to anything that plans) gets a set of its own.
Plan& sharedPlan() {
  static Plan* plan = new Plan();
  return *plan;
}

}  // namespace

WyrmRenderer::Search WyrmRenderer::search(bool hunt) {
  Search out;
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (!area) return out;
  const int32_t dir = heading();
  const int32_t tx = tileOf(enemy->xPos), ty = tileOf(enemy->yTile);
  const int32_t ctx = area->foldX(tx);
  std::unique_ptr<Plan> own;
  Plan* shared = &sharedPlan();
  if (shared->busy) {
    own = std::make_unique<Plan>();
    shared = own.get();
  }
  Plan& plan = *shared;
  plan.reset(ctx, ty, area->getLoop() > 0);
  plan.busy = true;
  struct Release {
    Plan& p;
    ~Release() { p.busy = false; }
  } release{plan};
  // The objects that could stand in the way of the search, found once.
  {
    rt::Dynamic it(area->objects->getObjectsInTile(ctx - Plan::R, ty - Plan::R, Plan::W + 1, Plan::W + 1));
    while (orvex::common::iteratorHasNext(it)) {
      rt::Ref<world::Object> o = orvex::common::iteratorNext(it).as<world::Object>();
      if (!o || o.get() == enemy.get() || !o->isBlocking(enemy->info)) continue;
      rt::Ref<platform::geom::Rectangle> r = o->getBounds();
      plan.blockers.push_back({r->x, r->y, r->width, r->height});
    }
  }
  const tiles::TileMap& map = *area;
  // A cell's cost as `cellCost` gives it (one read of the cell), with the
  // exact blocker test only where an object may stand.
  auto read = [&](int32_t cx, int32_t y) -> int32_t {
    const int32_t cell = map.cellAt(cx, y);
    const int32_t front = tiles::TileMap::layerValue(cell, 0);
    if (front < 0 && tiles::TileMap::layerValue(cell, 3) < 0) return -1;
    if (plan.mayBlock(cx, y) && enemy->getBlocking(cx, y)) return -1;
    if (front < 0) return 0;
    if (eatTile.isNull() || tiles::TileMap::layerValue(cell, 1) >= 0) return -1;
    // Whether a palette entry is the edible tile, asked once per entry.
    int8_t& edible = plan.edible[front];
    if (edible < 0) {
      rt::Ref<tiles::Tile> t = area->getTile(cx, y, 0);
      edible = t && t->id == eatTile ? 1 : 0;
    }
    return edible ? EAT_COST : -1;
  };
  auto cost = [&](int32_t x, int32_t y) -> int32_t {
    const int32_t cx = area->foldX(x);
    const int32_t i = plan.slot(cx, y);
    if (i < 0) return read(cx, y);
    int8_t& c = plan.costs[i];
    if (c == Plan::UNKNOWN) c = static_cast<int8_t>(read(cx, y));
    return c;
  };
  auto offer = [&](int32_t x, int32_t y, int32_t parent) {
    const int32_t extra = cost(x, y);
    if (extra < 0) return;
    plan.nodes.push_back({x, y, parent, plan.nodes[parent].depth + 1 + extra});
    plan.push(static_cast<int32_t>(plan.nodes.size()) - 1);
  };
  // The node right after the start on the way to node i.
  auto firstStepOf = [&](int32_t i) {
    while (plan.nodes[i].parent >= 0 && plan.nodes[plan.nodes[i].parent].parent >= 0) i = plan.nodes[i].parent;
    return rt::make<Node>(plan.nodes[i].x, plan.nodes[i].y, rt::make<Node>(tx, ty));
  };
  plan.nodes.push_back({tx, ty, -1, 0});
  plan.push(0);
  int32_t first = -1;
  while (!plan.heap.empty()) {
    const int32_t i = plan.pop();
    const Plan::N n = plan.nodes[i];
    if (!plan.visit(area->foldX(n.x), n.y)) continue;
    if (n.depth > MAX_DEPTH) break;
    if (first < 0 && area->foldX(n.x) != ctx) {
      first = i;
      if (!hunt) break;
    }
    const int32_t ax = area->foldX(n.x + dir);
    if (plan.mayBlock(ax, n.y)) {
      rt::Ref<world::Object> o = enemy->getBlocking(ax, n.y);
      if (o && canAttack(o)) {
        if (n.depth > 0)
          out.step = firstStepOf(i);
        else
          out.blocker = o;
        return out;
      }
    }
    offer(n.x + dir, n.y, i);
    const int32_t v = rt::Math::random() < 0.5 ? 1 : -1;
    offer(n.x, n.y + v, i);
    offer(n.x, n.y - v, i);
  }
  if (first >= 0) out.step = firstStepOf(first);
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
  const int32_t cx = area->foldX(x);
  if (enemy->getBlocking(cx, y)) return false;
  const int32_t front = area->getTileId(cx, y, 0);
  if (front < 0) {
    __playWalk();
    __setTile(x, y, getShownLength() / (16.0 * speed));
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
      if (crack->getShownLength() - 0.001 > crack->frame) return;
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
