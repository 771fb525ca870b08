// Rectangle tests: the area rule of intersects (touching is not meeting),
// intersection and union at their edges, containment, edge setters and
// access by name.
#include <gtest/gtest.h>

#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using platform::geom::Rectangle;

namespace {

rt::Ref<Rectangle> rect(double x, double y, double w, double h) { return rt::make<Rectangle>(x, y, w, h); }

// One row of the table below; `what` is printed on failure to tell which pair went wrong.
struct IntersectCase {
  const char* what;
  rt::Ref<Rectangle> a, b;
  bool expected;
};

// Edges that only meet share no area, so x = 10 against a right edge of 10 is false while 9.999 is
// true. A zero or negative size never intersects, even when its corner lies inside the other
// rectangle.
TEST(Rectangle, IntersectsNeedsSharedAreaAboveZero) {
  const IntersectCase cases[] = {
      {"overlap", rect(0, 0, 10, 10), rect(5, 5, 10, 10), true},
      {"touching right edge", rect(0, 0, 10, 10), rect(10, 0, 10, 10), false},
      {"touching bottom edge", rect(0, 0, 10, 10), rect(0, 10, 10, 10), false},
      {"touching corner", rect(0, 0, 10, 10), rect(10, 10, 5, 5), false},
      {"apart", rect(0, 0, 10, 10), rect(20, 20, 5, 5), false},
      {"inside", rect(0, 0, 10, 10), rect(2, 2, 1, 1), true},
      {"zero width inside", rect(0, 0, 10, 10), rect(5, 5, 0, 5), false},
      {"negative size", rect(0, 0, 10, 10), rect(5, 5, -3, -3), false},
      {"overlap by a sliver", rect(0, 0, 10, 10), rect(9.999, 0, 10, 10), true},
  };
  for (const IntersectCase& c : cases) {
    EXPECT_EQ(c.a->intersects(*c.b), c.expected) << c.what;
    // The answer may not depend on which rectangle is asked, so each pair is also tried the other
    // way round.
    EXPECT_EQ(c.b->intersects(*c.a), c.expected) << c.what << " (swapped)";
  }
}

TEST(Rectangle, IntersectionIsTheSharedAreaOrEmpty) {
  auto a = rect(0, 0, 10, 10);
  // The result spans the larger of the starts and the smaller of the ends: x from 5 to 10, y from
  // 0 to 5.
  auto shared = a->intersection(rect(5, -5, 10, 10));
  EXPECT_EQ(shared->toString(), rt::String("(x=5, y=0, width=5, height=5)"));

  // One neighbour touches and one lies apart; both must give all zeros, not a leftover position or
  // a negative size.
  for (auto other : {rect(10, 0, 4, 4), rect(50, 50, 4, 4)}) {
    auto none = a->intersection(other);
    EXPECT_EQ(none->x, 0);
    EXPECT_EQ(none->y, 0);
    EXPECT_EQ(none->width, 0);
    EXPECT_EQ(none->height, 0);
  }
}

TEST(Rectangle, UnionCoversBothAndIgnoresEmpty) {
  auto a = rect(0, 0, 10, 10);
  // The outer edges are left 0, top -5, right 25 and bottom 10, hence width 25 and height 15.
  EXPECT_EQ(a->union_(rect(20, -5, 5, 5))->toString(),
            rt::String("(x=0, y=-5, width=25, height=15)"));
  // An empty rectangle has a position but must not stretch the result to 100, 100. One zero side
  // is enough to count as empty, as the 0 by 3 case shows, and the rule holds on either side of
  // the call.
  EXPECT_TRUE(a->union_(rect(100, 100, 0, 0))->equals(a));
  EXPECT_TRUE(rect(100, 100, 0, 3)->union_(a)->equals(a));
}

// For points, the left and top edges belong to the rectangle and the right and bottom edges do
// not. containsRect compares edges instead, so an equal rectangle fits, while 5 + 6 = 11 passes
// the right edge. An empty one is not contained, even at an inside position.
TEST(Rectangle, ContainsIsHalfOpenAndContainsRectAllowsSharedEdges) {
  auto r = rect(0, 0, 10, 10);
  EXPECT_TRUE(r->contains(0, 0));
  EXPECT_TRUE(r->contains(9.5, 9.5));
  EXPECT_FALSE(r->contains(10, 5));
  EXPECT_FALSE(r->contains(5, 10));
  EXPECT_FALSE(r->contains(-0.1, 5));

  EXPECT_TRUE(r->containsRect(rect(0, 0, 10, 10)));
  EXPECT_TRUE(r->containsRect(rect(2, 2, 3, 3)));
  EXPECT_FALSE(r->containsRect(rect(5, 5, 6, 1)));
  EXPECT_FALSE(r->containsRect(rect(5, 5, 0, 0)));
}

TEST(Rectangle, EdgesInflateOffsetAndCopies) {
  // The setter checks build on each other, so their order matters: top 30 leaves height 60 - 30 =
  // 30, and bottom 100 then gives 100 - 30 = 70.
  auto r = rect(10, 20, 30, 40);
  EXPECT_EQ(r->get_right(), 40);
  EXPECT_EQ(r->get_bottom(), 60);
  r->set_left(0);  // the right edge stays
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->width, 40);
  r->set_top(30);  // the bottom edge stays
  EXPECT_EQ(r->height, 30);
  r->set_right(50);
  EXPECT_EQ(r->width, 50);
  r->set_bottom(100);
  EXPECT_EQ(r->height, 70);

  r->setTo(0, 0, 10, 10);
  // inflate moves every edge outwards, so each size grows by twice the amount: 10 + 2 * 2 = 14 and
  // 10 + 2 * 3 = 16.
  r->inflate(2, 3);
  EXPECT_EQ(r->toString(), rt::String("(x=-2, y=-3, width=14, height=16)"));
  r->offset(2, 3);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 0);

  auto c = r->clone();
  c->x = 99;
  EXPECT_EQ(r->x, 0);
  r->copyFrom(*c);
  EXPECT_EQ(r->x, 99);
  EXPECT_TRUE(rect(0, 0, 0, 5)->isEmpty());
  EXPECT_FALSE(rect(0, 0, 1, 1)->isEmpty());
}

TEST(Rectangle, ReachableByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("platform.geom.Rectangle");
  ASSERT_NE(ci, nullptr);
  // The four arguments are x, y, width and height, so right is 1 + 3 = 4, and setting bottom to 10
  // makes the height 10 - 2 = 8.
  rt::Dynamic args[] = {1, 2, 3, 4};
  rt::Dynamic r = rt::Dynamic(ci->create(rt::Args(args, 4)));
  EXPECT_EQ(rt::Reflect::getProperty(r, "right").toFloat(), 4);
  rt::Reflect::setProperty(r, "bottom", 10);
  EXPECT_EQ(rt::Reflect::field(r, "height").toFloat(), 8);
  rt::Dynamic other = rt::Dynamic(rect(3.5, 2, 1, 1));
  EXPECT_TRUE(rt::Reflect::callField(r, "intersects", {other}).toBool());
  // Scripts use the name "union", a reserved word in C++, where the method is union_. The right
  // edge is 3.5 + 1 = 4.5, so the width is 3.5.
  EXPECT_EQ(rt::Reflect::callField(r, "union", {other}).toString(), rt::String("(x=1, y=2, width=3.5, height=8)"));
}

}  // namespace
