// AABBObjectList tests: membership and its events, the overlap rules of
// Boundable, tile and rectangle queries with their edge cases (touching
// edges, minOverlap, tile callback cells, the wrapped pass), the move hint,
// callbacks that end the search or remove objects, nested queries that must
// not disturb the shared rectangle, and the script face.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "orvex/pack/AABBObjectList.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

using orvex::pack::AABBObjectList;
using orvex::pack::Boundable;
using orvex::pack::HitBehavior;
using platform::geom::Rectangle;

namespace {

class Thing : public Boundable {
 public:
  Thing(double x, double y, double w = 16, double h = 16) : bounds(rt::make<Rectangle>(x, y, w, h)) { ++alive; }
  ~Thing() override { --alive; }
  static inline int alive = 0;
  rt::Ref<Rectangle> getBounds() override { return bounds; }
  bool intersects(const rt::Ref<Rectangle>& r, double minOverlap) override {
    if (onIntersects) onIntersects();
    return Boundable::intersects(r, minOverlap);
  }
  rt::Ref<Rectangle> bounds;
  std::function<void()> onIntersects;
};

rt::Ref<Thing> thing(double x, double y, double w = 16, double h = 16) { return rt::make<Thing>(x, y, w, h); }

std::vector<Boundable*> inTile(AABBObjectList& list, int32_t x, int32_t y, int32_t w = 1, int32_t h = 1,
                               double minOverlap = 0) {
  std::vector<Boundable*> found;
  auto results = list.__objectsInTile(x, y, w, h, nullptr, [minOverlap](Boundable& o, int32_t) {
    return AABBObjectList::inBounds(minOverlap, o);
  });
  for (auto& o : *results) found.push_back(o.get());
  return found;
}

// The objects offered by getObjects with the x of the pass rectangle each came with.
std::vector<std::pair<Boundable*, double>> inRect(AABBObjectList& list, double x, double y, double w, double h,
                                                  double minOverlap = 0) {
  std::vector<std::pair<Boundable*, double>> found;
  list.getObjects(
      *rt::make<Rectangle>(x, y, w, h),
      [&](const rt::Ref<Boundable>& o, const rt::Ref<Rectangle>& r) {
        found.emplace_back(o.get(), r->x);
        return false;
      },
      nullptr, minOverlap);
  return found;
}

// Every test ends with its objects and indexes released: the index holds
// what it lists, and nothing holds the index.
class AABBObjectListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    rt::WeakRef<AABBObjectList> weak(list);
    list = nullptr;
    EXPECT_FALSE(weak.lock()) << "the index leaked";
    EXPECT_EQ(Thing::alive, 0) << "objects leaked";
  }
  rt::Ref<AABBObjectList> list = rt::make<AABBObjectList>();
};

TEST_F(AABBObjectListTest, AddAndRemoveAnnounceOnce) {
  std::vector<std::pair<rt::String, Boundable*>> events;
  list->addEventListener("added", rt::fn([&](rt::Ref<orvexfl::events::ObjectEvent> e) {
    events.emplace_back(e->type.str(), rt::as<Boundable>(rt::Ref<rt::Object>(e->data.object())).get());
  }));
  list->addEventListener("removed", rt::fn([&](rt::Ref<orvexfl::events::ObjectEvent> e) {
    events.emplace_back(e->type.str(), rt::as<Boundable>(rt::Ref<rt::Object>(e->data.object())).get());
  }));
  auto a = thing(0, 0), b = thing(40, 0);
  EXPECT_EQ(a->aabb_id, -1);
  list->add(a);
  list->add(b);
  EXPECT_TRUE(list->objects->isLeaf(a->aabb_id));
  EXPECT_EQ(list->get(0), a);
  EXPECT_EQ(list->get(1), b);
  EXPECT_EQ(list->get(2), nullptr);

  int32_t id = a->aabb_id;
  list->remove(a);
  list->remove(a);  // not listed any more: nothing happens
  EXPECT_EQ(a->aabb_id, id);
  EXPECT_EQ(list->objectList->length(), 1);
  EXPECT_EQ(list->objects->get_leafCount(), 1);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], std::make_pair(rt::String("added"), static_cast<Boundable*>(a.get())));
  EXPECT_EQ(events[2], std::make_pair(rt::String("removed"), static_cast<Boundable*>(a.get())));
  list->removeAllListeners();
}

