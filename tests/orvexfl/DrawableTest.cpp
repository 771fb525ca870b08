// The drawables: reported sizes, the display objects they make and the
// drawing commands of solid rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "orvexfl/BitmapDrawable.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/EmptyDrawable.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace orvexfl;
using platform::display::Graphics;
using rt::Ref;

namespace {

using Op = Graphics::Op;

std::vector<Op> ops(const Ref<platform::display::DisplayObject>& d) {
  std::vector<Op> out;
  for (const auto& c : rt::cast<platform::display::Sprite>(d)->get_graphics()->__commands()) out.push_back(c.op);
  return out;
}

TEST(DrawableTest, SolidRectangles) {
  struct Case {
    double thickness, alpha;
    std::vector<Op> expect;
    double x, alphaShown;
  };
  for (const Case& c : {Case{0, 1, {Op::BeginFill, Op::DrawRect, Op::EndFill}, 7, 1},
                        Case{2, 0, {Op::LineStyle, Op::DrawRect, Op::EndFill}, 7, 1},
                        Case{1, 0.5, {Op::LineStyle, Op::BeginFill, Op::DrawRect, Op::EndFill}, 7, 0.5},
                        Case{0, 0, {}, 0, 1},  // nothing to draw: left at (0, 0)
                        Case{-1, -1, {Op::DrawRect, Op::EndFill}, 7, 1}}) {
    auto d = rt::make<SolidDrawable>(0xFF0000, 10, 5, c.thickness, 0x00FF00, c.alpha);
    EXPECT_EQ(d->getWidth(), 10);
    EXPECT_EQ(d->getHeight(), 5);
    Ref<platform::display::DisplayObject> s = d->create(7, 3);
    ASSERT_TRUE(s);
    EXPECT_EQ(ops(s), c.expect) << c.thickness << "/" << c.alpha;
    EXPECT_EQ(s->get_x(), c.x);
    EXPECT_EQ(s->get_alpha(), c.alphaShown);
    for (const auto& cmd : rt::cast<platform::display::Sprite>(s)->get_graphics()->__commands()) {
      if (cmd.op == Op::BeginFill) {
        EXPECT_EQ(cmd.color, 0xFF0000);
        EXPECT_EQ(cmd.alpha, 1);
      }
      if (cmd.op == Op::LineStyle) {
        EXPECT_EQ(cmd.thickness, c.thickness);
        EXPECT_EQ(cmd.color, 0x00FF00);
      }
      if (cmd.op == Op::DrawRect) {
        EXPECT_EQ(cmd.width, 10);
        EXPECT_EQ(cmd.height, 5);
      }
    }
  }
  auto d = rt::make<SolidDrawable>(0, 1, 1);
  EXPECT_NE(d->create(0, 0).get(), d->create(0, 0).get());  // a new object every time
}

TEST(DrawableTest, BitmapsAreSharedAndScaled) {
  auto bmp = rt::make<platform::display::BitmapData>(16, 8);
  auto d = rt::make<BitmapDrawable>(bmp, 2);
  EXPECT_EQ(d->getWidth(), 32);
  EXPECT_EQ(d->getHeight(), 16);
  auto b = rt::cast<platform::display::Bitmap>(d->create(4, 5));
  EXPECT_EQ(b->bitmapData.get(), bmp.get());
  EXPECT_EQ(b->get_x(), 4);
  EXPECT_EQ(b->get_y(), 5);
  EXPECT_EQ(b->get_scaleX(), 2);
  EXPECT_EQ(b->get_scaleY(), 2);
  EXPECT_THROW(rt::make<BitmapDrawable>(nullptr), rt::Throw);
}

TEST(DrawableTest, CompoundsStackTheirParts) {
  auto c = rt::make<CompoundDrawable>();
  auto empty = c->create(3, 4);
  EXPECT_EQ(rt::cast<platform::display::Sprite>(empty)->get_numChildren(), 0);
  EXPECT_EQ(empty->get_x(), 3);
  c->width = 50;
  c->height = 20;
  c->drawables->push(rt::make<SolidDrawable>(0, 50, 20));
  c->points->push(rt::make<platform::geom::Point>(0, 0));
  c->drawables->push(rt::make<EmptyDrawable>(10, 10));  // contributes nothing
  c->points->push(rt::make<platform::geom::Point>(1, 1));
  c->drawables->push(rt::make<SolidDrawable>(0xFFFFFF, 5, 5));
  c->points->push(rt::make<platform::geom::Point>(6, 7));
  EXPECT_EQ(c->getWidth(), 50);
  auto s = rt::cast<platform::display::Sprite>(c->create(0, 0));
  ASSERT_EQ(s->get_numChildren(), 2);
  EXPECT_EQ(s->getChildAt(1)->get_x(), 6);
  EXPECT_EQ(s->getChildAt(1)->get_y(), 7);
  c->drawables->push(rt::make<EmptyDrawable>(1, 1));  // no point for it
  EXPECT_THROW(c->create(0, 0), rt::Throw);
}

TEST(DrawableTest, ReachableByName) {
  rt::Dynamic args[] = {rt::Dynamic(0xFF), rt::Dynamic(4), rt::Dynamic(3)};
  Ref<rt::Object> d = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.SolidDrawable")->create(args);
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(d), "alpha").toFloat(), 1);  // defaults applied
  EXPECT_EQ(rt::Reflect::callField(rt::Dynamic(d), "getWidth", {}).toFloat(), 4);
  EXPECT_TRUE(Drawable::__staticClass().isInstance(d.get()));  // Std.is answers for the interface
  EXPECT_TRUE(Drawable::of(d));
}

}  // namespace
