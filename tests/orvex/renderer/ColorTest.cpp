// renderer.Color: defaults, the text form, no clamping, the shared statics,
// creation and field writes by name, and the packed-colour conversion used
// for tints.
#include <gtest/gtest.h>

#include "orvex/renderer/Color.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using orvex::renderer::Color;
using rt::Dynamic;

namespace {
const rt::ClassInfo* colorInfo() { return rt::ClassInfo::byName("com.tamsinvoll.orvex.renderer.Color"); }
}  // namespace

TEST(Color, DefaultsAndTextForm) {
  auto c = rt::make<Color>();
  EXPECT_EQ(c->r, 0);
  EXPECT_EQ(c->g, 0);
  EXPECT_EQ(c->b, 0);
  // Alpha is the one channel that defaults to 1, so a colour built from fewer than four numbers
  // comes out opaque.
  EXPECT_EQ(c->a, 1);
  EXPECT_EQ(rt::make<Color>(0.5)->toString(), "Color [0.5,0,0,1]");
  EXPECT_EQ(rt::make<Color>(1, 0.5, 0, 1)->toString(), "Color [1,0.5,0,1]");
  EXPECT_EQ(Color::BLACK->toString(), "Color [0,0,0,1]");
  EXPECT_EQ(Color::WHITE->toString(), "Color [1,1,1,1]");
  EXPECT_EQ(rt::make<Color>(2, -1, 0.25)->toString(), "Color [2,-1,0.25,1]");  // not clamped
  // The text keeps fifteen significant digits, so it cannot be read back to exactly the same
  // double.
  EXPECT_EQ(rt::make<Color>(1.0 / 3)->toString(), "Color [0.333333333333333,0,0,1]");
  EXPECT_EQ(Dynamic(rt::make<Color>()).toString(), "Color [0,0,0,1]");  // concatenation and trace use it
}

TEST(Color, CreatedAndWrittenByName) {
  const rt::ClassInfo* ci = colorInfo();
  ASSERT_NE(ci, nullptr);
  EXPECT_EQ(ci->create(rt::Args())->toString(), "Color [0,0,0,1]");
  // Missing trailing arguments take the constructor's defaults: 1 and 0.5 fill r and g, then b is
  // 0 and a is 1.
  Dynamic some[] = {Dynamic(1), Dynamic(0.5)};
  EXPECT_EQ(ci->create(rt::Args(some, 2))->toString(), "Color [1,0.5,0,1]");
  Dynamic all[] = {Dynamic(0), Dynamic(0), Dynamic(1), Dynamic(0)};
  EXPECT_EQ(ci->create(rt::Args(all, 4))->toString(), "Color [0,0,1,0]");  // an explicit alpha 0 stays
  EXPECT_EQ(ci->createEmpty()->toString(), "Color [0,0,0,1]");

  Dynamic c = Dynamic(rt::make<Color>());
  rt::Reflect::setField(c, "g", Dynamic(1));  // Int becomes a float channel
  rt::Reflect::setField(c, "a", Dynamic(0.25));
  Dynamic g = rt::Reflect::field(c, "g");
  EXPECT_TRUE(g.isFloat());
  EXPECT_EQ(g.rawFloat(), 1.0);
  EXPECT_EQ(c.toString(), "Color [0,1,0,0.25]");
  // The vectors are compared element by element, so the order of the names counts as well as the
  // set.
  EXPECT_EQ(rt::Reflect::fields(c), (std::vector<rt::String>{"r", "g", "b", "a"}));
}

TEST(Color, StaticsAreSharedObjects) {
  Dynamic cls = Dynamic(colorInfo()->value());
  Dynamic white = rt::Reflect::field(cls, "WHITE");
  // Compares addresses, not channel values: reading the static by name must give the very object
  // C++ code uses.
  EXPECT_EQ(white.object(), Color::WHITE.get());
  // WHITE outlives this test, so its red is saved here and put back below; otherwise later readers
  // would see 0.5.
  auto saved = Color::WHITE->r;
  rt::Reflect::setField(white, "r", Dynamic(0.5));
  EXPECT_EQ(Color::WHITE->r, 0.5);  // every user sees the change
  Color::WHITE->r = saved;

  // This replaces the reference itself rather than a channel. Holding the old object lets the same
  // one be put back, not merely an equal one.
  auto previous = Color::BLACK;
  rt::Reflect::setField(cls, "BLACK", Dynamic(rt::make<Color>(0.1, 0.1, 0.1)));
  EXPECT_EQ(Color::BLACK->toString(), "Color [0.1,0.1,0.1,1]");
  Color::BLACK = previous;
}

TEST(Color, PackedColourTint) {
  // Each byte is divided by 255: FF gives 1, 80 (128) gives 128/255 and 00 gives 0. Alpha is not
  // in the number and becomes 1.
  auto tint = Color::fromRGB(0xFF8000);
  EXPECT_EQ(tint->r, 1.0);
  EXPECT_EQ(tint->g, 128 / 255.0);
  EXPECT_EQ(tint->b, 0.0);
  EXPECT_EQ(tint->a, 1.0);
  EXPECT_EQ(Color::fromRGB(static_cast<int32_t>(0xFF0000FFu))->toString(), "Color [0,0,1,1]");  // top byte ignored

  // All four channels are multiplied in place: 0.5 x 1, 1 x 128/255, 1 x 0, and alpha 0.5 x 1.
  auto c = rt::make<Color>(0.5, 1, 1, 0.5);
  c->multiply(tint);
  EXPECT_EQ(c->r, 0.5);
  EXPECT_EQ(c->g, 128 / 255.0);
  EXPECT_EQ(c->b, 0.0);
  EXPECT_EQ(c->a, 0.5);
  EXPECT_THROW(c->multiply(nullptr), rt::Throw);
}
