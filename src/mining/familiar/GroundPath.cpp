// The walking familiar's routes: the backwards search from the player's
// tile to the familiar's (on GroundPathSearch, or step by step over a
// `common.Heap` through `insertNode` and `toPos`), the blocking rule of a
// familiar-sized box, and the walk along a route in pixel quanta.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mining/Player.hpp"
#include "mining/familiar/Ground.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::familiar {

namespace {

using orvex::common::Node;
constexpr int32_t kGroundPathTile = 16;

// Rounds to the nearest column or row instead of cutting off: 39 pixels give 2, 40 give 3.
int32_t tileOf(double pixels) { return static_cast<int32_t>(std::floor(pixels / kGroundPathTile + 0.5)); }

}  // namespace

// Shifts by one loop at most: in a loop of 100, -1 becomes 99 but -101 becomes -1.
int32_t Ground::adjustX(int32_t x) { return GroundPathSearch::wrap(x, loopWidth()); }

// The comparison is strict, so nodes with equal estimates order neither way. A node of depth 2
// that lies 3 columns and 1 row from the target counts as 6.
bool Ground::toPos(int32_t tx, int32_t ty, int32_t loop, const rt::Ref<Node>& a, const rt::Ref<Node>& b) {
  if (!a || !b) rt::throwNullReference();
  return GroundPathSearch::estimate(a->depth, a->x, a->y, tx, ty, loop) <
         GroundPathSearch::estimate(b->depth, b->x, b->y, tx, ty, loop);
}

// Sizes are rounded up to whole tiles: a 20 by 24 box at (x, 5) covers columns x and x + 1 in rows
// 4 and 5. Every cell must be free of a blocking tile, but only the bottom row must also be
// enterable.
bool Ground::_tileBlocking(int32_t x, int32_t y) {
  const int32_t w = static_cast<int32_t>(std::ceil(_width / 16.0));
  const int32_t h = static_cast<int32_t>(std::ceil(_height / 16.0));
  for (int32_t i = y - h + 1; i <= y; ++i)
    for (int32_t j = x; j < x + w; ++j) {
      if (getTileBlockId(j, i) != -1) return true;
      if (i == y && !canEnterTile(j, i)) return true;
    }
  return false;
}

void Ground::insertNode(const rt::Ref<orvex::common::Heap>& heap, int32_t x, int32_t y, const rt::Ref<Node>& parent,
                        const rt::Ref<rt::IntMap<bool>>& visited) {
  if (!heap || !visited) rt::throwNullReference();
  x = adjustX(x);
  const int32_t key = GroundPathSearch::cellKey(x, y);
  if (visited->exists(key)) return;
  // Marked before the blocking test, so a blocked cell is not tested again when another neighbour
  // offers it. The key needs the wrapped column, or one cell could be visited under two keys.
  visited->set(key, true);
  if (!_tileBlocking(x, y)) heap->insert(rt::Dynamic(rt::make<Node>(x, y, parent)));
}

// Searching from the player back to the familiar makes each parent link point toward the player,
// so the chain can be walked as it stands. Same and None leave `path` untouched; callers that want
// the old route gone clear it beforehand.
bool Ground::pathfind() {
  rt::Ref<world::Object> obj = playerObject();
  if (!obj || !getArea()) return false;
  rt::Ref<platform::geom::Rectangle> r = getRectangle();
  const int32_t sx = adjustX(tileOf(r->x));
  const int32_t sy = static_cast<int32_t>(std::floor((r->y + r->height - 1) / kGroundPathTile));
  const int32_t tx = tileOf(obj->xPos), ty = tileOf(obj->yTile);
  const int32_t loopW = loopWidth();
  rt::Ref<Ground> hold(this);
  const GroundPathSearch::Result res =
      search_.run(sx, sy, tx, ty, loopW, [this](int32_t x, int32_t y) { return _tileBlocking(x, y); });
  switch (res) {
    case GroundPathSearch::Result::Same:
      return false;
    case GroundPathSearch::Result::None:
      return false;
    case GroundPathSearch::Result::Adjacent:
      path = nullptr;
      return false;
    case GroundPathSearch::Result::Found:
      break;
  }
  // Found implies at least one cell, so `path` is not null here.
  path = search_.routeNodes();
  lightTile(path->x, path->y);
  // Stays false until followPath is given pixels to walk; advanceFrame uses it to tell a route
  // under way from a new one when a target is near.
  startPath = false;
  loopWalk(rt::Dynamic());
  return true;
}

