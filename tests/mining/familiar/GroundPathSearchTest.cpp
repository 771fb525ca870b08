// The walking familiar's route planner on small character grids: '#' blocks,
// 'P' is the player's tile, 'S' the familiar's, anything else is open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/familiar/GroundPathSearch.hpp"
#include "orvex/common/Heap.hpp"
#include "orvex/common/Node.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::familiar::GroundPathSearch;
using Result = GroundPathSearch::Result;

struct Grid {
  std::vector<std::string> rows;
  int loop = 0;
  int asked = 0;
  std::vector<std::pair<int, int>> askedCells{};

  int width() const { return static_cast<int>(rows[0].size()); }
  std::pair<int, int> find(char c) const {
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] == c) return {static_cast<int>(x), static_cast<int>(y)};
    return {-1, -1};
  }
  bool blocked(int x, int y) {
    ++asked;
    askedCells.emplace_back(x, y);
    if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 || x >= width()) return true;
    return rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
  }
  Result run(GroundPathSearch& s) {
    auto [sx, sy] = find('S');
    auto [tx, ty] = find('P');
    return s.run(sx, sy, tx, ty, loop, [&](int x, int y) { return blocked(x, y); });
  }
};

TEST(GroundPathSearch, RoundsAWallAndEndsNextToThePlayer) {
  Grid g{{"........",
          ".S.#.P..",
          "...#....",
          "........"}};
  GroundPathSearch s;
  ASSERT_EQ(g.run(s), Result::Found);
  auto cells = s.routeCells();
  // Shortest way over the wall: 6 moves from S to P, so 5 nodes to walk.
  ASSERT_EQ(cells.size(), 5u);
  // The route is connected, avoids the wall and ends next to the player.
  int px = 1, py = 1;
  for (auto c : cells) {
    EXPECT_EQ(std::abs(c.x - px) + std::abs(c.y - py), 1);
    EXPECT_NE(g.rows[static_cast<size_t>(c.y)][static_cast<size_t>(c.x)], '#');
    px = c.x, py = c.y;
  }
  EXPECT_EQ(std::abs(px - 5) + std::abs(py - 1), 1);
  auto node = s.routeNodes();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->depth, 4);
  EXPECT_EQ(node->x, cells[0].x);
  int n = 0;
  for (auto p = node; p; p = p->parent) ++n;
  EXPECT_EQ(n, 5);
}

TEST(GroundPathSearch, SameCellAndNeighbourNeedNoRoute) {
  GroundPathSearch s;
  Grid same{{"....", "...."}};
  EXPECT_EQ(s.run(1, 1, 1, 1, 0, [&](int x, int y) { return same.blocked(x, y); }), Result::Same);
  EXPECT_EQ(same.asked, 0);
  Grid next{{".SP."}};
  EXPECT_EQ(next.run(s), Result::Adjacent);
  EXPECT_FALSE(s.routeNodes());
}

TEST(GroundPathSearch, GivesUpPastDepthFiftyEvenWhenARouteExists) {
  // 51 moves from the player's tile: found; 52: not found.
  for (int gap : {51, 52}) {
    Grid g{{std::string(60, '.')}};
    g.rows[0][0] = 'P';
    g.rows[0][static_cast<size_t>(gap)] = 'S';
    GroundPathSearch s;
    EXPECT_EQ(g.run(s), gap == 51 ? Result::Found : Result::None) << gap;
    if (gap == 51) {
      EXPECT_EQ(s.routeCells().size(), 50u);
    }
  }
}

TEST(GroundPathSearch, CrossesTheSeamTheShortWay) {
  // Loop width 20: S at column 1, P at column 18: 3 moves across the seam.
  Grid g{{std::string(20, '.')}, 20};
  g.rows[0][1] = 'S';
  g.rows[0][18] = 'P';
  GroundPathSearch s;
  ASSERT_EQ(g.run(s), Result::Found);
  auto cells = s.routeCells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].x, 0);
  EXPECT_EQ(cells[1].x, 19);
  // Nothing far off on the long way round was ever asked.
  for (auto [x, y] : g.askedCells) EXPECT_TRUE(x <= 3 || x >= 16) << x;
}

