// Matrix and Matrix4 tests: the order of concat (this, then the argument),
// inversion (also of a singular matrix), the helpers that build on concat,
// and the row-major layout of Matrix4 with its orthographic projection.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/geom/Matrix.hpp"
#include "platform/geom/Matrix4.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using platform::geom::Matrix;
using platform::geom::Matrix4;
using platform::geom::Point;

namespace {

void expectPoint(const rt::Ref<Point>& p, double x, double y) {
  EXPECT_NEAR(p->x, x, 1e-9);
  EXPECT_NEAR(p->y, y, 1e-9);
}

TEST(Matrix, ConcatAppliesThisThenTheArgument) {
  auto scale = rt::make<Matrix>(2, 0, 0, 2, 0, 0);
  auto move = rt::make<Matrix>(1, 0, 0, 1, 10, 0);
  auto scaleThenMove = scale->clone();
  scaleThenMove->concat(*move);
  expectPoint(scaleThenMove->transformPoint(rt::make<Point>(1, 1)), 12, 2);

  auto moveThenScale = move->clone();
  moveThenScale->concat(*scale);
  expectPoint(moveThenScale->transformPoint(rt::make<Point>(1, 1)), 22, 2);
}

TEST(Matrix, HelpersAddTheirStepAfterwards) {
  auto m = rt::make<Matrix>();
  m->translate(5, 0);
  m->scale(2, 3);
  expectPoint(m->transformPoint(rt::make<Point>(1, 1)), 12, 3);

  auto r = rt::make<Matrix>();
  r->rotate(std::numbers::pi / 2);  // +x turns toward +y
  expectPoint(r->transformPoint(rt::make<Point>(1, 0)), 0, 1);

  auto box = rt::make<Matrix>();
  box->createBox(2, 3, std::numbers::pi / 2, 7, 8);  // rotate, scale, translate
  expectPoint(box->transformPoint(rt::make<Point>(1, 0)), 7, 11);
  expectPoint(box->deltaTransformPoint(rt::make<Point>(1, 0)), 0, 3);
}

TEST(Matrix, InvertUndoesTheTransform) {
  auto m = rt::make<Matrix>(2, 1, -1, 3, 4, -5);
  auto inv = m->clone();
  inv->invert();
  auto p = rt::make<Point>(3, 7);
  expectPoint(inv->transformPoint(m->transformPoint(p)), 3, 7);
  m->concat(*inv);
  EXPECT_NEAR(m->a, 1, 1e-12);
  EXPECT_NEAR(m->b, 0, 1e-12);
  EXPECT_NEAR(m->c, 0, 1e-12);
  EXPECT_NEAR(m->d, 1, 1e-12);
  EXPECT_NEAR(m->tx, 0, 1e-12);
  EXPECT_NEAR(m->ty, 0, 1e-12);

  auto singular = rt::make<Matrix>(1, 2, 2, 4, 3, 4);
  singular->invert();
  EXPECT_EQ(singular->toString(), rt::String("(a=0, b=0, c=0, d=0, tx=-3, ty=-4)"));
}

TEST(Matrix, ToArrayIsColumnMajorAndScriptsGetTheIdentity) {
  auto m = rt::make<Matrix>(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(m->toArray()->toString(), rt::String("[1,2,0,3,4,0,5,6,1]"));

  const rt::ClassInfo* ci = rt::ClassInfo::byName("platform.geom.Matrix");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic made = rt::Dynamic(ci->create(rt::Args()));
  EXPECT_EQ(made.toString(), rt::String("(a=1, b=0, c=0, d=1, tx=0, ty=0)"));
  rt::Reflect::callField(made, "translate", {3, 4});
  EXPECT_EQ(rt::Reflect::field(made, "ty").toFloat(), 4);
}

TEST(Matrix4, RowMajorMultiplyAndTranspose) {
  auto t = rt::make<Matrix4>();
  t->set(3, 5);  // translate x by 5 (row 0, column 3)
  auto s = rt::make<Matrix4>();
  s->set(0, 2);  // scale x by 2
  auto ts = rt::make<Matrix4>();
  ts->copyFrom(*t);
  ts->multiply(*s);  // t x s: scale first, then translate
  EXPECT_EQ(ts->get(0), 2);
  EXPECT_EQ(ts->get(3), 5);
  auto st = rt::make<Matrix4>();
  st->copyFrom(*s);
  st->multiply(*t);  // s x t: translate first, then scale
  EXPECT_EQ(st->get(3), 10);

  ts->transpose();
  EXPECT_EQ(ts->get(12), 5);
  EXPECT_EQ(ts->get(3), 0);
  float cm[16];
  st->toColumnMajor(cm);
  EXPECT_EQ(cm[12], 10);
  EXPECT_EQ(st->get(99), 0);  // outside the 16 values
}

TEST(Matrix4, OrthoMapsTheBoxOntoClipSpace) {
  auto m = rt::make<Matrix4>();
  m->createOrtho(0, 800, 600, 0, -1, 1);  // y down, as the stage
  auto expectMaps = [&](double x, double y, double cx, double cy) {
    EXPECT_NEAR(m->get(0) * x + m->get(1) * y + m->get(3), cx, 1e-6) << x << "," << y;
    EXPECT_NEAR(m->get(4) * x + m->get(5) * y + m->get(7), cy, 1e-6) << x << "," << y;
  };
  expectMaps(0, 0, -1, 1);
  expectMaps(800, 600, 1, -1);
  expectMaps(400, 300, 0, 0);
  EXPECT_EQ(m->get(10), -1);
  EXPECT_EQ(m->get(15), 1);
}

}  // namespace