TEST_F(AABBObjectListTest, BoundableWithoutBoundsIsAbstract) {
  auto plain = rt::make<Boundable>();
  try {
    list->add(plain);
    ADD_FAILURE() << "no exception";
  } catch (const rt::Throw& e) {
    EXPECT_EQ(e.value().toString(), rt::String("abstract method, must override"));
  }
  EXPECT_EQ(list->objectList->length(), 0);
}

TEST_F(AABBObjectListTest, TouchingEdgesDoNotMeet) {
  auto o = thing(0, 0);  // right edge at x = 16
  list->add(o);
  for (double minOverlap : {0.0, 0.5}) {
    EXPECT_TRUE(inRect(*list, 16, 0, 10, 16, minOverlap).empty()) << minOverlap;
    EXPECT_EQ(inRect(*list, 15, 0, 10, 16, minOverlap).size(), minOverlap > 0 ? 0u : 1u) << minOverlap;
  }
}

TEST_F(AABBObjectListTest, TileQueryFindsTheObjectOnItsTileOnly) {
  auto o = thing(48, 32);  // exactly tile (3, 2)
  list->add(o);
  EXPECT_EQ(inTile(*list, 3, 2), std::vector<Boundable*>{o.get()});
  EXPECT_TRUE(inTile(*list, 2, 2).empty());
  EXPECT_TRUE(inTile(*list, 4, 2).empty());
  EXPECT_EQ(inTile(*list, 2, 1, 2, 2).size(), 1u);

  rt::Ref<rt::Object> it = list->getObjectsInTile(3, 2);
  rt::Dynamic iter(it);
  EXPECT_TRUE(rt::Reflect::callField(iter, "hasNext", {}).toBool());
  EXPECT_EQ(rt::Reflect::callField(iter, "next", {}).object(), o.get());
  EXPECT_FALSE(rt::Reflect::callField(iter, "hasNext", {}).toBool());
}

TEST_F(AABBObjectListTest, MinOverlapMeasuresTheSmallerExtents) {
  struct Case {
    double y;  // the object's top; the query is tile (0, 1): y 16..32
    bool found;
  };
  for (Case c : {Case{16 - 9, false}, Case{16 - 8, true}, Case{32 - 7, false}, Case{32 - 8, true}}) {
    auto o = thing(0, c.y);  // overlaps the tile by 16 x (16 - |16 - y|)
    list->add(o);
    EXPECT_EQ(inTile(*list, 0, 1, 1, 1, 0.5).size(), c.found ? 1u : 0u) << "y " << c.y;
    EXPECT_EQ(inTile(*list, 0, 1, 1, 1, 0).size(), 1u) << "y " << c.y;
    list->remove(o);
  }
}

TEST_F(AABBObjectListTest, TileCallbackCoversTheCells) {
  auto cells = [&](double x, double y, double w, double h) {
    std::vector<std::pair<int32_t, int32_t>> seen;
    list->getObjects(*rt::make<Rectangle>(x, y, w, h), nullptr, [&](int32_t tx, int32_t ty) {
      seen.emplace_back(tx, ty);
      return false;
    });
    return seen;
  };
  using Cells = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(cells(16, 0, 16, 16), (Cells{{1, 0}}));
  EXPECT_EQ(cells(16, 0, 17, 16), (Cells{{1, 0}, {2, 0}}));
  EXPECT_EQ(cells(-10, 0, 16, 16), (Cells{{-1, 0}, {0, 0}}));
  EXPECT_EQ(cells(0, 0, 17, 17), (Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));  // row by row
  EXPECT_TRUE(cells(0, 0, 0, 16).empty());
  EXPECT_TRUE(cells(0, 0, 16, -1).empty());
}

TEST_F(AABBObjectListTest, TrueAnswersEndTheSearch) {
  list = rt::make<AABBObjectList>(100);
  for (int i = 0; i < 5; ++i) list->add(thing(i * 4.0, 0));
  int offered = 0;
  list->getObjects(*rt::make<Rectangle>(0, 0, 40, 16), [&](const rt::Ref<Boundable>&, const rt::Ref<Rectangle>& r) {
    ++offered;
    EXPECT_EQ(r->x, 0);  // never the wrapped pass
    return true;
  });
  EXPECT_EQ(offered, 1);

  offered = 0;
  int tiles = 0;
  list->getObjects(
      *rt::make<Rectangle>(0, 0, 40, 16),
      [&](const rt::Ref<Boundable>&, const rt::Ref<Rectangle>&) {
        ++offered;
        return false;
      },
      [&](int32_t tx, int32_t) {
        ++tiles;
        return tx == 1;
      });
  EXPECT_EQ(tiles, 2);
  EXPECT_EQ(offered, 0);
}

