// Bitmap fonts from BMFont XML: metrics, the page file, internal scales,
// common offsets, kerning stored on the second glyph, missing elements and
// attributes, and measuring with missing glyphs.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Xml.hpp"
#include "orvex/text/Font.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

using namespace rt;
using rt::Xml;
using orvex::text::Character;
using orvex::text::Font;

namespace {

// Entry i of one list belongs to entry i of the other only while both are cleared together. The
// folding test clears just the texts and reads no positions.
std::vector<std::string> fontTraced;
std::vector<std::string> tracedAt;
void fontCapture(const Dynamic& v, const PosInfos& p) {
  fontTraced.push_back(v.toString().std());
  tracedAt.push_back(p.fileName.std() + ":" + p.methodName.std());
}

std::string fixture() {
  std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/tests/orvex/text/fixtures/tessel.fnt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The path is never opened here; the font uses it to work out where its page image lies. The glyph
// data comes from the XML text alone.
Ref<Font> font(const std::string& xml, const char* path = "data/fonts/f.fnt") {
  Ref<Xml> root = Xml::parseElement(xml);
  return make<Font>(root->node(), path);
}

// A font document with the given root attributes, common attributes and chars.
std::string doc(const std::string& rootAttrs, const std::string& commonAttrs, const std::string& chars,
                const std::string& kernings = "") {
  // Base 12 over line height 16 gives the baseline 0.75 the tests expect. Two pages are listed so
  // that a test can tell which one is taken. With kernings left empty the element is absent
  // altogether, not present and empty.
  return "<font " + rootAttrs + "><info face=\"T\" size=\"10\"/><common lineHeight=\"16\" base=\"12\" " +
         commonAttrs + "/><pages><page id=\"0\" file=\"t.png\"/><page id=\"1\" file=\"t2.png\"/></pages><chars>" +
         chars + "</chars>" + kernings + "</font>";
}

}  // namespace

TEST(FontTest, ReadsTheFixtureFont) {
  Ref<Font> f = font(fixture(), "data/fonts/tessel.fnt");
  EXPECT_EQ(f->fontName.std(), "Tessel");
  EXPECT_EQ(f->size, 14);
  EXPECT_EQ(f->lineHeight, 16);
  EXPECT_EQ(f->baseline, 0.75);
  // The page name in the XML is relative to the font file, so the directory part of the path is
  // put before it. A path without a directory, as at the end of this test, adds nothing.
  EXPECT_EQ(f->file.std(), "data/fonts/tessel_0.png");
  EXPECT_EQ(f->characters->size(), 9);
  EXPECT_TRUE(f->userData.isNull());

  Ref<Character> b = f->getCharacter('B');
  ASSERT_TRUE(b);
  EXPECT_EQ(b->id, 66);
  EXPECT_EQ(b->x, 10);
  EXPECT_EQ(b->width, 7);
  EXPECT_EQ(b->xoffset, 1);
  EXPECT_EQ(b->yoffset, 2);
  EXPECT_EQ(b->xadvance, 8);
  EXPECT_EQ(b->get_font().get(), f.get());
  EXPECT_TRUE(f->getCharacter(' ')->isBlank());
  EXPECT_FALSE(b->isBlank());

  struct Pair {
    int32_t first, second;
    double amount;
  };
  // Kerning is asked of the second glyph with the first one's code as the key, so AV and VA are
  // separate entries. A pair that is not listed gives 0.
  for (const Pair& p : {Pair{'A', 'V', -2}, Pair{'V', 'A', -1}, Pair{'a', 'b', 1}, Pair{500, 'B', 3},
                        Pair{'b', 'a', 0}, Pair{'V', 'V', 0}})
    EXPECT_EQ(f->getCharacter(p.second)->kerning(p.first), p.amount) << p.first << " " << p.second;
  EXPECT_FALSE(f->characters->exists(999));  // the pair with a missing second glyph is dropped

  EXPECT_EQ(font(fixture(), "tessel.fnt")->file.std(), "tessel_0.png");
}

TEST(FontTest, InternalScalesAndCommonOffsets) {
  // Glyph 65 has a different number in each attribute, so a swapped field or a wrong scale shows
  // up in the checks below.
  const char* ch = "<char id=\"65\" x=\"3\" y=\"4\" width=\"5\" height=\"6\" xoffset=\"1\" yoffset=\"2\" xadvance=\"7\"/>"
                   "<char id=\"66\" x=\"0\" y=\"0\" width=\"5\" height=\"6\" xoffset=\"0\" yoffset=\"0\" xadvance=\"7\"/>";
  const char* kern = "<kernings><kerning first=\"65\" second=\"66\" amount=\"-1.5\"/></kernings>";
  struct Case {
    const char* root;
    const char* common;
    double sx, sy;
    double offX, offY;
  };
  // In the last row only the X scale is given, so Y stays 1. The common xoffset is scaled too: 4 x
  // 0.5 = 2, which makes the glyph's xoffset 1 x 0.5 + 2 = 2.5. Its yoffset is 2 x 1 - 2 = 0.
  const Case cases[] = {
      {"", "", 1, 1, 0, 0},
      {"internalScale=\"2\"", "", 2, 2, 0, 0},
      {"internalScale=\"2\" internalScaleY=\"3\"", "", 2, 3, 0, 0},
      {"internalScaleY=\"3\" internalScale=\"2\"", "", 2, 3, 0, 0},  // the specific one wins, whatever the order
      {"internalScaleX=\"0.5\"", "xoffset=\"4\" yoffset=\"-2\"", 0.5, 1, 2, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    Ref<Font> f = font(doc(c.root, c.common, ch, kern));
    EXPECT_EQ(f->internalScaleX, c.sx);
    EXPECT_EQ(f->internalScaleY, c.sy);
    // The size follows the vertical scale, not the horizontal one: with scales 2 and 3 it is 30,
    // not 20.
    EXPECT_EQ(f->size, 10 * c.sy);
    EXPECT_EQ(f->lineHeight, 16 * c.sy);
    EXPECT_EQ(f->baseline, 0.75);  // independent of the vertical scale
    Ref<Character> a = f->getCharacter('A');
    EXPECT_EQ(a->xoffset, 1 * c.sx + c.offX);
    EXPECT_EQ(a->yoffset, 2 * c.sy + c.offY);
    EXPECT_EQ(a->xadvance, 7 * c.sx);
    EXPECT_EQ(a->x, 3);  // the page rectangle is not scaled
    EXPECT_EQ(a->y, 4);
    EXPECT_EQ(a->width, 5);
    EXPECT_EQ(a->height, 6);
    // Kerning moves the pen sideways, so it takes the horizontal scale: -1.5 becomes -3 at scale
    // 2.
    EXPECT_EQ(f->getCharacter('B')->kerning('A'), -1.5 * c.sx);
    EXPECT_EQ(f->file.std(), "data/fonts/t.png");  // only the first page
  }
}

TEST(FontTest, RepeatedAndIncompleteGlyphs) {
  Ref<Font> f = font(doc("", "",
                         "<char id=\"65\" width=\"1\" xadvance=\"3\"/><char id=\"65\" width=\"2\" xadvance=\"4\"/>"
                         "<char id=\"66\"/>",
                         "<kernings><kerning first=\"65\" second=\"66\" amount=\"1\"/>"
                         "<kerning first=\"65\" second=\"66\" amount=\"2\"/></kernings>"));
  EXPECT_EQ(f->getCharacter('A')->width, 2);  // the second wins
  EXPECT_EQ(f->getCharacter('A')->xadvance, 4);
  Ref<Character> b = f->getCharacter('B');
  EXPECT_EQ(b->x, 0);  // missing integers read as 0, decimals as NaN
  // NaN compares unequal even to itself, so an equality check could not express this.
  EXPECT_TRUE(std::isnan(b->xadvance));
  EXPECT_TRUE(std::isnan(b->yoffset));
  EXPECT_EQ(b->kerning('A'), 2);  // a repeated pair keeps its last amount
}

TEST(FontTest, MissingElementsFail) {
  const char* info = "<info face=\"T\" size=\"1\"/>";
  const char* common = "<common lineHeight=\"2\" base=\"1\"/>";
  const char* pages = "<pages><page file=\"p.png\"/></pages>";
  const char* chars = "<chars/>";
  // Pages are passed as text rather than a flag because they can fail in two ways: no pages
  // element, or one with no page in it.
  auto build = [&](bool i, bool c, const char* p, bool ch) {
    return std::string("<font>") + (i ? info : "") + (c ? common : "") + p + (ch ? chars : "") + "</font>";
  };
  // Each case leaves out exactly one thing, in the order info, common, pages, the page inside
  // pages, and chars.
  const std::string cases[] = {
      build(false, true, pages, true),  build(true, false, pages, true), build(true, true, "", true),
      build(true, true, "<pages/>", true), build(true, true, pages, false),
  };
  for (const std::string& xml : cases) {
    try {
      font(xml);
      // Reached only when the constructor did not throw. It records the failure without leaving
      // the loop, so the other cases still run.
      ADD_FAILURE() << xml;
    } catch (const Throw& t) {
      // The text is compared as well as the type, so a Throw raised for some other reason does not
      // pass.
      EXPECT_EQ(t.value().toString().std(), kNullObjectReference) << xml;
    }
  }
  // The same pieces with nothing left out must load, which shows that the failures above come from
  // the missing element. An empty chars element is enough and gives an empty map.
  EXPECT_EQ(font(build(true, true, pages, true))->characters->size(), 0);  // no kernings: fine
}

TEST(FontTest, StringWidthAndMissingGlyphs) {
  Ref<Font> f = font(fixture());
  // The trace function is shared by the whole program, so the old one is kept and put back before
  // the final checks, where a failed assertion would leave the test early.
  TraceFn old = Trace::setFunction(&fontCapture);
  fontTraced.clear();
  tracedAt.clear();
  struct Case {
    const char* text;
    double width;
    size_t traces;
  };
  // The expected sums follow the pen: AV is 8 for A, then -2 + 8 for V, 14 in all. In the last row
  // the literal is split because a hex escape would otherwise take the "a" as another digit.
  const Case cases[] = {
      {"", 0, 0},
      {"AV", 8 + (-2 + 8), 0},
      {"VA", 8 + (-1 + 8), 0},
      {"A?V", 8 + 8, 1},       // the missing code still counts as the previous one: no AV kerning
      {"A\nV", 8 + 8, 0},      // codes 32 and below are looked up silently
      {"a b", 6 + 4 + 6, 0},
      {"\xC3\xA9" "a", 6, 1},  // code points, not bytes
  };
  for (const Case& c : cases) {
    // Traces are counted as a difference because the list is not cleared between cases; its full
    // contents are checked after the loop.
    size_t before = fontTraced.size();
    EXPECT_EQ(f->stringWidth(c.text), c.width) << c.text;
    EXPECT_EQ(fontTraced.size() - before, c.traces) << c.text;
  }
  Trace::setFunction(old);
  // Asserted rather than expected, since the lines below index into the list.
  ASSERT_EQ(fontTraced.size(), 2u);
  EXPECT_EQ(fontTraced[0], "Character not found: 63");
  EXPECT_EQ(fontTraced[1], "Character not found: 233");
  EXPECT_EQ(tracedAt[0], "Font:getCharacter");
}

// A missing code point is traced once per font; its repeats only count, with
// a line at every tenfold count, and past kFoldedCodes distinct code points
// the rest share one count.
TEST(FontTest, MissingGlyphsAreTracedOncePerCodePoint) {
  Ref<Font> f = font(fixture());
  TraceFn old = Trace::setFunction(&fontCapture);
  fontTraced.clear();
  std::string marks;
  // Lines appear at counts 1, 10, 100, 1000 and 10000. The next would need 100000, so 30000
  // repeats give exactly five.
  for (int i = 0; i < 30000; ++i) marks += "\xCC\x81";  // U+0301, missing
  f->stringWidth(String(marks));
  f->stringWidth(String("\xC3\xA9"));
  EXPECT_EQ(fontTraced, (std::vector<std::string>{
                            "Character not found: 769", "Character not found: 769 (10 times, folded)",
                            "Character not found: 769 (100 times, folded)", "Character not found: 769 (1000 times, folded)",
                            "Character not found: 769 (10000 times, folded)", "Character not found: 233"}));
  fontTraced.clear();
  // This font already follows 769 and 233, so kFoldedCodes - 2 of these new codes get their own
  // line. The loop asks for kFoldedCodes + 10 codes, which leaves 12 for the shared count; it
  // traces at 1 and at 10.
  for (int32_t c = 0x4E00; c < 0x4E00 + static_cast<int32_t>(Font::kFoldedCodes) + 10; ++c) f->getCharacter(c);
  EXPECT_EQ(fontTraced.size(), Font::kFoldedCodes - 2 + 2) << "one each while followed, then one count line and its tenfold";
  EXPECT_EQ(fontTraced.back(), "Character not found: 10 more code points (folded)");
  // A second font is needed because the first has already reported 769 and used up its separately
  // followed codes.
  Ref<Font> other = font(fixture());
  fontTraced.clear();
  other->getCharacter(769);
  EXPECT_EQ(fontTraced, (std::vector<std::string>{"Character not found: 769"})) << "each font reports its own";
  Trace::setFunction(old);
}

TEST(FontTest, ReachableByName) {
  Dynamic root = Xml::parseElement(fixture());
  Dynamic f = ClassInfo::byName("com.tamsinvoll.orvex.text.Font")->create(std::vector<Dynamic>{root, "x/y.fnt"});
  EXPECT_EQ(Reflect::field(f, "file"), Dynamic("x/tessel_0.png"));
  Dynamic a = Reflect::callField(f, "getCharacter", {65});
  // The expected value is an Int while the field holds a decimal, so this equality goes by number
  // and not by kind.
  EXPECT_EQ(Reflect::field(a, "xadvance"), Dynamic(8));
  EXPECT_EQ(Reflect::getProperty(a, "font").object(), f.object());
  EXPECT_EQ(Reflect::callField(f, "stringWidth", {"AV"}), Dynamic(14));
  // An inline picture starts as an empty glyph of a font.
  Dynamic pic = ClassInfo::byName("com.tamsinvoll.orvex.text.Character")->create(std::vector<Dynamic>{Dynamic(), f});
  // With null as the first argument there is no glyph data to read, so the width is 0 and there is
  // no kerning table. The font given second is still set.
  EXPECT_EQ(Reflect::field(pic, "width"), Dynamic(0));
  EXPECT_TRUE(Reflect::field(pic, "kernings").isNull());
  EXPECT_EQ(Reflect::getProperty(pic, "font").object(), f.object());
}
