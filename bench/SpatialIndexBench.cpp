// The spatial index under its game workload, side by side with Box2D's
// dynamic tree: 10,000 objects of 16 x 16 pixels moving in a 4,096 x 1,024
// pixel area; each iteration is one step: move every object, then 10,000
// one-tile queries and 1,000 rectangle queries (48 x 48 pixels).
//
// - BM_SpatialIndex_AABBObjectList: the index itself (moveObject,
//   __objectsInTile with the inBounds filter, getObjects).
// - BM_SpatialIndex_Box2D: the same objects, moves and queries on
//   b2DynamicTree, whose callbacks run the same object test (intersects) and
//   fill the same kind of result array; Box2D works in units of 100 pixels
//   so that its fixed fat margin (0.1) equals ours (10 pixels).
// - BM_Tree_*: the bare trees with plain box tests, no objects.
// The "hits" counter (objects found in the first step) must agree between the
// two sides of each pair.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Require.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "orvex/pack/AABBTree.hpp"
#include "orvex/pack/Boundable.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"

#ifdef CRAGMERE_HAVE_BOX2D
#include <box2d/b2_dynamic_tree.h>
#endif

namespace {

using orvex::pack::AABBObjectList;
using orvex::pack::AABBTree;
using orvex::pack::Boundable;
using orvex::pack::HitBehavior;
using platform::geom::Rectangle;

constexpr int kObjects = 10000;
// The area divides evenly into 16-pixel tiles, 256 columns by 64 rows, and the tile queries draw
// their numbers from that grid.
constexpr double kWidth = 4096, kHeight = 1024, kSize = 16;
constexpr int kTileQueries = 10000, kRectQueries = 1000;
constexpr double kRectSize = 48;

// One object type serves all the benchmarks: as a Boundable it can go into the index, and its
// plain bounds field lets the bare tree tests read the box directly.
class Mover : public Boundable {
 public:
  Mover(double x, double y, double vx, double vy) : bounds(rt::make<Rectangle>(x, y, kSize, kSize)), vx(vx), vy(vy) {}
  rt::Ref<Rectangle> getBounds() override { return bounds; }
  // The next position, bouncing off the edges of the area.
  void step(double& nx, double& ny) {
    // Only the velocity changes here. The new position goes back to the caller, who needs the old
    // one in bounds to work out the displacement. At x = 4079 with vx = 1.5 the right edge would
    // reach 4096.5, so vx becomes -1.5 and nx is 4077.5.
    nx = bounds->x + vx;
    ny = bounds->y + vy;
    if (nx < 0 || nx + kSize > kWidth) {
      vx = -vx;
      nx = bounds->x + vx;
    }
    if (ny < 0 || ny + kSize > kHeight) {
      vy = -vy;
      ny = bounds->y + vy;
    }
  }
  // getBounds hands out this same rectangle, not a copy, so a position written into it is seen
  // through every reference to it.
  rt::Ref<Rectangle> bounds;
  double vx, vy;
  // Stays -1 until CreateProxy gives the id that MoveProxy needs later.
  int32_t proxy = -1;  // Box2D's id
};

// The workload, built anew by each benchmark because stepping changes the movers. The tile and
// rectangle queries are drawn once and repeated in every iteration.
struct World {
  std::vector<rt::Ref<Mover>> movers;
  std::vector<std::pair<int32_t, int32_t>> tiles;
  std::vector<std::pair<double, double>> rects;
  World() {
    // The fixed seed gives each benchmark the same objects and queries. Without it the hit counts
    // of a pair could not be compared.
    std::mt19937 rng(20240601);
    std::uniform_real_distribution<double> px(0, kWidth - kSize), py(0, kHeight - kSize), v(-2, 2);
    for (int i = 0; i < kObjects; ++i) {
      double x = px(rng), y = py(rng);
      movers.push_back(rt::make<Mover>(x, y, v(rng), v(rng)));
    }
    // This distribution includes both ends, hence the minus one: 4096 / 16 gives columns 0 to 255,
    // and 1024 / 16 gives rows 0 to 63.
    std::uniform_int_distribution<int32_t> tx(0, static_cast<int32_t>(kWidth / kSize) - 1),
        ty(0, static_cast<int32_t>(kHeight / kSize) - 1);
    for (int i = 0; i < kTileQueries; ++i) tiles.emplace_back(tx(rng), ty(rng));
    // The corner stays 48 pixels short of the right and bottom edges, so the whole query rectangle
    // lies inside the area.
    std::uniform_real_distribution<double> rx(0, kWidth - kRectSize), ry(0, kHeight - kRectSize);
    for (int i = 0; i < kRectQueries; ++i) rects.emplace_back(rx(rng), ry(rng));
  }
};

void BM_SpatialIndex_AABBObjectList(benchmark::State& state) {
  World w;
  auto index = rt::make<AABBObjectList>();
  for (auto& m : w.movers) index->add(m);
  auto results = rt::make<AABBObjectList::ObjectArray>();
  auto query = rt::make<Rectangle>(0, 0, kRectSize, kRectSize);
  int64_t hits = 0, firstHits = -1;
  for (auto _ : state) {
    // Starting from zero makes hits the count of one step, not a running total over the
    // iterations.
    hits = 0;
    for (auto& m : w.movers) {
      double nx, ny;
      m->step(nx, ny);
      index->moveObject(m, nx, ny);  // before storing: the step is the hint
      m->bounds->x = nx;
      m->bounds->y = ny;
    }
    for (auto [tx, ty] : w.tiles) {
      // The array is shared by all tile queries and its length is added to hits, so leftovers from
      // the previous tile would be counted again.
      results->items().clear();
      index->__objectsInTile(tx, ty, 1, 1, results, [](Boundable& o, int32_t) {
        return AABBObjectList::inBounds(0, o);
      });
      hits += results->length();
    }
    for (auto [x, y] : w.rects) {
      query->setTo(x, y, kRectSize, kRectSize);
      index->getObjects(*query, [&](const rt::Ref<Boundable>&, const rt::Ref<Rectangle>&) {
        ++hits;
        return false;
      });
    }
    benchmark::DoNotOptimize(hits);
    // Only the first step is comparable between benchmarks: the objects move on afterwards, and
    // the number of iterations may differ. The -1 marks "not yet taken", so a first step with zero
    // hits is still recorded and then fails the check below.
    if (firstHits < 0) firstHits = hits;
  }
  state.counters["hits"] = static_cast<double>(firstHits);
  bench::require(state, firstHits > 0, "the queries found nothing");
  // Read after the last iteration, so this is the height the tree has after all the moves, not the
  // one it was built with.
  state.counters["height"] = index->objects->get_height();
}
BENCHMARK(BM_SpatialIndex_AABBObjectList)->Unit(benchmark::kMillisecond);

void BM_Tree_AABBTree(benchmark::State& state) {
  World w;
  auto tree = rt::make<AABBTree>();
  std::vector<int32_t> ids;
  // ids[i] is the leaf of movers[i]; the update loop relies on the two vectors keeping the same
  // order.
  for (auto& m : w.movers) ids.push_back(tree->insertLeaf(m, m->bounds->x, m->bounds->y, kSize, kSize));
  int64_t hits = 0, firstHits = -1;
  for (auto _ : state) {
    hits = 0;
    for (size_t i = 0; i < w.movers.size(); ++i) {
      Mover& m = *w.movers[i];
      double nx, ny;
      m.step(nx, ny);
      // The last two arguments are the displacement from the old position, so this call must come
      // before the new position is stored.
      tree->updateLeaf(ids[i], nx, ny, kSize, kSize, nx - m.bounds->x, ny - m.bounds->y);
      m.bounds->x = nx;
      m.bounds->y = ny;
    }
    auto test = [&](double x, double y, double s) {
      tree->forEachCandidate(x, y, s, s, false, [&](rt::Object* d, int32_t) {
        // The cast holds because every leaf in this tree was inserted with a Mover.
        const Rectangle& b = *static_cast<Mover*>(d)->bounds;
        // Candidates come from enlarged boxes, so the real box is tested here. The comparisons are
        // strict, so touching edges do not count: for the tile from 0 to 16, an object at x = 10
        // overlaps in x, while one at x = 16 does not.
        hits += b.x < x + s && x < b.x + kSize && b.y < y + s && y < b.y + kSize;
        return false;
      });
    };
    for (auto [tx, ty] : w.tiles) test(tx * kSize, ty * kSize, kSize);
    for (auto [x, y] : w.rects) test(x, y, kRectSize);
    benchmark::DoNotOptimize(hits);
    if (firstHits < 0) firstHits = hits;
  }
  state.counters["hits"] = static_cast<double>(firstHits);
  bench::require(state, firstHits > 0, "the queries found nothing");
  state.counters["height"] = tree->get_height();
}
BENCHMARK(BM_Tree_AABBTree)->Unit(benchmark::kMillisecond);

#ifdef CRAGMERE_HAVE_BOX2D

// Box2D works in units of 100 pixels: its fat margin of 0.1 is then 10 pixels.
constexpr float kUnit = 0.01f;

// The far corner is added up in double pixels before being narrowed to float: x = 100 with w = 16
// becomes 1.0 to 1.16.
b2AABB box2dBox(double x, double y, double w, double h) {
  b2AABB b;
  b.lowerBound.Set(static_cast<float>(x) * kUnit, static_cast<float>(y) * kUnit);
  b.upperBound.Set(static_cast<float>(x + w) * kUnit, static_cast<float>(y + h) * kUnit);
  return b;
}

// Adapts a plain callable to the callback object that b2DynamicTree::Query expects. Box2D passes
// only a proxy id, so the tree is kept here to look up the Mover stored as user data.
template <class F>
struct Box2DQuery {
  const b2DynamicTree* tree;
  F f;
  bool QueryCallback(int32 id) {
    f(static_cast<Mover*>(tree->GetUserData(id)));
    // Returning true keeps the query going; false would end it at the first candidate and lose the
    // remaining hits.
    return true;
  }
};
template <class F>
void box2dQuery(const b2DynamicTree& tree, const b2AABB& box, F f) {
  Box2DQuery<F> q{&tree, f};
  tree.Query(&q, box);
}

void BM_SpatialIndex_Box2D(benchmark::State& state) {
  World w;
  b2DynamicTree tree;
  // The tree stores a bare pointer and owns nothing; the references in w.movers keep the objects
  // alive while it is used.
  for (auto& m : w.movers) m->proxy = tree.CreateProxy(box2dBox(m->bounds->x, m->bounds->y, kSize, kSize), m.get());
  auto results = rt::make<AABBObjectList::ObjectArray>();
  auto tileRect = rt::make<Rectangle>(0, 0, kSize, kSize);
  auto query = rt::make<Rectangle>(0, 0, kRectSize, kRectSize);
  int64_t hits = 0, firstHits = -1;
  for (auto _ : state) {
    hits = 0;
    for (auto& m : w.movers) {
      double nx, ny;
      m->step(nx, ny);
      // Box2D uses the displacement to stretch the fat box along the motion. It is scaled like the
      // boxes, so a move of 1.5 pixels becomes 0.015, and it has to be taken before bounds is
      // overwritten.
      b2Vec2 d(static_cast<float>(nx - m->bounds->x) * kUnit, static_cast<float>(ny - m->bounds->y) * kUnit);
      tree.MoveProxy(m->proxy, box2dBox(nx, ny, kSize, kSize), d);
      m->bounds->x = nx;
      m->bounds->y = ny;
    }
    for (auto [tx, ty] : w.tiles) {
      results->items().clear();
      tileRect->setTo(tx * kSize, ty * kSize, kSize, kSize);
      box2dQuery(tree, box2dBox(tileRect->x, tileRect->y, kSize, kSize), [&](Mover* o) {
        // The exact test runs on pixel rectangles, not on the scaled float boxes, which only
        // select candidates.
        if (o->intersects(tileRect, 0)) results->push(rt::Ref<Boundable>(o));
      });
      hits += results->length();
    }
    for (auto [x, y] : w.rects) {
      query->setTo(x, y, kRectSize, kRectSize);
      box2dQuery(tree, box2dBox(x, y, kRectSize, kRectSize), [&](Mover* o) {
        if (o->intersects(query, 0)) ++hits;
      });
    }
    benchmark::DoNotOptimize(hits);
    if (firstHits < 0) firstHits = hits;
  }
  state.counters["hits"] = static_cast<double>(firstHits);
  bench::require(state, firstHits > 0, "the queries found nothing");
  state.counters["height"] = tree.GetHeight();
}
BENCHMARK(BM_SpatialIndex_Box2D)->Unit(benchmark::kMillisecond);

// Counterpart of BM_Tree_AABBTree: the box test is the same expression on the same pixel bounds,
// so the two hit counts can be compared directly.
void BM_Tree_Box2D(benchmark::State& state) {
  World w;
  b2DynamicTree tree;
  for (auto& m : w.movers) m->proxy = tree.CreateProxy(box2dBox(m->bounds->x, m->bounds->y, kSize, kSize), m.get());
  int64_t hits = 0, firstHits = -1;
  for (auto _ : state) {
    hits = 0;
    for (auto& m : w.movers) {
      double nx, ny;
      m->step(nx, ny);
      b2Vec2 d(static_cast<float>(nx - m->bounds->x) * kUnit, static_cast<float>(ny - m->bounds->y) * kUnit);
      tree.MoveProxy(m->proxy, box2dBox(nx, ny, kSize, kSize), d);
      m->bounds->x = nx;
      m->bounds->y = ny;
    }
    auto test = [&](double x, double y, double s) {
      box2dQuery(tree, box2dBox(x, y, s, s), [&](Mover* o) {
        const Rectangle& b = *o->bounds;
        hits += b.x < x + s && x < b.x + kSize && b.y < y + s && y < b.y + kSize;
      });
    };
    // Tile numbers are turned into pixels here, so tile 3 starts at 48; the rectangles below are
    // already in pixels.
    for (auto [tx, ty] : w.tiles) test(tx * kSize, ty * kSize, kSize);
    for (auto [x, y] : w.rects) test(x, y, kRectSize);
    benchmark::DoNotOptimize(hits);
    if (firstHits < 0) firstHits = hits;
  }
  state.counters["hits"] = static_cast<double>(firstHits);
  bench::require(state, firstHits > 0, "the queries found nothing");
  state.counters["height"] = tree.GetHeight();
}
BENCHMARK(BM_Tree_Box2D)->Unit(benchmark::kMillisecond);

#endif  // CRAGMERE_HAVE_BOX2D

}  // namespace
