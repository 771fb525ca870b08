// Bounds2D_Int and Bounds2D_Float: the corner-and-size constructor and the
// shared text form.
#include <gtest/gtest.h>

#include "orvex/common/Bounds2D_Float.hpp"
#include "orvex/common/Bounds2D_Int.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using orvex::common::Bounds2D_Float;
using orvex::common::Bounds2D_Int;

namespace {

// The far corner is the near one plus the size: 2 + 4 = 6 and 3 + 5 = 8.
TEST(Bounds2D, IntTakesACornerAndASize) {
  auto b = rt::make<Bounds2D_Int>(2, 3, 4, 5);
  EXPECT_EQ(b->max_x, 6);
  EXPECT_EQ(b->max_y, 8);
  EXPECT_EQ(b->toString(), rt::String("[2,3]-[6,8]"));
  EXPECT_EQ(rt::make<Bounds2D_Int>()->toString(), rt::String("[0,0]-[0,0]"));
  // A negative size is kept as it is, without swapping corners: 0 - 1 puts max_y at -1, below
  // min_y.
  EXPECT_EQ(rt::make<Bounds2D_Int>(-5, 0, 2, -1)->toString(), rt::String("[-5,0]-[-3,-1]"));

  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Bounds2D_Int");
  ASSERT_NE(ci, nullptr);
  // With only a corner given, the size counts as 0 and both corners coincide.
  rt::Dynamic args[] = {1, 1};
  rt::Dynamic made(ci->create(rt::Args(args, 2)));
  EXPECT_EQ(made.toString(), rt::String("[1,1]-[1,1]"));
}

TEST(Bounds2D, FloatHasTheSameFields) {
  auto b = rt::make<Bounds2D_Float>();
  EXPECT_EQ(b->toString(), rt::String("[0,0]-[0,0]"));
  rt::Dynamic d(b);
  rt::Reflect::setField(d, "min_x", 0.5);
  // An integer set by name is accepted by the float field, and whole values print without a
  // fraction.
  rt::Reflect::setField(d, "max_y", 3);
  EXPECT_EQ(b->toString(), rt::String("[0.5,0]-[0,3]"));
}

}  // namespace
