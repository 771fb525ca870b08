// The text sprite: layout widths and bounds, tile records per font scale,
// tints, the scale and placer width of a drawing, and following the text
// only while on the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Character.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"

namespace {

using orvex::common::mutables::Mutable;
using orvex::text::Character;
using orvex::text::CharacterPlacer;
using orvex::text::Font;
using orvexfl::TextSprite;

// Checks the text sprite by the tile records it writes, the widths it returns and the bounds it
// measures, without a GL context. The fixture supplies a small made-up font, and each sprite gets
// its text and font as mutable values. Drawing leaves its counters in statics of the sprite class,
// so they are read right after the drawing they belong to and reset around each test. Trace output
// is redirected into the list kept here, which lets a test look at what was reported.
std::vector<std::string>& traced() {
  static std::vector<std::string> lines;
  return lines;
}
// A plain function has no fixture to write to, so the lines go to the shared list; the position is
// dropped.
void capture(const rt::Dynamic& v, const rt::PosInfos&) { traced().push_back(v.toString().std()); }

class TextSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    traced().clear();
    previous_ = rt::Trace::setFunction(&capture);
    font = makeFont(1, 1);
  }
  // The earlier trace function goes back in first, so output after this test no longer lands in
  // the list.
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    platform::Lib::reset();
    rt::ClassInfo::resetAllStatics();
  }

  // A font of 8 x 10 glyphs for "A" to "Z" (advance 9, tiles 0 to 25) on a
  // 256 x 16 page, a space without image (advance 4) and "~" with a
  // negative page x.
  static rt::Ref<Font> makeFont(double sx, double sy) {
    // The line height of 12 differs from the glyph height of 10, which lets the tests tell line
    // spacing from measured bounds.
    auto f = rt::make<Font>();
    f->lineHeight = 12;
    f->internalScaleX = sx;
    f->internalScaleY = sy;
    f->characters = rt::make<rt::IntMap<rt::Ref<Character>>>();
    auto add = [&](int32_t id, int32_t x, int32_t w, double adv) {
      auto c = rt::make<Character>(f);
      c->id = id;
      c->x = x;
      c->width = w;
      c->height = w > 0 ? 10 : 0;
      c->xadvance = adv;
      f->characters->set(id, c);
    };
    // Glyphs 8 wide stand 9 apart, so "Z" covers x 225 to 232 and the row fits the 256-pixel page.
    for (int32_t i = 0; i < 26; ++i) add('A' + i, i * 9, 8, 9);
    add(32, 0, 0, 4);
    // The "~" has a size and an advance but no usable place on the page, so it takes up room
    // without being drawn.
    add(126, -1, 8, 9);
    // The renderer is attached in advance with a blank page, since this font names no file to load
    // one from.
    f->userData = rt::Dynamic(rt::make<orvexfl::_TextSprite::FontRenderer>(
        f, rt::make<platform::display::BitmapData>(256, 16, true, 0)));
    return f;
  }
  static rt::Ref<Mutable> value(const rt::Dynamic& v) {
    auto m = rt::make<Mutable>();
    m->set(v);
    return m;
  }
  // The font is read from the fixture at this moment, so a test that wants another one must assign
  // it before calling.
  rt::Ref<TextSprite> sprite(const std::string& text, double width = 0, double scale = 1, int32_t color = 0xFFFFFF) {
    return rt::make<TextSprite>(value(rt::Dynamic(rt::String(text))), rt::make<CharacterPlacer>(width), color, scale,
                                value(rt::Dynamic(font)));
  }
  // Joins the values of all tile commands in order. The flags are written only when such a command
  // exists, so a caller's -1 that survives means nothing was drawn.
  static std::vector<double> tileValues(TextSprite& s, int32_t* flags = nullptr) {
    std::vector<double> out;
    for (const auto& c : s.get_graphics()->__commands())
      if (c.op == platform::display::Graphics::Op::DrawTiles) {
        out.insert(out.end(), c.tiles.begin(), c.tiles.end());
        if (flags) *flags = c.flags;
      }
    return out;
  }
  // Left edge 100000 and width -200000 put the right edge at -100000, so an untouched box cannot
  // be mistaken for a real one of size zero.
  static void expectEmptyBounds(TextSprite& s) {
    EXPECT_EQ(s.bounds->x.toFloat(), 100000);
    EXPECT_EQ(s.bounds->y.toFloat(), 100000);
    EXPECT_EQ(s.bounds->width.toFloat(), -200000);
    EXPECT_EQ(s.bounds->height.toFloat(), -200000);
  }

  rt::Ref<Font> font;
  rt::TraceFn previous_ = nullptr;
};

