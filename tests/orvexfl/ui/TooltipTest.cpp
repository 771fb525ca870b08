// The tooltip box: its geometry around the text's bounds for each
// alignment, backgrounds without opacity and texts that draw nothing, the
// placement on the user-interface layer, and creation by name with the
// defaults.
#include "orvexfl/ui/Tooltip.hpp"

#include <gtest/gtest.h>

#include "orvexfl/TextSprite.hpp"
#include "orvexfl/ui/TooltipTestSupport.hpp"
#include "platform/display/Transform.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl::ui::test {
namespace {

TEST_F(TooltipTest, TheBoxFramesTheTextBoundsTwoPixelsWideAndOneAbove) {
  // "AB": glyphs at 0 and 7, 6 x 9 each: bounds 13 x 9, advance 14.
  struct Case {
    int32_t align;
    double left;  // the box's left edge
  } cases[] = {{0, -2}, {1, -7 - 2}, {2, -14 - 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    auto target = rt::make<platform::display::Sprite>();
    const double h = Tooltip::draw(target, text("AB"), 0xFFFFFF, static_cast<int32_t>(0x80336699u), font, c.align);
    EXPECT_EQ(h, 13);  // bounds height 9 + 4
    ASSERT_EQ(target->get_numChildren(), 1);
    auto sprite = rt::cast<TextSprite>(target->getChildAt(0));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->get_x(), 0);
    const std::vector<Fill> f = fills(target->get_graphics());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].x, c.left);
    EXPECT_EQ(f[0].y, -1);
    EXPECT_EQ(f[0].w, 13 + 4);
    EXPECT_EQ(f[0].h, 13);
    EXPECT_EQ(f[0].color, 0x336699);
    EXPECT_DOUBLE_EQ(f[0].alpha, 0x80 / 255.0);
  }
}

TEST_F(TooltipTest, NoBoxWithoutOpacityOrWithoutAnyGlyph) {
  struct Case {
    const char* text;
    int32_t bg;
  } cases[] = {
      {"AB", 0},          {"AB", 0x333333}, {"AB", 0x00FFFFFF},
      {"", Tooltip::DEFAULT_BG},  // no character placed: no bounds
      {"  ", Tooltip::DEFAULT_BG},  // blanks only: nothing drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.bg);
    auto target = rt::make<platform::display::Sprite>();
    EXPECT_EQ(Tooltip::draw(target, text(c.text), 0xFFFFFF, c.bg, font), 0);
    EXPECT_TRUE(fills(target->get_graphics()).empty());
    EXPECT_EQ(target->get_numChildren(), 1);  // the text is there all the same
  }
}

TEST_F(TooltipTest, ATooltipStandsRoundedOnTheInterfaceLayer) {
  auto tip = rt::make<Tooltip>(10.5, -3.5, text("ABC"));
  EXPECT_EQ(tip->get_x(), 11);
  EXPECT_EQ(tip->get_y(), -3);
  EXPECT_EQ(tip->get_parent().get(), uiLayer().get());
  EXPECT_EQ(tip->_height, 13);
  const std::vector<Fill> f = fills(tip->get_graphics());
  ASSERT_EQ(f.size(), 1u);  // defaults: opaque black, centred, white text
  EXPECT_EQ(f[0].color, 0);
  EXPECT_EQ(f[0].alpha, 1);
  EXPECT_EQ(f[0].x, -10 - 2);  // "ABC" advances 21: shifted by floor(-10.5 + 0.5)
  auto sprite = rt::cast<TextSprite>(tip->getChildAt(0));
  EXPECT_EQ(sprite->get_transform()->get_colorTransform()->redMultiplier, 1);

  auto none = rt::make<Tooltip>(-2.5, 4, nullptr);  // no text: placed and shown, nothing drawn
  EXPECT_EQ(none->get_x(), -2);
  EXPECT_EQ(none->_height, 0);
  EXPECT_EQ(none->get_numChildren(), 0);
  EXPECT_EQ(none->get_parent().get(), uiLayer().get());
}

TEST_F(TooltipTest, ByNameLeftOutArgumentsTakeTheirDefaults) {
  const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.ui.Tooltip");
  ASSERT_TRUE(c);
  const rt::Dynamic args[] = {0, 0, rt::Dynamic(text("A")), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(font)};
  auto tip = rt::cast<Tooltip>(c->create(rt::Args(args, 6)));
  const std::vector<Fill> f = fills(tip->get_graphics());
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].alpha, 1);
  EXPECT_EQ(f[0].x, -3 - 2);  // centred
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(tip), rt::Atom("_height")).toFloat(), 13);
}

TEST_F(TooltipTest, ATooltipNeedsTheApplicationLayer) {
  Application::instance = nullptr;
  EXPECT_THROW(rt::make<Tooltip>(0, 0, text("A")), rt::Throw);
}

}  // namespace
}  // namespace orvexfl::ui::test