TEST(GroundPathSearch, NeverOffersThePlayerTileAndAsksEachCellOnce) {
  Grid g{{"......",
          ".#P#..",
          ".#.#S.",
          "......"}};
  g.rows[1][2] = 'P';
  GroundPathSearch s;
  g.run(s);
  for (size_t i = 0; i < g.askedCells.size(); ++i) {
    EXPECT_NE(g.askedCells[i], std::make_pair(2, 1));
    for (size_t j = i + 1; j < g.askedCells.size(); ++j) EXPECT_NE(g.askedCells[i], g.askedCells[j]);
  }
}

TEST(GroundPathSearch, WalledInFindsNothing) {
  Grid g{{"#####", "#.P.#", "#####", "..S.."}};
  GroundPathSearch s;
  EXPECT_EQ(g.run(s), Result::None);
}

// The planner takes nodes in the order a `common.Heap` ordered by the same
// estimate gives them, ties among equal estimates included: both pick the
// same route on an open field where many routes are equally short.
TEST(GroundPathSearch, EqualEstimatesComeOutAsTheHeapGivesThem) {
  using orvex::common::Heap;
  using orvex::common::Node;
  const int sx = 2, sy = 7, tx = 9, ty = 1;
  auto less = rt::nativeFunction([&](rt::Args a) -> rt::Dynamic {
    auto* p = Node::nodeOf(a[0]);
    auto* q = Node::nodeOf(a[1]);
    return GroundPathSearch::estimate(p->depth, p->x, p->y, sx, sy, 0) <
           GroundPathSearch::estimate(q->depth, q->x, q->y, sx, sy, 0);
  });
  auto heap = rt::make<Heap>(rt::Dynamic(less));
  std::vector<bool> seen(16 * 16, false);
  auto offer = [&](int x, int y, const rt::Ref<Node>& parent) {
    if (x < 0 || y < 0 || x >= 16 || y >= 16 || seen[static_cast<size_t>(y * 16 + x)]) return;
    seen[static_cast<size_t>(y * 16 + x)] = true;
    heap->insert(rt::Dynamic(rt::make<Node>(x, y, parent)));
  };
  seen[static_cast<size_t>(ty * 16 + tx)] = true;
  offer(tx + 1, ty, nullptr);
  offer(tx - 1, ty, nullptr);
  offer(tx, ty + 1, nullptr);
  offer(tx, ty - 1, nullptr);
  rt::Ref<Node> found;
  while (heap->array->length() > 0) {
    auto n = heap->remove().as<Node>();
    if (n->x == sx && n->y == sy) {
      found = n->parent;
      break;
    }
    offer(n->x + 1, n->y, n);
    offer(n->x - 1, n->y, n);
    offer(n->x, n->y + 1, n);
    offer(n->x, n->y - 1, n);
  }
  ASSERT_TRUE(found);
  GroundPathSearch s;
  ASSERT_EQ(s.run(sx, sy, tx, ty, 0,
                  [](int x, int y) { return x < 0 || y < 0 || x >= 16 || y >= 16; }),
            Result::Found);
  auto mine = s.routeNodes();
  for (; found && mine; found = found->parent, mine = mine->parent) {
    EXPECT_EQ(found->x, mine->x);
    EXPECT_EQ(found->y, mine->y);
  }
  EXPECT_FALSE(found);
  EXPECT_FALSE(mine);
}

TEST(GroundPathSearch, KeysAndWrap) {
  EXPECT_EQ(GroundPathSearch::cellKey(0, 0), 0x20004000);
  EXPECT_EQ(GroundPathSearch::cellKey(3, 2), 2 * 32768 + 3 + 0x20004000);
  EXPECT_EQ(GroundPathSearch::wrap(-1, 10), 9);
  EXPECT_EQ(GroundPathSearch::wrap(10, 10), 0);
  EXPECT_EQ(GroundPathSearch::wrap(-1, 0), -1);
  // Across the seam the estimate takes the shorter way.
  EXPECT_EQ(GroundPathSearch::estimate(0, 0, 0, 9, 0, 10), 1);
  EXPECT_EQ(GroundPathSearch::estimate(2, 0, 3, 5, 0, 10), 2 + 3 + 5);
}

}  // namespace
