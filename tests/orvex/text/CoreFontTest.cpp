// The core data's bitmap font (data/fonts/font.fnt with its page, baked by
// tools/FontBaker.cpp): it reads through the font reader, covers the whole
// character set the texts use, has sane line metrics and kerning, and its page
// image decodes at the size the file states with every glyph's pixels inside
// its rectangle.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Xml.hpp"
#include "orvex/text/Font.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Trace.hpp"

using namespace rt;
using rt::Xml;
using orvex::text::Character;
using orvex::text::Font;
using platform::display::BitmapData;

namespace {

const std::string kFontPath = std::string(CRAGMERE_SOURCE_DIR) + "/data/fonts/font.fnt";

std::vector<std::string> traced;
void capture(const Dynamic& v, const PosInfos&) { traced.push_back(v.toString().std()); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code points the game's texts need: printable ASCII, the Latin-1
// supplement and the typographic marks.
std::vector<int32_t> characterSet() {
  std::vector<int32_t> set;
  for (int32_t c = 32; c <= 126; ++c) set.push_back(c);
  for (int32_t c = 160; c <= 255; ++c) set.push_back(c);
  for (int32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x20AC}) set.push_back(c);
  return set;
}

bool blank(int32_t code) { return code == 32 || code == 160; }  // space, no-break space

class CoreFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string text = readFile(kFontPath);
    ASSERT_FALSE(text.empty()) << kFontPath;
    root = Xml::parseElement(String(text));
    font = make<Font>(root->node(), String(kFontPath));
  }
  Ref<Xml> root;
  Ref<Font> font;
};

TEST_F(CoreFontTest, ReadsWithSaneLineMetrics) {
  EXPECT_EQ(font->fontName.std(), "DejaVu Sans");
  EXPECT_EQ(font->size, 10);
  EXPECT_EQ(font->internalScaleX, 1);
  EXPECT_EQ(font->internalScaleY, 1);
  // Small enough for a 256 x 144 picture, whole pixels, baseline inside the line.
  EXPECT_GE(font->lineHeight, font->size);
  EXPECT_LE(font->lineHeight, 16);
  EXPECT_EQ(font->lineHeight, std::floor(font->lineHeight));
  EXPECT_GT(font->baseline, 0.5);
  EXPECT_LT(font->baseline, 1);
  EXPECT_EQ(font->file.std(), std::string(CRAGMERE_SOURCE_DIR) + "/data/fonts/font_0.png");
}

TEST_F(CoreFontTest, HasEveryCharacterOfTheSetWithinTheLine) {
  TraceFn old = Trace::setFunction(&capture);
  traced.clear();
  const double base = font->baseline * font->lineHeight;
  for (int32_t code : characterSet()) {
    SCOPED_TRACE(code);
    Ref<Character> c = font->getCharacter(code);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->id, code);
    EXPECT_GT(c->xadvance, 0);
    if (blank(code)) {
      EXPECT_EQ(c->width, 0);
      continue;
    }
    EXPECT_GT(c->width, 0);
    EXPECT_GT(c->height, 0);
    // The image lies in the line box, so lines drawn lineHeight apart never overlap.
    EXPECT_GE(c->yoffset, 0);
    EXPECT_LE(c->yoffset + c->height, font->lineHeight);
  }
  Trace::setFunction(old);
  EXPECT_TRUE(traced.empty()) << traced.front();
  // Letters sit on the baseline: "x" ends there, "p" descends below it.
  EXPECT_EQ(font->getCharacter('x')->yoffset + font->getCharacter('x')->height, base);
  EXPECT_GT(font->getCharacter('p')->yoffset + font->getCharacter('p')->height, base);
}

TEST_F(CoreFontTest, CarriesKerningPairs) {
  int32_t pairs = 0;
  for (int32_t code : characterSet()) {
    Character* c = font->findCharacter(code);
    if (c && c->kernings) pairs += c->kernings->size();
  }
  EXPECT_GT(pairs, 0);
  // "To" is among the pairs a sans face kerns tighter; measuring applies it.
  Character* o = font->findCharacter('o');
  ASSERT_TRUE(o);
  EXPECT_LT(o->kerning('T'), 0);
  EXPECT_LT(font->stringWidth("To"), font->getCharacter('T')->xadvance + o->xadvance);
}

TEST_F(CoreFontTest, PageDecodesAtTheStatedSizeWithGlyphsInPlace) {
  pugi::xml_node common = root->node().child("common");
  const int32_t scaleW = common.attribute("scaleW").as_int();
  const int32_t scaleH = common.attribute("scaleH").as_int();
  Ref<BitmapData> page = BitmapData::fromFile(font->file);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_width(), scaleW);
  EXPECT_EQ(page->get_height(), scaleH);
  EXPECT_TRUE(page->get_transparent());

  for (int32_t code : characterSet()) {
    if (blank(code)) continue;
    SCOPED_TRACE(code);
    Character* c = font->findCharacter(code);
    ASSERT_TRUE(c);
    ASSERT_GE(c->x, 0);
    ASSERT_GE(c->y, 0);
    ASSERT_LE(c->x + c->width, scaleW);
    ASSERT_LE(c->y + c->height, scaleH);
    // Every opaque pixel is white (the text display tints by multiplying) and
    // the glyph's rectangle holds some, touching each of its four edges.
    bool top = false, bottom = false, left = false, right = false;
    for (int32_t y = c->y; y < c->y + c->height; ++y)
      for (int32_t x = c->x; x < c->x + c->width; ++x) {
        uint32_t p = static_cast<uint32_t>(page->getPixel32(x, y));
        if ((p >> 24) == 0) continue;
        EXPECT_EQ(p, 0xFFFFFFFFu);
        top |= y == c->y;
        bottom |= y == c->y + c->height - 1;
        left |= x == c->x;
        right |= x == c->x + c->width - 1;
      }
    EXPECT_TRUE(top && bottom && left && right);
  }
}

}  // namespace
