// Point and ColorTransform tests: vector arithmetic, normalising, the order
// of ColorTransform.concat and its colour setter.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using platform::geom::ColorTransform;
using platform::geom::Point;

namespace {

// The expected values follow from a = (3, 4) and b = (1, 1): the length is 5 and the distance is
// sqrt(2² + 3²) = sqrt(13). The arithmetic calls must leave a unchanged, because later lines go on
// using it.
TEST(Point, ArithmeticAndLength) {
  auto a = rt::make<Point>(3, 4);
  auto b = rt::make<Point>(1, 1);
  EXPECT_EQ(a->get_length(), 5);
  EXPECT_EQ(a->add(b)->toString(), rt::String("(x=4, y=5)"));
  EXPECT_EQ(a->subtract(b)->toString(), rt::String("(x=2, y=3)"));
  EXPECT_EQ(Point::distance(a, b), std::sqrt(13.0));
  EXPECT_TRUE(a->clone()->equals(a));
  EXPECT_FALSE(a->equals(b));
  EXPECT_FALSE(a->equals(nullptr));

  // normalize works in place and keeps the direction: (3, 4) has length 5, so a target of 10
  // doubles both parts.
  a->normalize(10);
  EXPECT_DOUBLE_EQ(a->x, 6);
  EXPECT_DOUBLE_EQ(a->y, 8);
  auto zero = rt::make<Point>();
  zero->normalize(1);  // stays at the origin instead of becoming NaN
  EXPECT_EQ(zero->x, 0);
  zero->setTo(-1, 2);
  EXPECT_EQ(rt::Reflect::getProperty(rt::Dynamic(zero), "length").toFloat(), std::sqrt(5.0));
}

TEST(ColorTransform, ConcatAppliesTheArgumentFirst) {
  // parent: halve red, then add 100; child: add 50 to red.
  auto parent = rt::make<ColorTransform>(0.5, 1, 1, 1, 100, 0, 0, 0);
  // With the child applied first, its offset passes through the parent's multiplier: 100 + 0.5 *
  // 50 = 125. The opposite order would give 0.5 * 200 + 100 + 50 = 250 for red 200, not 225.
  auto child = rt::make<ColorTransform>(1, 1, 1, 1, 50, 0, 0, 0);
  parent->concat(*child);
  // red 200 -> child 250 -> parent 225
  EXPECT_EQ(200 * parent->redMultiplier + parent->redOffset, 225);
  EXPECT_EQ(parent->redMultiplier, 0.5);
  EXPECT_EQ(parent->redOffset, 125);
}

TEST(ColorTransform, ColorSetterPaintsOneColour) {
  auto t = rt::make<ColorTransform>();
  EXPECT_TRUE(t->isIdentity());
  // The setter zeroes the three colour multipliers, so the input colour no longer matters, and
  // stores each byte as an offset. Alpha keeps its multiplier of 1.
  t->set_color(0x12ab34);
  EXPECT_EQ(t->redMultiplier, 0);
  EXPECT_EQ(t->greenMultiplier, 0);
  EXPECT_EQ(t->blueMultiplier, 0);
  EXPECT_EQ(t->alphaMultiplier, 1);
  EXPECT_EQ(t->redOffset, 0x12);
  EXPECT_EQ(t->greenOffset, 0xab);
  EXPECT_EQ(t->blueOffset, 0x34);
  EXPECT_EQ(t->get_color(), 0x12ab34);

  const rt::ClassInfo* ci = rt::ClassInfo::byName("platform.geom.ColorTransform");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic made = rt::Dynamic(ci->create(rt::Args()));
  EXPECT_EQ(rt::Reflect::field(made, "alphaMultiplier").toFloat(), 1);  // missing arguments: identity
  // Writing by the name "color" has to run the setter, which is seen in redOffset becoming 255.
  rt::Reflect::setProperty(made, "color", 0xff0000);
  EXPECT_EQ(rt::Reflect::field(made, "redOffset").toFloat(), 255);
}

}  // namespace
