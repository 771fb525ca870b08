// The texts of a scene: wrapping, scale, alignment, colour, fonts, the
// revealing kind and the centring in a box of a given height.
#include <gtest/gtest.h>

#include "mining/effects/Scene.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/MyRevealText.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/FormattedText.hpp"

using mining::effects::Scene;

namespace {

// Builds text fields from "<text .../>" elements with Scene::makeText and inspects the finished
// object, so no scene has to run. SetUp installs a default font before a test makes its first
// text, and the text helper turns an attribute string into a field. The font member keeps the
// loaded font for comparing identities.
class SceneTextTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The cached load matters: FontsByNameOrByFileBesideTheDefinition expects the attribute
    // "fonts/font.fnt" under "data/" to give this very object, not an equal second copy.
    font = orvex::common::Lang::getFontCached(rt::String("data/fonts/font.fnt"));
    ASSERT_TRUE(font);
    orvex::text::FontManager::defaultFont = rt::make<orvex::common::mutables::Static>(rt::Dynamic(font));
  }
  // The attributes are pasted into an XML element, so their values need single quotes. "data/" is
  // the folder that a font file name is taken from.
  static rt::Ref<orvexfl::FormattedTextBase> text(const std::string& attrs) {
    return Scene::makeText(model_test::view("<text " + attrs + "/>"), rt::String("data/"));
  }
  rt::Ref<orvex::text::Font> font;
};

TEST_F(SceneTextTest, AlignmentWordsAreExact) {
  const struct {
    const char* text;
    int32_t code;
  } cases[] = {{"center", 1}, {"right", 2}, {"left", 0}, {"Center", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(Scene::parseAlign(rt::String(c.text)), c.code) << c.text;
  // A null string, unlike the empty one in the table, and it falls back to 0 as well.
  EXPECT_EQ(Scene::parseAlign(rt::String()), 0);
}

TEST_F(SceneTextTest, WidthIsBeforeScalingAndNoWidthDoesNotWrap) {
  auto t = text("text='>>Two words' width='100' scale='2' align='center'");
  ASSERT_TRUE(rt::as<orvexfl::FormattedText>(t));
  EXPECT_FALSE(rt::as<mining::ui::MyRevealText>(t));
  ASSERT_TRUE(rt::as<orvex::text::WrapCharacterPlacer>(t->placer));
  // The wrap width is divided by the scale: 100 / 2 = 50 units, which cover 100 again once drawn
  // at double size.
  EXPECT_DOUBLE_EQ(t->placer->width, 50);
  EXPECT_EQ(t->placer->alignment, 1);
  EXPECT_DOUBLE_EQ(t->get_scaleX(), 2);
  EXPECT_DOUBLE_EQ(t->get_scaleY(), 2);
  // Without a width the written lines stay whole.
  auto plain = text("text='>>Two words'");
  EXPECT_FALSE(rt::as<orvex::text::WrapCharacterPlacer>(plain->placer));
  EXPECT_DOUBLE_EQ(plain->get_scaleX(), 1);
}

TEST_F(SceneTextTest, TheTextIsReadOnceAndDrawn) {
  auto shown = rt::as<orvexfl::FormattedText>(text("text='>>Hello'"));
  auto empty = rt::as<orvexfl::FormattedText>(text("text='nosuchsection>nosuchkey'"));
  ASSERT_TRUE(shown && empty);
  EXPECT_GT(shown->bounds->width.toFloat(), 0);
  // At most zero rather than exactly zero, so that empty bounds with a negative width pass too.
  EXPECT_LE(empty->bounds->width.toFloat(), 0);  // nothing drawn
}

TEST_F(SceneTextTest, RevealingTextKeepsItsMarkup) {
  auto t = rt::as<mining::ui::MyRevealText>(text("text='>>Typed out' reveal='true' width='80'"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->markup, rt::String("Typed out"));
  // The flag is compared exactly: "TRUE" in capitals gives the ordinary text.
  EXPECT_FALSE(rt::as<mining::ui::MyRevealText>(text("text='>>x' reveal='TRUE'")));
}

TEST_F(SceneTextTest, ColourPlaceAndCentringInABox) {
  auto t = text("text='>>x' color='ff8800' x='7' y='3' height='21'");
  EXPECT_EQ(t->default_color, 0xff8800);
  EXPECT_DOUBLE_EQ(t->get_x(), 7);
  // The font's line is 12 high: floor(21 - 12) / 2 = 4.5 further down.
  EXPECT_DOUBLE_EQ(t->get_y(), 3 + 4.5);
  // Scaling shrinks the line before the centring: 12 * 0.5 = 6, and half of the remaining 14 is 7.
  // With no y given, that is the whole offset.
  auto scaled = text("text='>>x' scale='0.5' height='20'");
  EXPECT_DOUBLE_EQ(scaled->get_y(), 7);  // floor(20 - 6) / 2
  // Unreadable values become 0 instead of failing, and a fractional position is cut to its whole
  // part, 1.9 to 1.
  auto bad = text("text='>>x' color='zz' x='left' y='1.9'");
  EXPECT_EQ(bad->default_color, 0);
  EXPECT_DOUBLE_EQ(bad->get_x(), 0);
  EXPECT_DOUBLE_EQ(bad->get_y(), 1);
}

TEST_F(SceneTextTest, FontsByNameOrByFileBesideTheDefinition) {
  auto named = rt::make<orvex::common::mutables::Static>(rt::Dynamic(font));
  orvex::text::FontManager::font_map->set(rt::String("title"), named);
  // A font found by name is shared as the registered holder itself, while one found by file is
  // compared through the font inside its holder.
  EXPECT_EQ(text("text='>>x' font='title'")->default_font.get(), named.get());
  auto byFile = text("text='>>x' font='fonts/font.fnt'")->default_font;
  ASSERT_TRUE(byFile);
  EXPECT_EQ(byFile->get().as<orvex::text::Font>().get(), font.get());
  // A font that cannot be found is logged; the text keeps the default.
  auto missing = text("text='>>x' font='fonts/none.fnt'");
  EXPECT_EQ(missing->default_font.get(), orvex::text::FontManager::defaultFont.get());
  EXPECT_TRUE(traced("none.fnt"));
}

}  // namespace
