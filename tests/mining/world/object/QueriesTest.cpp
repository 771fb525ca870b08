/*
 * Checks how an object finds the nearest thing, tile or structure to one side of it, and how
 * distances are measured, also where the two ends of a looping area meet. The fixture lays objects
 * along one row and starts a search through callbacks, which report a candidate by calling the
 * function they are handed with the object and its bounds. The search answers with a Blocker
 * holding the nearest candidate, or null when none is in reach. Direction 1 looks towards lower x
 * and -1 towards higher x. The later tests use the searches that an object offers itself.
 */
#include <gtest/gtest.h>

#include <limits>

#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Function.hpp"

using areatest::AreaFixture;
using mining::world::Area;
using mining::world::Blocker;
using mining::world::Object;
using objects_test::thing;
using objects_test::thingInfo;

namespace {

class ObjectQueriesTest : public AreaFixture {
 protected:
  // The argument is the width in tiles of a looping area, and 0 asks for one that does not loop. A
  // width of 64 tiles of 16 pixels makes 1024 pixels.
  rt::Ref<Area> area(int32_t loop) {
    defineArea(loop > 0 ? "<area id=\"q\" looping=\"true\" width=\"" + std::to_string(loop) + "\"/>"
                        : std::string("<area id=\"q\"/>"));
    return makeArea("q");
  }
  // A thing spanning x0 .. x1 on the row at y 0.
  rt::Ref<objects_test::Thing> span(const rt::Ref<Area>& a, int32_t x0, int32_t x1) {
    auto t = thing(thingInfo(R"(<object id="t"/>)"), x0, 0, x1 - x0, 16);
    a->addObject(t);
    return t;
  }
  // Reports every object but the searcher with its bounds.
  rt::Dynamic everyOtherObject(const rt::Ref<Object>& searcher) {
    // The searcher must be left out, because its own bounds surround its centre and would win
    // every search with a gap of 0.
    return rt::Dynamic(rt::nativeFunction(
        [searcher](rt::Args args) -> rt::Dynamic {
          auto o = args[1].as<Object>();
          if (o && o.get() != searcher.get()) rt::callFunction(args[0], {args[1], rt::Dynamic(o->getBounds())});
          return rt::Dynamic(false);
        },
        2));
  }
  rt::Ref<Blocker> search(const rt::Ref<Area>& a, const rt::Ref<Object>& searcher, int32_t distance,
                          double direction, const rt::Dynamic& tiles = rt::Dynamic(),
                          const rt::Dynamic& accept = rt::Dynamic()) {
    // The search gets a copy, so it does not share the rectangle that getBounds returned.
    auto rect = rt::make<platform::geom::Rectangle>();
    rect->copyFrom(*searcher->getBounds());
    return Object::_getClosest(rt::make<Blocker>(), rect, a->objects, distance, direction,
                               everyOtherObject(searcher), tiles, accept);
  }
  // The gap from the searcher's centre to what a search found.
  static double gap(const rt::Ref<Blocker>& b, double cx, double direction) {
    // Both edges are measured from the centre, signed by the direction, and the nearer one counts.
    // With centre 100 and a thing at 60 to 80, direction 1 gives 40 and 20, so the gap is 20. A
    // thing at 90 to 110 gives 10 and -10, which is raised to 0.
    const double dl = (cx - b->bounds->x) * direction, dr = (cx - b->bounds->x - b->bounds->width) * direction;
    return std::max(0.0, std::min(dl, dr));
  }
};

// Things on the far side of the direction are not found at all, while one that overlaps the centre
// is found with a gap of 0.
TEST_F(ObjectQueriesTest, TheNearestBlockerInTheSearchDirection) {
  rt::Ref<Area> a = area(0);
  auto me = span(a, 92, 108);  // centre 100
  struct Case {
    int32_t x0, x1;
    double direction;
    double gap;  // -1: not found
  } cases[] = {{60, 80, 1, 20}, {90, 110, 1, 0}, {120, 130, 1, -1}, {60, 80, -1, -1}, {120, 130, -1, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + " dir " + std::to_string(c.direction));
    auto other = span(a, c.x0, c.x1);
    rt::Ref<Blocker> b = search(a, me, 50, c.direction);
    if (c.gap < 0) {
      EXPECT_FALSE(b);
    } else {
      ASSERT_TRUE(b);
      EXPECT_EQ(b->object.object(), other.get());
      EXPECT_EQ(gap(b, 100, c.direction), c.gap);
    }
    // Each case must see only its own object, so this one leaves before the next is placed.
    a->removeObject(other);
  }
}

TEST_F(ObjectQueriesTest, TilesComeFirstAndTheAcceptFilterSeesOnlyThings) {
  rt::Ref<Area> a = area(0);
  auto me = span(a, 92, 108);
  auto near = span(a, 70, 80);
  auto far = span(a, 52, 60);
  // A blocking tile at column 5 (80 .. 96) is nearer than any object.
  int32_t asked = 0;
  rt::Dynamic tiles(rt::nativeFunction(
      [](rt::Args args) -> rt::Dynamic {
        // The arguments are the report function, the column and the row. Only one cell answers,
        // with a null object, which marks the blocker as a tile.
        if (args[1].toInt() == 5 && args[2].toInt() == 0)
          rt::callFunction(args[0], {rt::Dynamic(), rt::Dynamic(rt::make<platform::geom::Rectangle>(80, 0, 16, 16))});
        return rt::Dynamic(false);
      },
      3));
  // Counts its calls and turns down the nearer object, so the next search has to settle for the
  // one behind it.
  rt::Dynamic refuseNear(rt::nativeFunction(
      [&](rt::Args args) -> rt::Dynamic {
        ++asked;
        return rt::Dynamic(args[0].object() != near.get());
      },
      1));
  rt::Ref<Blocker> b = search(a, me, 50, 1, tiles, refuseNear);
  ASSERT_TRUE(b);
  // The tile ends at 96, a gap of 4 from the centre at 100, against 20 for the nearer object.
  EXPECT_TRUE(b->object.isNull());
  EXPECT_EQ(b->bounds->x, 80);
  EXPECT_EQ(b->bounds->width, 16);
  // Without the tile the refused object gives way to the next one.
  asked = 0;
  b = search(a, me, 50, 1, rt::Dynamic(), refuseNear);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->object.object(), far.get());
  // Two calls: one refuses the thing at 70 to 80, the other accepts the thing at 52 to 60.
  EXPECT_EQ(asked, 2);
}