TEST_F(AABBObjectListTest, WrappedPassLooksAcrossTheSeam) {
  list = rt::make<AABBObjectList>(100);  // 1600 pixels
  auto atStart = thing(0, 0), atEnd = thing(1590, 0);
  list->add(atStart);
  list->add(atEnd);

  auto right = inRect(*list, 1590, 0, 20, 16);  // first pass at 1590, wrapped at -10
  EXPECT_NE(std::find(right.begin(), right.end(), std::make_pair<Boundable*, double>(atStart.get(), -10)), right.end());
  EXPECT_NE(std::find(right.begin(), right.end(), std::make_pair<Boundable*, double>(atEnd.get(), 1590)),
            right.end());

  auto left = inRect(*list, 10, 0, 20, 16);  // wrapped to 1610: finds nothing there
  EXPECT_EQ(left, (std::vector<std::pair<Boundable*, double>>{{atStart.get(), 10}}));
  auto nearEnd = inRect(*list, -20, 0, 25, 16);  // left half: wrapped to 1580
  EXPECT_EQ(nearEnd.size(), 2u);

  // Tile queries: tile 100 (1600..1616) meets atEnd (1590..1606) and, moved
  // to 0..16, atStart; tile -1 moves to 1584..1600 and meets atEnd there.
  EXPECT_EQ(inTile(*list, 100, 0), (std::vector<Boundable*>{atEnd.get(), atStart.get()}));
  EXPECT_EQ(inTile(*list, -1, 0), std::vector<Boundable*>{atEnd.get()});
  EXPECT_EQ(inTile(*list, 1, 0), std::vector<Boundable*>());  // moved to 1616..1632
}

TEST_F(AABBObjectListTest, WithoutLoopAQueryMakesOnePass) {
  for (int32_t loop : {-1, 0, 2}) {
    list = rt::make<AABBObjectList>(loop);
    list->add(thing(0, 0, 100, 16));  // meets the query and its copy one loop (32 px) away
    EXPECT_EQ(inRect(*list, 0, 0, 10, 10).size(), loop > 0 ? 2u : 1u) << loop;
    EXPECT_EQ(inTile(*list, 0, 0).size(), loop > 0 ? 2u : 1u) << loop;
  }
}

TEST_F(AABBObjectListTest, MoveHintAndJumps) {
  auto other = thing(500, 500);
  auto o = thing(0, 0);
  list->add(other);
  list->add(o);
  // The owner moved without telling the index; getBounds reports 20, the leaf
  // is still at -10..26. Moving to 23 leaves it: hint 3, stretched by 6.
  o->bounds->x = 20;
  list->moveObject(o, 23, 0);
  auto fat = list->objects->getFatAABB(o->aabb_id);
  EXPECT_EQ(fat->x, 13);
  EXPECT_EQ(fat->width, 16 + 6 + 20);

  o->bounds->x = 23;
  list->moveObject(o, 123, 0);  // a jump of 100: no hint
  fat = list->objects->getFatAABB(o->aabb_id);
  EXPECT_EQ(fat->x, 113);
  EXPECT_EQ(fat->width, 36);
  o->bounds->x = 123;
  EXPECT_EQ(inTile(*list, 7, 0).size(), 1u);
  EXPECT_TRUE(list->objects->validate());

  o->bounds->setTo(123, 0, 64, 64);
  list->reshapeObject(o, rt::make<Rectangle>(123, 0, 16, 16));
  fat = list->objects->getFatAABB(o->aabb_id);
  EXPECT_EQ(fat->width, 84);
  EXPECT_EQ(inTile(*list, 10, 3).size(), 1u);

  auto stranger = thing(0, 0);
  EXPECT_THROW(list->moveObject(stranger, 5, 5), rt::Throw);
}

