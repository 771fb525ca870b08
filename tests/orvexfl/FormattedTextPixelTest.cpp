// Formatted text on screen with the game's font: a text in two colours shows
// each glyph's page rectangle where the layout placed it, tinted by the
// colour of its group.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/FormattedText.hpp"
#include "platform/Lib.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/ClassInfo.hpp"

namespace {

using orvex::text::CharacterPos;
using rendertest::Px;
using rendertest::Reference;

// Keeps the glyph map of its last rendering.
class KeptText : public orvexfl::FormattedText {
 public:
  // No text is passed, so nothing is laid out until setText, which keeps the first map from being
  // missed; with wrapping off, the width of 0 breaks no line.
  KeptText() : FormattedText(0, false) {}
  void renderText(const rt::Ref<GlyphMap>& map) override {
    // The base call makes the children that get drawn; without it the map would be kept but the
    // screen would stay empty.
    FormattedText::renderText(map);
    last = map;
  }
  rt::Ref<GlyphMap> last;
};

class FormattedTextPixelTest : public orvexfl::test::TextPixelTest {};

TEST_F(FormattedTextPixelTest, EachColourGroupShowsInItsColour) {
  rt::Ref<orvex::text::Font> font = orvex::common::Lang::getFontCached(rt::String("data/fonts/font.fnt"));
  ASSERT_TRUE(font);
  // This must come before the text is made, because the constructor takes its default font from
  // here.
  orvex::text::FontManager::defaultFont = rt::make<orvex::common::mutables::Static>(rt::Dynamic(font));
  auto t = rt::make<KeptText>();
  // The space falls in the default colour 0, but a glyph without an image is not stored, so only
  // the red and blue groups get a child.
  t->setText("[color=ff0000]Hg[/color] [color=0000ff]#H");
  t->set_x(6);
  t->set_y(10);
  t->set_scaleX(2);
  t->set_scaleY(2);
  platform::Lib::current()->addChild(t);
  ASSERT_EQ(t->get_numChildren(), 2);

  rt::Ref<platform::display::BitmapData> page = orvexfl::Assets::getBitmapData(font->file);
  ASSERT_TRUE(page);
  Reference ref;
  int glyphs = 0;
  for (const int32_t color : {0xFF0000, 0x0000FF}) {
    rt::Ref<orvexfl::FormattedTextBase::Group> group = t->last->get(rt::Dynamic(font))->get(color);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->length(), 2);
    const double mr = ((color >> 16) & 255) / 255.0, mg = ((color >> 8) & 255) / 255.0, mb = (color & 255) / 255.0;
    for (const auto& p : group->items()) {
      ++glyphs;
      const orvex::text::Character& c = *p->character;
      // Rounding happens in text units, before the scale: an x of 4.6 becomes 5 and lands at 6 + 2
      // * 5 = 16, not at 15.2.
      const double gx = 6 + 2 * CharacterPos::round(p->x);
      const double gy = 10 + 2 * CharacterPos::round(p->y);
      const platform::display::BitmapData* img = page.get();
      const int32_t cx = c.x, cy = c.y, cw = c.width, ch = c.height;
      // Captured by value because the function runs after this iteration has ended; the raw image
      // pointer stays valid while page holds the bitmap.
      ref.add([=](double x, double y) -> std::optional<Px> {
        // Maps a screen point back to a glyph texel: with gx = 16, x = 19.5 gives u = 1.75, so
        // column cx + 1. The right and bottom edges are exclusive, which keeps neighbouring page
        // glyphs out.
        const double u = (x - gx) / 2, v = (y - gy) / 2;
        if (u < 0 || v < 0 || u >= cw || v >= ch) return std::nullopt;
        const Px s = rendertest::texel(*img, cx + static_cast<int>(std::floor(u)), cy + static_cast<int>(std::floor(v)));
        // The tint scales colour only; alpha stays as on the page.
        return Px{s.r * mr, s.g * mg, s.b * mb, s.a};
      });
    }
  }
  EXPECT_EQ(glyphs, 4);
  EXPECT_GT(renderAndCompare(ref), W * H / 2);

  // Both colours really are on screen: some pixel is clearly red, some clearly blue.
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  bool red = false, blue = false;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint32_t c = static_cast<uint32_t>(shot->getPixel32(x, y));
      const uint32_t r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
      // The low limits on the other channels reject untinted white: 0xC80000 counts as red,
      // 0xFFFFFF does not.
      red = red || (r > 128 && g < 32 && b < 32);
      blue = blue || (b > 128 && r < 32 && g < 32);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

}  // namespace