TEST_F(ObjectQueriesTest, SearchesCrossTheSeamOfALoopingArea) {
  rt::Ref<Area> a = area(64);  // 1024 pixels
  auto me = span(a, 0, 16);
  auto other = span(a, 1000, 1016);
  rt::Ref<Blocker> b = search(a, me, 32, 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->object.object(), other.get());
  // The bounds come back shifted by one area width, 1000 - 1024 = -24, so they lie next to the
  // searcher. The shifted right edge is -8, which is 16 from the centre at 8.
  EXPECT_EQ(b->bounds->x, -24);
  EXPECT_EQ(gap(b, 8, 1), 16);
}

TEST_F(ObjectQueriesTest, GapsSeamsAndDistances) {
  rt::Ref<Area> a = area(64);
  auto me = span(a, 100, 116);
  // This distance runs from edge to edge, not from the centre: 100 - 60 = 40. Overlap gives 0, and
  // to the other side it is 130 - 116 = 14.
  EXPECT_EQ(me->getXDistance(rt::make<platform::geom::Rectangle>(40, 0, 20, 16)), 40);
  EXPECT_EQ(me->getXDistance(rt::make<platform::geom::Rectangle>(110, 0, 40, 16)), 0);
  EXPECT_EQ(me->getXDistance(rt::make<platform::geom::Rectangle>(130, 0, 10, 16), -1), 14);
  struct Case {
    double oldX, newX, fixed;
  } seams[] = {{1020, 4, -4}, {4, 1020, 1028}, {500, 600, 500}};
  // The old position is moved by an area width when the step crossed the seam. Going from 1020 to
  // 4, it becomes -4, a step of 8 instead of -1016. A step of 100 stays as it is, and so does any
  // position without an area.
  for (const Case& c : seams) EXPECT_EQ(Object::fixOldX(a, c.oldX, c.newX), c.fixed);
  EXPECT_EQ(Object::fixOldX(nullptr, 1020, 4), 1020);

  auto near = span(a, 130, 146), far = span(a, 300, 316);
  rt::Dynamic others(rt::nativeFunction(
      [&](rt::Args args) -> rt::Dynamic { return rt::Dynamic(args[0].object() != me.get()); }, 1));
  EXPECT_EQ(me->findClosestObject(others).get(), near.get());
  // Measured to the middle of the far object, 308 - 108 = 200, and not to its edge at 300.
  EXPECT_EQ(me->distanceToObject(108, far), 200);
  // Out of any area nothing is found.
  auto loose = thing(thingInfo(R"(<object id="t"/>)"), 0, 0);
  EXPECT_FALSE(loose->findClosestObject(others));
  EXPECT_FALSE(loose->getClosest(50));
  EXPECT_FALSE(loose->getClosestStructure(50, 1, rt::Dynamic()));
}

TEST_F(ObjectQueriesTest, TheStructureSearchReportsInnerBounds) {
  rt::Ref<Area> a = area(0);
  auto me = span(a, 92, 108);
  auto wide = objects_test::structureInfo(R"(<structure id="wall" width="32" height="16"/>)");
  rt::Ref<mining::structure::Structure> wall = wide->create(48, 0);  // 48 .. 80
  a->__addStructure(wall, false);
  rt::Ref<Blocker> b = me->getClosestStructure(60, 1, rt::Dynamic());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->object.object(), wall.get());
  EXPECT_EQ(b->bounds->x, 48);
  EXPECT_EQ(b->bounds->width, 32);
  // Repeating the search returns the very same Blocker object, so a result that is kept is not an
  // independent copy.
  EXPECT_EQ(me->getClosestStructure(60, 1, rt::Dynamic()).get(), b.get());
  // This search takes a filter, here one that accepts everything, and returns the structure itself
  // instead of a Blocker.
  EXPECT_EQ(me->findClosestStructure(rt::Dynamic(rt::nativeFunction(
                [](rt::Args) -> rt::Dynamic { return rt::Dynamic(true); }, 1))).get(),
            wall.get());
}

}  // namespace