TEST_F(TextSpriteTest, DrawsOneTilePerGlyphAndMeasuresTheLine) {
  auto s = sprite("AB C");
  EXPECT_EQ(s->draw(), 9 + 9 + 4 + 9);
  int32_t flags = -1;
  // A at 0, B at 9, C after the space at 22; tiles by character order (A 0, B 1, C 2).
  EXPECT_EQ(tileValues(*s, &flags), (std::vector<double>{0, 0, 0, 9, 0, 1, 22, 0, 2}));
  EXPECT_EQ(flags, 0);
  // Three drawn glyphs take three values each: x, y and tile. The space adds none, yet it is among
  // the four characters counted next.
  EXPECT_EQ(TextSprite::getTilesLength(), 9);
  EXPECT_EQ(TextSprite::char_ct, 4);
  EXPECT_EQ(s->getRectangle()->x.toFloat(), 0);
  // The bounds end with the last glyph's image, 22 + 8 = 30, while the returned width includes its
  // full advance and is 31.
  EXPECT_EQ(s->getRectangle()->width.toFloat(), 30);
  EXPECT_EQ(s->getRectangle()->height.toFloat(), 10);
}

TEST_F(TextSpriteTest, TextsWithoutImagesDrawNothingButStillMeasure) {
  struct Case {
    const char* text;
    double width;
  };
  // Advances still add up: three spaces make 12, and "~ ~" makes 9 + 4 + 9 = 22.
  for (const Case& c : {Case{"", 0}, Case{"   ", 12}, Case{"~ ~", 22}}) {
    SCOPED_TRACE(c.text);
    auto s = sprite(c.text);
    EXPECT_EQ(s->draw(), c.width);
    EXPECT_TRUE(tileValues(*s).empty());
    EXPECT_EQ(TextSprite::ct, 0);
    expectEmptyBounds(*s);
  }
}