TEST_F(AABBObjectListTest, CallbacksMayRemoveTheObjectTheyAreGiven) {
  for (int i = 0; i < 50; ++i) list->add(thing(i * 2.0, 0));
  int offered = 0;
  list->getObjects(*rt::make<Rectangle>(0, 0, 200, 16), [&](const rt::Ref<Boundable>& o, const rt::Ref<Rectangle>&) {
    ++offered;
    list->remove(o);
    return false;
  });
  EXPECT_EQ(offered, 50);
  EXPECT_EQ(list->objectList->length(), 0);
  EXPECT_TRUE(list->objects->validate());
}

TEST_F(AABBObjectListTest, NestedQueriesLeaveTheSharedRectangleAlone) {
  // o1's own test runs a tile query on another index first; o1 and o2 share
  // tile (0, 0) of a looping index, so the outer query (and its wrapped pass)
  // must still see its own rectangle afterwards.
  list = rt::make<AABBObjectList>(10);
  auto other = rt::make<AABBObjectList>(4);
  auto far = thing(800, 800);
  other->add(far);
  auto o1 = thing(0, 0), o2 = thing(0, 0);
  int nested = 0;
  o1->onIntersects = [&] { nested += static_cast<int>(inTile(*other, 50, 50).size()); };
  o2->onIntersects = [&] {
    // A rectangle query from inside a tile query, with its own nested query.
    nested += static_cast<int>(inRect(*other, 790, 790, 20, 20).size());
  };
  list->add(o1);
  list->add(o2);
  list->add(thing(160, 0));  // tile (10, 0): one loop to the right of tile (0, 0)

  auto found = inTile(*list, 0, 0);
  std::sort(found.begin(), found.end());
  std::vector<Boundable*> expected{o1.get(), o2.get()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found.size(), 3u);  // o1, o2 in the first pass, the third object in the wrapped one
  EXPECT_TRUE(std::includes(found.begin(), found.end(), expected.begin(), expected.end()));
  EXPECT_GT(nested, 0);

  // The same for rectangle queries: the outer pass rectangle is untouched.
  std::vector<double> passes;
  list->getObjects(*rt::make<Rectangle>(0, 0, 16, 16), [&](const rt::Ref<Boundable>&, const rt::Ref<Rectangle>& r) {
    passes.push_back(r->x);
    return false;
  });
  std::sort(passes.begin(), passes.end());
  EXPECT_EQ(passes, (std::vector<double>{0, 0, 160}));
  o1->onIntersects = nullptr;
  o2->onIntersects = nullptr;
}

TEST_F(AABBObjectListTest, ScriptFace) {
  auto o = thing(16, 16);
  list->add(o);
  rt::Dynamic self(list);
  int calls = 0;
  rt::Dynamic cb(rt::nativeFunction([&](rt::Args a) {
    ++calls;
    EXPECT_EQ(rt::arg(a, 0).object(), o.get());
    return rt::Dynamic(false);
  }));
  rt::Reflect::callField(self, "getObjects", {rt::Dynamic(rt::make<Rectangle>(0, 0, 20, 20)), cb, rt::Dynamic(), 0});
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(rt::Reflect::callField(self, "handleGetObjects", {rt::Dynamic(rt::make<Rectangle>(0, 0, 20, 20)), cb})
                   .toBool());

  rt::Dynamic cls(AABBObjectList::__staticClass().value());
  rt::Dynamic filter(rt::nativeFunction([](rt::Args a) {
    return rt::Reflect::callField(rt::Dynamic(AABBObjectList::__staticClass().value()), "inBounds",
                                  {0, rt::arg(a, 0)});
  }));
  auto scriptArray = rt::make<rt::Array<rt::Dynamic>>();
  rt::Dynamic r = rt::Reflect::callField(self, "__objectsInTile", {1, 1, 1, 1, rt::Dynamic(scriptArray), filter});
  EXPECT_EQ(r.object(), scriptArray.get());
  EXPECT_EQ(scriptArray->length(), 1);
  EXPECT_EQ(rt::Reflect::field(cls, "rectangle").toString(), rt::String("(x=16, y=16, width=16, height=16)"));

  // Tile.SIZE is read on every query and writable by name.
  rt::Dynamic tile(tiles::Tile::__staticClass().value());
  EXPECT_EQ(rt::Reflect::field(tile, "SIZE").toInt(), 16);
  rt::Reflect::setField(tile, "SIZE", 32);
  EXPECT_EQ(inTile(*list, 0, 0).size(), 1u);  // tile (0, 0) is now 0..32
  rt::Reflect::setField(tile, "SIZE", 16);
}

}  // namespace
