// AABBTree tests: fat boxes, least-perimeter insertion, updates that keep
// their id and stretch along the motion, the four hit behaviours, a random
// run checked against a brute-force scan, and filters that change the tree
// while it is walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "orvex/pack/AABBTree.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

using orvex::pack::AABBTree;
using orvex::pack::HitBehavior;

namespace {

struct Tag : rt::Object {
  explicit Tag(int v) : value(v) {}
  int value;
};

void expectBox(const rt::Ref<platform::geom::Rectangle>& r, double x, double y, double w, double h) {
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, x);
  EXPECT_EQ(r->y, y);
  EXPECT_EQ(r->width, w);
  EXPECT_EQ(r->height, h);
}

std::vector<int32_t> candidates(const AABBTree& t, double x, double y, double w, double h, bool strict = false) {
  std::vector<int32_t> ids;
  t.forEachCandidate(x, y, w, h, strict, [&](rt::Object*, int32_t id) {
    ids.push_back(id);
    return false;
  });
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(AABBTree, LeavesAreStoredFat) {
  auto t = rt::make<AABBTree>();
  int32_t id = t->insertLeaf(rt::make<Tag>(1), 0, 0, 16, 16);
  expectBox(t->getFatAABB(id), -10, -10, 36, 36);
  // Touching the fat box counts unless the query is strict.
  EXPECT_EQ(candidates(*t, 26, 0, 5, 5), std::vector<int32_t>{id});
  EXPECT_TRUE(candidates(*t, 26, 0, 5, 5, true).empty());
  EXPECT_TRUE(candidates(*t, 26.5, 0, 5, 5).empty());
}

TEST(AABBTree, InsertionGrowsThePerimeterLeast) {
  // Margin 0 keeps the arithmetic plain. C beside A costs 80 + 2040; beside
  // B 2000 + 2040; above the root 2040 + 2040.
  auto t = rt::make<AABBTree>(0.0);
  t->insertLeaf(rt::make<Tag>(1), 0, 0, 10, 10);
  t->insertLeaf(rt::make<Tag>(2), 1000, 0, 10, 10);
  t->insertLeaf(rt::make<Tag>(3), 20, 0, 10, 10);
  EXPECT_EQ(t->get_perimeter(), 2120);
  EXPECT_TRUE(t->validate());
}

TEST(AABBTree, SortedInsertionsStayBalanced) {
  auto t = rt::make<AABBTree>();
  for (int i = 0; i < 1024; ++i) t->insertLeaf(rt::make<Tag>(i), i * 20.0, 0, 16, 16);
  EXPECT_TRUE(t->validate());
  EXPECT_LE(t->get_height(), 14);  // log2(1024) = 10; a chain would be 1023
}

TEST(AABBTree, UpdateKeepsTheIdAndStretchesAlongTheMotion) {
  auto t = rt::make<AABBTree>();
  t->insertLeaf(rt::make<Tag>(0), 500, 500, 16, 16);  // so the leaf is not the root
  int32_t id = t->insertLeaf(rt::make<Tag>(1), 0, 0, 16, 16);

  EXPECT_FALSE(t->updateLeaf(id, 8, -8, 16, 16, 8, -8));  // still inside -10..26
  expectBox(t->getFatAABB(id), -10, -10, 36, 36);

  // 15..31 leaves the fat box: re-inserted, stretched by 2 * 3 to the right.
  EXPECT_TRUE(t->updateLeaf(id, 15, 0, 16, 16, 3, 0));
  EXPECT_TRUE(t->isLeaf(id));
  expectBox(t->getFatAABB(id), 5, -10, 16 + 6 + 20, 36);

  // Moving up and left stretches toward smaller coordinates.
  EXPECT_TRUE(t->updateLeaf(id, -40, -40, 16, 16, -4, -5));
  expectBox(t->getFatAABB(id), -40 - 8 - 10, -40 - 10 - 10, 16 + 8 + 20, 16 + 10 + 20);

  // No hint: only the margin.
  EXPECT_TRUE(t->updateLeaf(id, 300, 300, 16, 16));
  expectBox(t->getFatAABB(id), 290, 290, 36, 36);
  EXPECT_EQ(static_cast<Tag*>(t->datum(id))->value, 1);
  EXPECT_TRUE(t->validate());
}

TEST(AABBTree, HitBehaviours) {
  auto t = rt::make<AABBTree>();
  for (int i = 0; i < 5; ++i) t->insertLeaf(rt::make<Tag>(i), 0, 0, 16, 16);
  auto run = [&](HitBehavior first, HitBehavior rest) {
    auto results = rt::make<rt::Array<rt::Ref<Tag>>>();
    int calls = 0;
    t->query(0, 0, 16, 16, false, results.get(), [&](rt::Object*, int32_t) { return calls++ == 0 ? first : rest; });
    return std::make_pair(calls, results->length());
  };
  EXPECT_EQ(run(HitBehavior::INCLUDE, HitBehavior::INCLUDE), std::make_pair(5, 5));
  EXPECT_EQ(run(HitBehavior::INCLUDE_AND_STOP, HitBehavior::INCLUDE), std::make_pair(1, 1));
  EXPECT_EQ(run(HitBehavior::STOP, HitBehavior::INCLUDE), std::make_pair(1, 0));
  EXPECT_EQ(run(HitBehavior::SKIP, HitBehavior::SKIP), std::make_pair(5, 0));
  EXPECT_EQ(run(HitBehavior::SKIP, HitBehavior::INCLUDE_AND_STOP), std::make_pair(2, 1));
}

TEST(AABBTree, RandomRunMatchesABruteForceScan) {
  std::mt19937 rng(1234);
  auto coord = [&](int range) { return static_cast<double>(static_cast<int>(rng() % range)); };
  auto t = rt::make<AABBTree>();
  std::vector<int32_t> live;
  for (int step = 0; step < 4000; ++step) {
    int op = static_cast<int>(rng() % 10);
    if (op < 4 || live.empty()) {
      live.push_back(t->insertLeaf(rt::make<Tag>(step), coord(2000), coord(500), 1 + coord(40), 1 + coord(40)));
    } else if (op < 6) {
      size_t k = rng() % live.size();
      t->removeLeaf(live[k]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      int32_t id = live[rng() % live.size()];
      auto b = t->getFatAABB(id);
      double dx = coord(41) - 20, dy = coord(41) - 20;
      EXPECT_FALSE(t->updateLeaf(id, b->x + 10, b->y + 10, 1, 1));  // inside: nothing changes
      t->updateLeaf(id, b->x + 10 + dx, b->y + 10 + dy, 1 + coord(30), 1 + coord(30), dx, dy);
      EXPECT_TRUE(t->isLeaf(id));
    }
    if (step % 200 == 0) {
      ASSERT_TRUE(t->validate()) << "step " << step;
      for (int q = 0; q < 20; ++q) {
        double x = coord(2000), y = coord(500), w = coord(100), h = coord(100);
        std::vector<int32_t> expected;
        for (int32_t id : live) {
          auto b = t->getFatAABB(id);
          if (b->x <= x + w && x <= b->x + b->width && b->y <= y + h && y <= b->y + b->height) expected.push_back(id);
        }
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(candidates(*t, x, y, w, h), expected) << "step " << step;
      }
    }
  }
  EXPECT_EQ(t->get_leafCount(), static_cast<int32_t>(live.size()));
}

// The order a query offers leaves in is the tree's shape, and callers that
// stop at the first match depend on it: the same inserts, moves and removals
// must build the same tree. The fingerprints below are the depth-first
// order of every leaf after each run (with the height and the perimeter);
// a change to insertion or balancing that alters any tree changes them.
uint64_t shapeFingerprint(const AABBTree& t) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  t.forEachCandidate(-1e9, -1e9, 2e9, 2e9, false, [&](rt::Object*, int32_t id) {
    mix(static_cast<uint64_t>(id));
    return false;
  });
  mix(static_cast<uint64_t>(t.get_height()));
  mix(static_cast<uint64_t>(t.get_perimeter()));
  return h;
}

TEST(AABBTree, TheSameOperationsBuildTheSameTree) {
  // A base along the surface: cells alternating either side of a start,
  // each a cell further out, some cells holding two objects.
  {
    auto t = rt::make<AABBTree>();
    for (int i = 0; i < 3000; ++i) {
      const double x = (((i % 2) ? 1 : -1) * (12 + i / 2)) * 16.0;
      t->insertLeaf(rt::make<Tag>(i), x, 160, 16, i % 3 == 0 ? 32 : 16);
      if (i % 7 == 0) t->insertLeaf(rt::make<Tag>(-i), x, 160, 16, 16);
    }
    ASSERT_TRUE(t->validate());
    EXPECT_EQ(shapeFingerprint(*t), 17951777950169218769ull);
  }
  // Random boxes, fractional positions, moves and removals.
  {
    std::mt19937 rng(99);
    auto t = rt::make<AABBTree>();
    std::vector<int32_t> live;
    for (int step = 0; step < 6000; ++step) {
      const int op = static_cast<int>(rng() % 10);
      if (op < 5 || live.empty()) {
        live.push_back(t->insertLeaf(rt::make<Tag>(step), (rng() % 40000) / 7.0, (rng() % 3000) / 3.0,
                                     1 + rng() % 48, 1 + rng() % 48));
      } else if (op < 7) {
        const size_t k = rng() % live.size();
        t->removeLeaf(live[k]);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
      } else {
        const int32_t id = live[rng() % live.size()];
        auto b = t->getFatAABB(id);
        const double dx = static_cast<double>(rng() % 81) - 40, dy = static_cast<double>(rng() % 81) - 40;
        t->updateLeaf(id, b->x + 10 + dx, b->y + 10 + dy, 1 + rng() % 30, 1 + rng() % 30, dx, dy);
      }
    }
    ASSERT_TRUE(t->validate());
    EXPECT_EQ(shapeFingerprint(*t), 9467019805561473107ull);
  }
}

TEST(AABBTree, FiltersMayChangeTheTreeWhileItIsWalked) {
  int64_t before = rt::Object::liveCount();
  {
    auto t = rt::make<AABBTree>();
    std::vector<int32_t> ids;
    for (int i = 0; i < 200; ++i) ids.push_back(t->insertLeaf(rt::make<Tag>(i), (i % 20) * 8.0, (i / 20) * 8.0, 8, 8));
    int seen = 0;
    t->forEachCandidate(0, 0, 200, 200, false, [&](rt::Object*, int32_t id) {
      ++seen;
      t->removeLeaf(id);  // frees the leaf and its parent
      if (seen % 3 == 0) t->insertLeaf(rt::make<Tag>(-1), 1000, 1000, 4, 4);  // may grow the pool
      return false;
    });
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(t->validate());
    for (int32_t id : ids)
      if (t->isLeaf(id) && static_cast<Tag*>(t->datum(id))->value >= 0) t->removeLeaf(id);
    EXPECT_TRUE(t->validate());
  }
  EXPECT_EQ(rt::Object::liveCount(), before);  // every datum released
}

TEST(AABBTree, BadIdsAndScriptFace) {
  auto t = rt::make<AABBTree>(10.0, &platform::geom::Rectangle::__staticClass());
  EXPECT_THROW(t->removeLeaf(0), rt::Throw);
  EXPECT_THROW(t->updateLeaf(-1, 0, 0, 1, 1), rt::Throw);

  rt::Dynamic tree(t);
  auto item = rt::make<platform::geom::Rectangle>(0, 0, 16, 16);
  int32_t id = rt::Reflect::callField(tree, "insertLeaf", {rt::Dynamic(item), 0, 0, 16, 16}).toInt();
  EXPECT_TRUE(t->isLeaf(id));
  try {
    rt::Reflect::callField(tree, "insertLeaf", {rt::Dynamic(rt::make<Tag>(1)), 0, 0, 1, 1});
    ADD_FAILURE() << "a datum of the wrong class was accepted";
  } catch (const rt::Throw& e) {
    EXPECT_EQ(e.value().toString(), rt::String("Invalid Cast"));
  }
  rt::Dynamic include = rt::Reflect::field(rt::Dynamic(AABBTree::__staticClass().value()), "INCLUDE");
  rt::Dynamic filter(rt::nativeFunction([include](rt::Args) { return include; }));
  rt::Dynamic found = rt::Reflect::callField(tree, "query", {0, 0, 1, 1, false, rt::Dynamic(), filter});
  EXPECT_EQ(found.toString(), rt::String("[(x=0, y=0, width=16, height=16)]"));
}

// A datum that holds its tree (an area's objects point back at it) makes a
// cycle through the tree's leaves; once nothing else holds either, the cycle
// collector frees both, and a datum held from outside keeps both alive.
TEST(AABBTreeTest, CyclesThroughLeavesAreCollected) {
  for (const bool heldOutside : {false, true}) {
    SCOPED_TRACE(heldOutside ? "held outside" : "not held");
    auto t = rt::make<AABBTree>();
    auto datum = rt::make<rt::Anon>();
    datum->set(rt::Atom("tree"), rt::Dynamic(t));
    t->insertLeaf(datum, 0, 0, 16, 16);
    rt::WeakRef<rt::Object> tree = rt::Ref<rt::Object>(t), leaf = rt::Ref<rt::Object>(datum);
    t = nullptr;
    if (!heldOutside) datum = nullptr;
    rt::collectCycles();
    EXPECT_EQ(static_cast<bool>(tree.lock()), heldOutside);
    EXPECT_EQ(static_cast<bool>(leaf.lock()), heldOutside);
  }
}

}  // namespace