TEST_F(TextSpriteTest, TheHookSeesGlyphsWithoutImageAsTileMinusOne) {
  std::vector<int32_t> tiles;
  auto hook = rt::nativeFunction([&](rt::Args a) -> rt::Dynamic {
    // The hook is called in two ways; a second argument that is not null marks the call that
    // passes a tile number.
    if (!rt::arg(a, 1).isNull()) tiles.push_back(rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  auto s = sprite("A~B");
  s->draw(hook);
  EXPECT_EQ(tiles, (std::vector<int32_t>{0, -1, 1}));
  // Only the two glyphs with an image leave records, 2 * 3 values.
  EXPECT_EQ(TextSprite::ct, 6);
}

// With a null second argument the hook is asked for a character by its code. A Character it
// returns is used, anything else is ignored, so "B" keeps its 9 and the width is 50 + 9 = 59.
TEST_F(TextSpriteTest, AHookCharacterReplacesTheFontsGlyph) {
  auto wide = rt::make<Character>(font);
  wide->id = 'Z';
  wide->xadvance = 50;
  auto hook = rt::nativeFunction([&](rt::Args a) -> rt::Dynamic {
    if (rt::arg(a, 1).isNull() && rt::arg(a, 0).toInt() == 'A') return rt::Dynamic(wide);
    if (rt::arg(a, 1).isNull()) return rt::Dynamic(rt::String("not a character"));
    return rt::Dynamic();
  });
  auto s = sprite("AB");
  EXPECT_EQ(s->draw(hook), 59);
}

TEST_F(TextSpriteTest, AnInternallyScaledFontWritesATransformPerGlyph) {
  font = makeFont(2, 1);
  auto s = sprite("AB");
  s->draw();
  int32_t flags = -1;
  // Each glyph now takes seven values: x, y, tile and the four numbers of a 2 x 2 matrix. The
  // scale widens the image but not the advance, so "B" still starts at 9 and ends at 9 + 16.
  EXPECT_EQ(tileValues(*s, &flags), (std::vector<double>{0, 0, 0, 2, 0, 0, 1, 9, 0, 1, 2, 0, 0, 1}));
  EXPECT_EQ(flags, 16);
  EXPECT_EQ(s->getRectangle()->width.toFloat(), 9 + 16);
}

TEST_F(TextSpriteTest, ColourTintsTheMultipliers) {
  auto plain = sprite("A");
  EXPECT_EQ(plain->getColorTransform()->redMultiplier, 1);
  auto orange = sprite("A", 0, 1, 0xFF8000);
  auto t = orange->getColorTransform();
  EXPECT_DOUBLE_EQ(t->redMultiplier, 1);
  EXPECT_DOUBLE_EQ(t->greenMultiplier, 128.0 / 255);
  EXPECT_DOUBLE_EQ(t->blueMultiplier, 0);
  platform::geom::ColorTransform c;
  // Black would give 0, yet red and blue come out at 0.5, the last argument.
  TextSprite::makeColor(c, 0x000000, 255, 0, 0.5);
  EXPECT_DOUBLE_EQ(c.redMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(c.blueMultiplier, 0.5);
}

TEST_F(TextSpriteTest, ScaleDividesTheLayoutWidthAndIsRestored) {
  auto placer = rt::make<orvex::text::WrapCharacterPlacer>(200, 0, false);
  auto s = rt::make<TextSprite>(value(rt::Dynamic(rt::String("ABCDEFGHIJKLMN"))), placer, 0xFFFFFF, 2.0,
                                value(rt::Dynamic(font)));
  // The result is the advance of all 14 glyphs over both lines, in scaled pixels: 2 * 126 = 252.
  EXPECT_EQ(s->draw(), 2 * 14 * 9);
  // The placer is given back its own width; left at 100, the next drawing would lay out at 50.
  EXPECT_EQ(placer->width, 200);
  EXPECT_EQ(s->get_scaleX(), 2);
  EXPECT_EQ(s->get_scaleY(), 2);
  // 100 text pixels hold 11 glyphs of 9: the twelfth starts the next line.
  EXPECT_GT(s->getRectangle()->height.toFloat(), 10);
  // The bounds are in unscaled text pixels: eleven glyphs reach 10 * 9 + 8 = 98.
  EXPECT_LE(s->getRectangle()->width.toFloat(), 100);
}

// A text wider than fitWidth is drawn at the scale that makes it that wide,
// moved down by half the line height it gave up (12-pixel lines here); a
// text that fits, or no fitWidth, keeps its scale.
TEST_F(TextSpriteTest, AFitWidthShrinksOnlyATextTooWideAndKeepsItOnItsLine) {
  // "ABCD" is 36 wide at scale 1. With a fit width of 18 the scale halves, the line loses 6 pixels
  // of height and moves down by 3, which is 6 in the halved pixels.
  struct Case {
    const char* name;
    double scale, fitWidth;
    double drawn, width, firstY;
  } cases[] = {
      {"no fit width", 1, 0, 1, 36, 0},
      {"fits", 1, 40, 1, 36, 0},
      {"exactly as wide", 1, 36, 1, 36, 0},
      {"twice too wide", 1, 18, 0.5, 18, 6},       // 12 x (1 - 0.5) / 2, in the halved pixels
      {"too wide at scale 2", 2, 36, 1, 36, 6},    // 12 x (2 - 1) / 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = sprite("ABCD", 0, c.scale);
    s->fitWidth = c.fitWidth;
    EXPECT_DOUBLE_EQ(s->draw(), c.width);
    EXPECT_DOUBLE_EQ(s->drawnScale, c.drawn);
    EXPECT_DOUBLE_EQ(s->get_scaleX(), c.drawn);
    EXPECT_DOUBLE_EQ(s->get_scaleY(), c.drawn);
    EXPECT_DOUBLE_EQ(s->scale, c.scale);  // the asked scale is kept for the next text
    const std::vector<double> tiles = tileValues(*s);
    // Four glyphs of three values; the second value is the y of the first glyph.
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_DOUBLE_EQ(tiles[1], c.firstY);
  }
}

TEST_F(TextSpriteTest, NoFontValueDrawsNothing) {
  auto s = rt::make<TextSprite>(value(rt::Dynamic(rt::String("AB"))), rt::make<CharacterPlacer>(0), 0xFFFFFF, 3.0,
                                rt::make<Mutable>());
  EXPECT_EQ(s->draw(), 0);
  // Without a font the bounds are a plain zero width, not the untouched box of a text without
  // images, and the asked scale of 3 is not applied.
  EXPECT_EQ(s->getRectangle()->width.toFloat(), 0);
  EXPECT_EQ(s->get_scaleX(), 1);
}

TEST_F(TextSpriteTest, ANullTextIsTracedAndShowsNothing) {
  auto s = rt::make<TextSprite>(nullptr, rt::make<CharacterPlacer>(0), 0xFFFFFF, 1.0, value(rt::Dynamic(font)));
  ASSERT_TRUE(s->text);
  EXPECT_EQ(s->text->get().toString().std(), "");
  ASSERT_FALSE(traced().empty());
  // Searching backwards from position 0 can match only at the start, so the rest of the message is
  // left open.
  EXPECT_EQ(traced()[0].rfind("Null Text!", 0), 0u);
  EXPECT_EQ(s->draw(), 0);
}

TEST_F(TextSpriteTest, FollowsItsTextOnlyOnTheStage) {
  auto text = value(rt::Dynamic(rt::String("A")));
  auto s = rt::make<TextSprite>(text, rt::make<CharacterPlacer>(0), 0xFFFFFF, 1.0, value(rt::Dynamic(font)));
  text->set(rt::Dynamic(rt::String("AB")));
  EXPECT_TRUE(tileValues(*s).empty()) << "off the stage nothing follows";

  platform::Lib::stage()->addChild(s);
  EXPECT_EQ(tileValues(*s).size(), 6u);
  // The listener must not be added twice, or one destroy would leave the sprite following its
  // text.
  s->init(nullptr);  // a second init without destroy
  EXPECT_EQ(text->listenerCount(rt::Atom(Mutable::UPDATED)), 1);
  text->set(rt::Dynamic(rt::String("ABC")));
  EXPECT_EQ(tileValues(*s).size(), 9u);

  auto other = value(rt::Dynamic(rt::String("Z")));
  // On the stage, setText moves the listener from the old value to the new one and draws at once.
  s->setText(other);
  EXPECT_EQ(text->listenerCount(rt::Atom(Mutable::UPDATED)), 0);
  EXPECT_EQ(tileValues(*s), (std::vector<double>{0, 0, 25}));

  platform::Lib::stage()->removeChild(s);
  EXPECT_EQ(other->listenerCount(rt::Atom(Mutable::UPDATED)), 0);
  auto third = value(rt::Dynamic(rt::String("ZZ")));
  s->setText(third);
  // The three values still belong to "Z"; drawing "ZZ" would have left six.
  EXPECT_EQ(tileValues(*s).size(), 3u) << "off the stage setText does not draw";
  s->setText(third);
  EXPECT_EQ(third->listenerCount(rt::Atom(Mutable::UPDATED)), 0);
}

TEST_F(TextSpriteTest, TheRendererIsMadeOncePerFontFromItsPage) {
  auto bare = rt::make<Font>();
  bare->characters = font->characters;
  // A page that cannot be loaded still gives a renderer, only without a tilesheet, and it is kept
  // for the font, so the second call returns the same object.
  bare->file = rt::String("tests/no/such/page.png");
  auto r = TextSprite::getRenderer(bare);
  EXPECT_FALSE(r->tilesheet);
  EXPECT_EQ(TextSprite::getRenderer(bare).get(), r.get());
  auto own = TextSprite::getRenderer(font);
  ASSERT_TRUE(own->tilesheet);
  EXPECT_EQ(own->tilesheet->get_numTiles(), 27);  // 26 letters and "~"; the space has no image
  EXPECT_EQ(own->map->get('C'), 2);
}

}  // namespace
