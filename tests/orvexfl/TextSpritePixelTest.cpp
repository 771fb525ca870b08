// A text sprite on screen with the game's font: every glyph shows its
// rectangle of the font page where the layout placed it, at the sprite's
// position and scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/Lib.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/ClassInfo.hpp"

namespace {

using orvexfl::TextSprite;
using rendertest::Px;
using rendertest::Reference;

// Compares a drawn text pixel by pixel with a picture computed from the font page. The text sprite
// draws first and leaves its layout in the static list of placed characters; the test then turns
// each entry into a function from screen position to page texel and hands them all to the
// reference.
class TextSpritePixelTest : public orvexfl::test::TextPixelTest {};

TEST_F(TextSpritePixelTest, GlyphsShowTheirPageRectanglesWhereTheyArePlaced) {
  rt::Ref<orvex::text::Font> font = orvex::common::Lang::getFontCached(rt::String("data/fonts/font.fnt"));
  ASSERT_TRUE(font);
  auto fontValue = rt::make<orvex::common::mutables::Static>(rt::Dynamic(font));
  auto text = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Hg#")));
  auto s = rt::make<TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0), 0xFFFFFF, 2.0, fontValue);
  s->set_x(10);
  s->set_y(12);
  platform::Lib::current()->addChild(s);  // draws on joining the stage
  ASSERT_EQ(TextSprite::char_ct, 3);

  rt::Ref<platform::display::BitmapData> page = orvexfl::Assets::getBitmapData(font->file);
  ASSERT_TRUE(page);
  Reference ref;
  for (int32_t i = 0; i < TextSprite::char_ct; ++i) {
    rt::Ref<orvex::text::CharacterPos> p = TextSprite::chars->get(i);
    const orvex::text::Character& c = *p->character;
    // The layout position is rounded before it is doubled, so a rounded x of 9 puts the glyph at
    // 10 + 2 * 9 = 28.
    const double gx = 10 + 2 * orvex::text::CharacterPos::round(p->x);
    const double gy = 12 + 2 * orvex::text::CharacterPos::round(p->y);
    const platform::display::BitmapData* img = page.get();
    const int32_t cx = c.x, cy = c.y, cw = c.width, ch = c.height;
    // The rectangle is captured by value, because the function runs after the loop's variables are
    // gone.
    ref.add([=](double x, double y) -> std::optional<Px> {
      // This undoes position and scale: with gx 28, x 31.5 gives u 1.75, which is page column cx +
      // 1.
      const double u = (x - gx) / 2, v = (y - gy) / 2;
      if (u < 0 || v < 0 || u >= cw || v >= ch) return std::nullopt;
      return rendertest::texel(*img, cx + static_cast<int>(std::floor(u)), cy + static_cast<int>(std::floor(v)));
    });
  }
  EXPECT_GT(renderAndCompare(ref), W * H / 2);
}

}  // namespace
