// The caching drawable factories and the default button factory.
#include <gtest/gtest.h>

#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/DefaultButtonFactory.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "runtime/Throw.hpp"

using namespace orvexfl;
using rt::Ref;

namespace {

TEST(DrawableFactoryTest, OneDrawablePerRoundedSize) {
  struct Case {
    double w1, h1, w2, h2;
    bool same;
  };
  for (const Case& c : {Case{100, 20, 100, 20, true}, Case{100, 20, 100.4, 20, true},
                        Case{100, 20, 100.5, 20, false},  // halves go up: width 101
                        Case{10.2, 5, 9.6, 5, true},       // both 10
                        Case{4096, 0, 0, 1, true},          // keys collide beyond 4095
                        Case{100, 20, 20, 100, false}}) {
    auto f = rt::make<SolidDrawableFactory>(0xFF0000);
    EXPECT_FALSE(f->map);
    Ref<rt::Object> a = f->create(c.w1, c.h1);
    Ref<rt::Object> b = f->create(c.w2, c.h2);
    EXPECT_EQ(a.get() == b.get(), c.same) << c.w2 << "x" << c.h2;
    auto first = rt::cast<SolidDrawable>(a);
    EXPECT_EQ(first->w, c.w1);  // made with the exact values of the first request
    EXPECT_EQ(first->color, 0xFF0000);
  }
}

TEST(DrawableFactoryTest, SolidFactoryPassesItsStyle) {
  auto f = rt::make<SolidDrawableFactory>(0x123456, 1, 0xABCDEF, 0);
  auto d = rt::cast<SolidDrawable>(f->create(30, 8));
  EXPECT_EQ(d->thickness, 1);
  EXPECT_EQ(d->lineColor, 0xABCDEF);
  EXPECT_EQ(d->alpha, 0);  // outline only
  EXPECT_EQ(d->h, 8);
}

TEST(DrawableFactoryTest, AbstractFactoryMustBeOverridden) {
  auto f = rt::make<AbstractDrawableFactory>();
  try {
    f->create(1, 1);
    FAIL();
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), rt::String("abstract method, must override"));
  }
}

class ButtonFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = orvex::text::FontManager::defaultFont ? orvex::text::FontManager::defaultFont->get() : rt::Dynamic();
  }
  void TearDown() override {
    if (orvex::text::FontManager::defaultFont) orvex::text::FontManager::defaultFont->set(saved);
  }
  rt::Dynamic saved;
};

TEST_F(ButtonFactoryTest, DefaultHeightFollowsTheDefaultFont) {
  ASSERT_TRUE(orvex::text::FontManager::defaultFont);
  auto font = rt::make<orvex::text::Font>();
  font->lineHeight = 11.6;
  orvex::text::FontManager::defaultFont->set(rt::Dynamic(font));
  auto bg = rt::make<SolidDrawableFactory>(0x111111);
  auto hover = rt::make<SolidDrawableFactory>(0x222222);
  auto f = rt::make<DefaultButtonFactory>(bg, hover);
  EXPECT_EQ(f->defaultHeight(), 16);
  auto d = rt::cast<SolidDrawable>(f->createBG(80, -1));
  EXPECT_EQ(d->h, 16);
  EXPECT_EQ(d->color, 0x111111);
  EXPECT_EQ(f->createBG(80, 16).get(), d.get());
  auto h = rt::cast<SolidDrawable>(f->createHover(80, 30));
  EXPECT_EQ(h->h, 30);
  EXPECT_EQ(h->color, 0x222222);

  struct Taller : DefaultButtonFactory {
    using DefaultButtonFactory::DefaultButtonFactory;
    double defaultHeight() override { return 40; }
  };
  auto t = rt::make<Taller>(bg, hover);
  EXPECT_EQ(rt::cast<SolidDrawable>(t->createHover(10, -1))->h, 40);

  auto broken = rt::make<DefaultButtonFactory>(nullptr, nullptr);
  EXPECT_THROW(broken->createBG(1, 1), rt::Throw);
}

}  // namespace
