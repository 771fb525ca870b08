#pragma once
// The walking familiar's route planner: a backwards A* over the tile grid
// from the player's tile toward the familiar's own, in a looping area across
// the seam. Ground's `pathfind` runs it with its own blocking rule; scripts
// reach the same search step by step through Ground's reflected `insertNode`
// and `toPos` over a `common.Heap`.
//
// The open list is a typed min-heap of indices into a node pool that the
// planner keeps between searches; it orders exactly as `Heap` does with
// `toPos` (the same sifting, so nodes of equal estimate come out in the
// order the reflected search would take them). Cells already offered are
// kept in a bitmap window around the player's tile (an exact set of cell
// keys for the rare cell outside it). Only the chain that is found becomes
// `common.Node` objects.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "orvex/common/HeapOf.hpp"
#include "orvex/common/Node.hpp"

namespace mining::familiar {

class GroundPathSearch {
 public:
  // The deepest node a search takes before giving up: the familiar may be
  // at most kMaxDepth + 1 moves from the player's tile.
  static constexpr int32_t kMaxDepth = 50;

  enum class Result {
    Same,      // the familiar stands in the player's tile: no route needed
    Adjacent,  // the familiar stands next to the player: the route is empty
    Found,     // `route` leads from the familiar's next tile to the player
    None,      // no route within the depth limit
  };

  // The visited-set key of cell (x, y) (x already wrapped).
  static int32_t cellKey(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(y) * 32768u + static_cast<uint32_t>(x) + 0x20004000u);
  }
  // The column wrapped once into 0 .. loop - 1 (unchanged when loop <= 0).
  static int32_t wrap(int32_t x, int32_t loop) {
    if (loop > 0) {
      if (x < 0) return x + loop;
      if (x >= loop) return x - loop;
    }
    return x;
  }
  // The search estimate of a node of `depth` at (x, y) toward (tx, ty).
  static int32_t estimate(int32_t depth, int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t loop) {
    int32_t dx = std::abs(x - tx);
    if (loop > 0 && dx > loop / 2) dx = std::abs(dx - loop);
    return depth + std::abs(y - ty) + dx;
  }

  // Plans from the player's tile (tx, ty) to the familiar's tile (sx, sy)
  // in an area of loop width `loop` (0: no wrap). `blocked(x, y)` tells
  // whether the familiar is blocked with its bottom row at y and its left
  // column at x; it is asked at most once per cell.
  template <class Blocked>
  Result run(int32_t sx, int32_t sy, int32_t tx, int32_t ty, int32_t loop, Blocked&& blocked) {
    route_.clear();
    if (sx == tx && sy == ty) return Result::Same;
    pool_.clear();
    open_.clear();
    std::memset(window_, 0, sizeof window_);
    overflow_.clear();
    tx_ = tx;
    ty_ = ty;
    sx_ = sx;
    sy_ = sy;
    loop_ = loop;
    mark(tx, ty);
    auto offer = [&](int32_t x, int32_t y, int32_t parent) {
      x = wrap(x, loop);
      if (!mark(x, y)) return;
      if (blocked(x, y)) return;
      const int32_t depth = parent < 0 ? 0 : pool_[static_cast<size_t>(parent)].depth + 1;
      const int32_t index = static_cast<int32_t>(pool_.size());
      pool_.push_back(PoolNode{x, y, parent, depth, estimate(depth, x, y, sx, sy, loop)});
      orvex::common::detail::heapInsert(open_, index, Less{pool_});
    };
    offer(tx + 1, ty, -1);
    offer(tx - 1, ty, -1);
    offer(tx, ty + 1, -1);
    offer(tx, ty - 1, -1);
    while (!open_.empty()) {
      const int32_t i = orvex::common::detail::heapRemove(open_, Less{pool_});
      const PoolNode n = pool_[static_cast<size_t>(i)];
      if (n.depth > kMaxDepth) return Result::None;
      if (n.x == sx && n.y == sy) {
        for (int32_t p = n.parent; p >= 0; p = pool_[static_cast<size_t>(p)].parent)
          route_.push_back(pool_[static_cast<size_t>(p)]);
        return route_.empty() ? Result::Adjacent : Result::Found;
      }
      offer(n.x + 1, n.y, i);
      offer(n.x - 1, n.y, i);
      offer(n.x, n.y + 1, i);
      offer(n.x, n.y - 1, i);
    }
    return Result::None;
  }

  // After Found: the route as nodes, the first the familiar's next tile,
  // each `parent` the one after it, the last next to the player (depth 0).
  rt::Ref<orvex::common::Node> routeNodes() const {
    rt::Ref<orvex::common::Node> next;
    for (auto it = route_.rbegin(); it != route_.rend(); ++it)
      next = rt::make<orvex::common::Node>(it->x, it->y, next);
    return next;
  }
  // After Found: the route's cells, first the familiar's next tile.
  struct Cell {
    int32_t x;
    int32_t y;
  };
  std::vector<Cell> routeCells() const {
    std::vector<Cell> out;
    out.reserve(route_.size());
    for (const PoolNode& n : route_) out.push_back(Cell{n.x, n.y});
    return out;
  }
  // How many nodes the last search put into its open list.
  size_t nodesMade() const { return pool_.size(); }

 private:
  struct PoolNode {
    int32_t x;
    int32_t y;
    int32_t parent;
    int32_t depth;
    int32_t f;
  };
  struct Less {
    const std::vector<PoolNode>& pool;
    bool operator()(int32_t a, int32_t b) const {
      return pool[static_cast<size_t>(a)].f < pool[static_cast<size_t>(b)].f;
    }
  };
  static constexpr int32_t kWindow = 256;  // cells per side of the bitmap window
  static constexpr int32_t kHalf = kWindow / 2;

  // Records the cell as offered; false when it was already.
  bool mark(int32_t x, int32_t y) {
    const int32_t dx = x - tx_ + kHalf, dy = y - ty_ + kHalf;
    if (dx >= 0 && dx < kWindow && dy >= 0 && dy < kWindow) {
      const uint32_t bit = static_cast<uint32_t>(dy * kWindow + dx);
      uint64_t& word = window_[bit >> 6];
      const uint64_t m = uint64_t{1} << (bit & 63);
      if (word & m) return false;
      word |= m;
      return true;
    }
    return overflow_.insert(cellKey(x, y)).second;
  }

  std::vector<PoolNode> pool_;
  std::vector<int32_t> open_;
  std::vector<PoolNode> route_;
  uint64_t window_[kWindow * kWindow / 64] = {};
  std::unordered_set<int32_t> overflow_;
  int32_t tx_ = 0, ty_ = 0, sx_ = 0, sy_ = 0, loop_ = 0;
};

}  // namespace mining::familiar
