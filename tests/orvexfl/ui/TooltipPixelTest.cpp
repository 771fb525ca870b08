// A tooltip box on screen: the half-transparent box over the background,
// with the game font's glyphs on top where the text sprite placed them.
#include <gtest/gtest.h>

#include <cmath>

#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "orvexfl/ui/TooltipTestSupport.hpp"
#include "platform/Lib.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/ClassInfo.hpp"

namespace {

using orvexfl::TextSprite;
using orvexfl::ui::Tooltip;
using rendertest::Px;
using rendertest::Reference;

// Draws a tooltip with the game font and compares the rendered picture with a reference built from
// the same geometry. The box comes from the recorded fill commands and the glyphs from the
// positions the text sprite leaves in its statics, so the test checks the rendering and not the
// layout. The reference takes the box first and the glyphs after it, in the order they lie on
// screen.
class TooltipPixelTest : public orvexfl::test::TextPixelTest {};

TEST_F(TooltipPixelTest, TheBoxShowsUnderTheGlyphsAndNowhereElse) {
  rt::Ref<orvex::text::Font> font = orvex::common::Lang::getFontCached(rt::String("data/fonts/font.fnt"));
  ASSERT_TRUE(font);
  auto target = rt::make<platform::display::Sprite>();
  target->set_x(48);
  target->set_y(24);
  platform::Lib::current()->addChild(target);
  // The top byte is the opacity, 0xC0 of 255 or about three quarters; the rest is the colour.
  const int32_t bg = static_cast<int32_t>(0xC02060A0u);
  const double h = Tooltip::draw(target, orvexfl::ui::test::text("Hi#"), 0xFFFFFF, bg,
                                 rt::make<orvex::common::mutables::Static>(rt::Dynamic(font)));
  ASSERT_GT(h, 4);
  const std::vector<orvexfl::ui::test::Fill> f = orvexfl::ui::test::fills(target->get_graphics());
  ASSERT_EQ(f.size(), 1u);
  EXPECT_LT(f[0].x, 0);  // centred: the box reaches left of the origin
  EXPECT_GT(f[0].x + f[0].w, 0);

  Reference ref;
  // Fill coordinates are local to the target, so its position 48, 24 is added to reach the screen.
  ref.add(rendertest::box(48 + f[0].x, 24 + f[0].y, 48 + f[0].x + f[0].w, 24 + f[0].y + f[0].h,
                          rendertest::premul(0x2060A0, 0xC0 / 255.0)));
  rt::Ref<platform::display::BitmapData> page = orvexfl::Assets::getBitmapData(font->file);
  ASSERT_TRUE(page);
  auto sprite = rt::cast<TextSprite>(target->getChildAt(0));
  // The sprite drew on joining the stage; lay it out again to read its glyphs.
  sprite->draw();
  ASSERT_EQ(TextSprite::char_ct, 3);
  for (int32_t i = 0; i < TextSprite::char_ct; ++i) {
    rt::Ref<orvex::text::CharacterPos> p = TextSprite::chars->get(i);
    const orvex::text::Character& c = *p->character;
    const double gx = 48 + orvex::text::CharacterPos::round(p->x);
    const double gy = 24 + orvex::text::CharacterPos::round(p->y);
    const platform::display::BitmapData* img = page.get();
    const int32_t cx = c.x, cy = c.y, cw = c.width, ch = c.height;
    // Captured by value, since the loop's locals are gone when the comparison calls this. The
    // image is held as a bare pointer, which page keeps valid until the end of the test.
    ref.add([=](double x, double y) -> std::optional<Px> {
      const double u = x - gx, v = y - gy;
      // The far edges are excluded: a glyph 6 wide covers u from 0 up to but not including 6, so
      // no texel of a neighbouring glyph is read.
      if (u < 0 || v < 0 || u >= cw || v >= ch) return std::nullopt;
      return rendertest::texel(*img, cx + static_cast<int>(std::floor(u)), cy + static_cast<int>(std::floor(v)));
    });
  }
  EXPECT_GT(renderAndCompare(ref), W * H / 2);
}

}  // namespace