int32_t Ground::getDist(int32_t left, double dt) {
  if (left > 0) return left;
  // Speed grows with the route still ahead: depth 12 gives 3 pixels per unit of dt, depth 4 or
  // less gives 1.
  const double speed = path ? std::max(1.0, path->depth * 0.25) : 1.5;
  const double v = speed * dt;
  const double whole = std::floor(v);
  int32_t n = static_cast<int32_t>(whole);
  // The fraction is carried over, so at speed 1.5 and dt 1 the steps alternate between 1 and 2
  // pixels.
  partial += v - whole;
  if (partial >= 1) {
    n += 1;
    partial -= 1;
  }
  return n;
}

// Spends n pixels on the horizontal distance first and the rest on the vertical. With n 5, dx 3
// and dy 4, x arrives, y moves 2, and the node stays current for the next call.
int32_t Ground::followPath(int32_t n, bool stopAtNode) {
  rt::Ref<Ground> hold(this);
  if (n > 0) {
    startPath = true;
    rt::Ref<world::Area> area = getArea();
    const double wrapW = loopWidth() * kGroundPathTile;
    while (path) {
      const int32_t tx = path->x * kGroundPathTile + _width / 2;
      // Same resting height as getSpawnY, including the structure's offset.
      int32_t ty = static_cast<int32_t>(std::floor((path->y + 1) * kGroundPathTile - _height * 0.5));
      if (area) {
        auto box = rt::make<platform::geom::Rectangle>(path->x * kGroundPathTile, path->y * kGroundPathTile,
                                                       kGroundPathTile, kGroundPathTile);
        if (rt::Ref<structure::Structure> s = area->getStructure(box))
          if (s->info) ty += s->info->playerY;
      }
      const int32_t cx = static_cast<int32_t>(std::floor(get_x() + 0.5));
      const int32_t cy = static_cast<int32_t>(std::floor(get_y() + 0.5));
      int32_t dx = tx - cx;
      // Takes the shorter way across the seam. In a loop 1600 pixels wide, going from 1590 to 10
      // gives dx -1580, which becomes 20 to the right.
      if (wrapW > 0) {
        if (dx > wrapW * 0.5)
          dx -= static_cast<int32_t>(wrapW);
        else if (dx < -wrapW * 0.5)
          dx += static_cast<int32_t>(wrapW);
      }
      bool doneX = true;
      if (dx != 0) {
        // A scale of -1 faces right, which is why the step below is subtracted after multiplying
        // by the scale.
        set_scaleX(dx > 0 ? -1 : 1);
        // Must be decided before n is reduced by the step.
        doneX = std::abs(dx) <= n;
        const int32_t step = std::min(std::abs(dx), n);
        n -= step;
        set_x(get_x() - get_scaleX() * step);
      }
      bool doneY = true;
      const int32_t dy = std::abs(ty - cy);
      if (dy != 0) {
        doneY = dy <= n;
        const int32_t step = std::min(dy, n);
        n -= step;
        set_y(get_y() + (ty > cy ? step : -step));
      }
      if (doneX && doneY) {
        path = path->parent;
        if (path) lightTile(path->x, path->y);
        // With stopAtNode the walk ends after one node, so advanceFrame can see that `path`
        // changed and check whether the route still ends beside the player.
        if (stopAtNode || !path) break;
      }
      if (n <= 0) break;
    }
  }
  // Also reached when n is 0 or less, so a call without a route still puts the familiar into idle.
  if (!path) play(getIdle(), false, playIdleFn_);
  return n;
}

}  // namespace mining::familiar
