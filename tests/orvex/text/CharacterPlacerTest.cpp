// Glyph placement: pen, kerning, spacing and scale; line alignment and
// vertical positions; measuring; and the wrapping placer's line breaks,
// including kerning on the line a word is carried to.
//
// The fixture font Tessel: line height 16, base 12 (baseline 0.75); "a" and
// "x" advance 6, "b" 6 with kerning +1 after "a", "c" 5, space 4 (blank),
// "A" and "V" 8 with kerning -2 for "AV" and -1 for "VA"; "a" has yoffset 5,
// "b" 2.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <fstream>
#include <string>
#include <vector>

#include "runtime/Xml.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

using namespace rt;
using rt::Xml;
using namespace orvex::text;

namespace {

Ref<Font> tessel() {
  static Ref<Font> f = [] {
    std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/tests/orvex/text/fixtures/tessel.fnt", std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ref<Xml> root = Xml::parseElement(xml);
    return make<Font>(root->node(), "data/fonts/tessel.fnt");
  }();
  return f;
}

// The caller's walk: "\n" is a line break, every other code is placed with
// the code before it and its index as id; then finish().
std::vector<Ref<CharacterPos>> layout(CharacterPlacer& p, const std::string& text, double scale = 1) {
  std::vector<Ref<CharacterPos>> out;
  Ref<Font> f = tessel();
  p.reset();
  int32_t last = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    int32_t code = static_cast<unsigned char>(text[i]);
    if (code == '\n') {
      p.newLine(f, scale);
      last = -1;
      continue;
    }
    out.push_back(p.place(f->getCharacter(code), last, scale, static_cast<int32_t>(i)));
    last = code;
  }
  p.finish();
  return out;
}

std::vector<double> xs(const std::vector<Ref<CharacterPos>>& v) {
  std::vector<double> out;
  for (const auto& p : v) out.push_back(p->x);
  return out;
}
std::vector<double> ys(const std::vector<Ref<CharacterPos>>& v) {
  std::vector<double> out;
  for (const auto& p : v) out.push_back(p->y);
  return out;
}
std::vector<int32_t> lines(const std::vector<Ref<CharacterPos>>& v) {
  std::vector<int32_t> out;
  for (const auto& p : v) out.push_back(p->line);
  return out;
}

struct RoundOff {
  RoundOff() { CharacterPos::ROUND = false; }
  ~RoundOff() { CharacterPos::ROUND = true; }
};

}  // namespace

TEST(CharacterPlacerTest, PenKerningSpacingAndScale) {
  struct Case {
    const char* name;
    const char* text;
    double scale;
    double spacing;
    std::vector<double> x;
    double tx;
  };
  const Case cases[] = {
      {"kerned pair", "ab", 1, 0, {0, 7}, 13},
      {"other order", "ba", 1, 0, {0, 6}, 12},
      {"scale", "ab", 2, 0, {0, 14}, 26},
      {"negative kerning", "AV", 1, 0, {0, 6}, 14},
      {"xoffset", "aB", 1, 0, {0, 7}, 14},
      {"spacing 2 at scale 3", "aa", 3, 2, {0, 24}, 48},
  };
  for (const Case& c : cases) {
    CharacterPlacer p(1000, 0, c.spacing);
    auto placed = layout(p, c.text, c.scale);
    EXPECT_EQ(xs(placed), c.x) << c.name;
    EXPECT_EQ(p.tx, c.tx) << c.name;
  }
  // Spacing is not part of measuring.
  EXPECT_EQ(CharacterPlacer::getWidth("aa", tessel(), 3), 36);
  CharacterPlacer p(1000);
  EXPECT_THROW(p.place(nullptr, -1, 1, 0), Throw);
  EXPECT_EQ(p.getCurrentY(), 0);
}

TEST(CharacterPlacerTest, Alignment) {
  struct Case {
    double width;
    int32_t alignment;
    double x;  // of a lone "a" at scale 2.5, a line 15 pixels wide
  };
  const Case cases[] = {
      {100, 0, 0}, {100, 1, 43}, {100, 2, 85}, {10, 1, -2}, {10, 2, -5}, {15, 2, 0},
  };
  for (const Case& c : cases) {
    CharacterPlacer p(c.width, c.alignment);
    auto placed = layout(p, "a", 2.5);
    EXPECT_EQ(placed[0]->x, c.x) << c.width << " " << c.alignment;
  }
  CharacterPlacer p(100);
  EXPECT_EQ(p.lineWidth(), 0);
  p.place(tessel()->getCharacter('a'), -1, 2.5, 0);
  EXPECT_EQ(p.lineWidth(), 15);

  struct Name {
    String name;
    int32_t value;
  };
  for (const Name& n : {Name{"left", 0}, Name{"right", 2}, Name{"center", 1}, Name{"", 1}, Name{"Left", 1},
                        Name{String(), 1}})
    EXPECT_EQ(CharacterPlacer::parse(n.name), n.value) << n.name.std();
}

TEST(CharacterPlacerTest, VerticalPositionsFollowTheTallestGlyph) {
  CharacterPlacer p(1000);
  p.startY = 100;
  Ref<Font> f = tessel();
  p.place(f->getCharacter('a'), -1, 1, 0);
  p.place(f->getCharacter('b'), 'a', 2, 1);
  double height = p.finishLine();
  EXPECT_EQ(height, 32);
  // Baselines meet at 0.75 x 32 below the top of the line.
  EXPECT_EQ(p.line->get(0)->y, 0.75 * (32 - 16) + 100 + 5);
  EXPECT_EQ(p.line->get(1)->y, 0.75 * (32 - 32) + 100 + 4);
  EXPECT_EQ(p.line->size(), 2u);  // the line is not cleared

  // An inline picture asks for its image height over the baseline, whatever its scale.
  auto pic = make<Character>(f);
  pic->height = 30;
  pic->userData = 1;
  EXPECT_EQ(p.getCharHeight(make<CharacterPos>(pic, 0, 0, 4, 0, 0)), 40);
  EXPECT_EQ(p.getCharHeight(p.line->get(1)), 32);

  // A font without a baseline leaves the picture at its own height (never infinite).
  auto flat = make<Font>();
  flat->lineHeight = 16;
  auto flatPic = make<Character>(flat);
  flatPic->height = 30;
  flatPic->userData = 1;
  EXPECT_EQ(p.getCharHeight(make<CharacterPos>(flatPic, 0, 0, 1, 0, 0)), 30);
}

TEST(CharacterPlacerTest, IncCharacterHeight) {
  // A font whose glyphs are taller than its lines.
  Ref<Xml> root = Xml::parseElement(
      "<font><info face=\"S\" size=\"4\"/><common lineHeight=\"4\" base=\"3\"/><pages><page file=\"s.png\"/></pages>"
      "<chars><char id=\"65\" width=\"3\" height=\"10\" xoffset=\"0\" yoffset=\"0\" xadvance=\"3\"/></chars></font>");
  Ref<Font> small = make<Font>(root->node(), "s.fnt");
  for (bool inc : {false, true}) {
    CharacterPlacer p(100, 0, 0, inc);
    p.place(small->getCharacter('A'), -1, 2, 0);
    EXPECT_EQ(p.finishLine(), inc ? 20 : 8) << inc;
  }
}

TEST(CharacterPlacerTest, RoundingIsASwitch) {
  {
    CharacterPlacer p(100, 1);
    auto placed = layout(p, "aa", 1.3);  // second x 7.8, line width 15.6 -> offset 42
    EXPECT_EQ(xs(placed), (std::vector<double>{42, 50}));
  }
  RoundOff off;
  CharacterPlacer p(100, 1);
  auto placed = layout(p, "aa", 1.3);
  EXPECT_DOUBLE_EQ(placed[0]->x, 42);
  EXPECT_DOUBLE_EQ(placed[1]->x, 42 + 7.8);
}

TEST(CharacterPlacerTest, MeasuringTexts) {
  Ref<Font> f = tessel();
  TraceFn old = Trace::setFunction([](const Dynamic&, const PosInfos&) {});
  struct Width {
    const char* text;
    int32_t start, end;
    double width;
  };
  for (const Width& w : {Width{"aab", 0, -1, 19}, Width{"aab", 1, -1, 13}, Width{"aab", 0, 2, 12},
                         Width{"a?b", 0, -1, 12}, Width{"", 0, -1, 0}, Width{"\xC3\xA9" "ab", 1, -1, 13}})
    EXPECT_EQ(CharacterPlacer::getWidth(w.text, f, 1, w.start, w.end), w.width) << w.text << " " << w.start;
  EXPECT_EQ(CharacterPlacer::getWidth("ab", f, 2), 26);

  struct Index {
    double x;
    int32_t index;
  };
  // Advances 6, 6, 7: midpoints at 3, 9 and 15.5.
  for (const Index& i : {Index{-5, 0}, Index{2.9, 0}, Index{3, 1}, Index{15.4, 2}, Index{15.5, 3}, Index{100, 3}})
    EXPECT_EQ(CharacterPlacer::getIndex("aab", f, 1, i.x), i.index) << i.x;
  EXPECT_EQ(CharacterPlacer::getIndex("", f, 1, 5), 0);
  EXPECT_EQ(CharacterPlacer::getIndex("a?b", f, 1, 6), 2);  // the missing code has no width
  Trace::setFunction(old);
}

TEST(CharacterPlacerTest, WordWrap) {
  struct Case {
    const char* name;
    const char* text;
    double width;
    int32_t alignment;
    bool wordWrap;
    std::vector<double> x, y;
    std::vector<int32_t> line;
    double height;
  };
  const Case cases[] = {
      // The second word moves on; the space is dropped. On the new line "b"
      // keeps its kerning after "a" (7, not 6). The dropped blank keeps the
      // position it was placed at.
      {"word moves", "ab ab", 25, 0, true, {0, 7, 13, 0, 7}, {5, 2, 0, 21, 18}, {0, 0, 0, 1, 1}, 32},
      {"first line aligned on its own width", "ab ab", 25, 1, true, {6, 13, 13, 6, 13}, {5, 2, 0, 21, 18},
       {0, 0, 0, 1, 1}, 32},
      {"only the crossing glyph", "ab ab", 25, 0, false, {0, 7, 13, 17, 0}, {5, 2, 0, 5, 18}, {0, 0, 0, 0, 1}, 32},
      // Every glyph carries the absolute index of the line it ends up on:
      // the current line when placed, the new one when a wrap carries it.
      {"long word broken by letters", "aaaa", 13, 0, true, {0, 6, 0, 6}, {5, 5, 21, 21}, {0, 0, 1, 1}, 32},
      {"blank starting a line is no break point", " aaa", 15, 0, true, {0, 4, 0, 6}, {0, 5, 21, 21},
       {0, 0, 1, 1}, 32},
      {"line break in the text", "ab\nab", 100, 0, true, {0, 7, 0, 7}, {5, 2, 21, 18}, {0, 0, 1, 1}, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WrapCharacterPlacer p(c.width, c.alignment, c.wordWrap);
    auto placed = layout(p, c.text);
    EXPECT_EQ(xs(placed), c.x);
    EXPECT_EQ(ys(placed), c.y);
    EXPECT_EQ(lines(placed), c.line);
    EXPECT_EQ(p.getCurrentY(), c.height);
    EXPECT_EQ(p.currentLine, 2);
  }
}

TEST(CharacterPlacerTest, BlankCrossingTheWidth) {
  WrapCharacterPlacer p(20);
  Ref<Font> f = tessel();
  for (int i = 0; i < 3; ++i) p.place(f->getCharacter('a'), i ? 'a' : -1, 1, i);
  Ref<CharacterPos> blank = p.place(f->getCharacter(' '), 'a', 1, 3);  // pen 22 > 20
  EXPECT_EQ(p.line->size(), 0u);  // the next glyph starts the new line
  EXPECT_EQ(p.tx, 0);
  EXPECT_EQ(p.currentLine, 1);
  Ref<CharacterPos> b = p.place(f->getCharacter('b'), ' ', 1, 4);
  EXPECT_EQ(b->x, 0);
  EXPECT_EQ(p.line->size(), 1u);
  EXPECT_EQ(blank->character->id, ' ');
}

TEST(CharacterPlacerTest, LineBreaksAndReset) {
  Ref<Font> f = tessel();
  WrapCharacterPlacer p(100, 0, true, 3);
  p.newLine(f, 1);
  p.newLine(f, 1);
  EXPECT_EQ(p.getCurrentY(), 2 * (16 + 3));
  EXPECT_EQ(p.currentLine, 2);
  p.place(f->getCharacter('a'), -1, 2, 0);
  p.newLine(f, 1);  // the finished line is taller than the line height
  EXPECT_EQ(p.getCurrentY(), 38 + 3 + 32);
  EXPECT_EQ(p.line->size(), 0u);

  p.reset();
  EXPECT_EQ(p.getCurrentY(), 0);
  EXPECT_EQ(p.currentLine, 0);
  EXPECT_EQ(p.tx, 0);
  EXPECT_EQ(p.width, 100);
  EXPECT_EQ(p.linePadding, 3);
  p.finish();  // an empty line adds no height but counts
  EXPECT_EQ(p.getCurrentY(), 0);
  EXPECT_EQ(p.currentLine, 1);
  EXPECT_EQ(p.getLineHeight(f, 2), 35);
  EXPECT_EQ(p.wrapLine()->size(), 0u);
}

TEST(CharacterPlacerTest, ReachableByNameWithIntegerFlags) {
  const ClassInfo* ci = ClassInfo::byName("com.tamsinvoll.orvex.text.CharacterPlacer");
  ASSERT_NE(ci, nullptr);
  EXPECT_EQ(Reflect::field(ci->create(std::vector<Dynamic>{100, 1, 0, 1}), "incCharacterHeight"), Dynamic(true));
  EXPECT_EQ(Reflect::field(ci->create(std::vector<Dynamic>{100, 1, 0, 0}), "incCharacterHeight"), Dynamic(false));
  Dynamic plain = ci->create(std::vector<Dynamic>{100});
  EXPECT_EQ(Reflect::field(plain, "alignment"), Dynamic(0));
  EXPECT_EQ(Reflect::field(plain, "spacing"), Dynamic(0));

  const ClassInfo* wrap = ClassInfo::byName("com.tamsinvoll.orvex.text.WrapCharacterPlacer");
  ASSERT_NE(wrap, nullptr);
  EXPECT_EQ(Reflect::field(wrap->create(std::vector<Dynamic>{50}), "wordWrap"), Dynamic(true));
  EXPECT_EQ(Reflect::field(wrap->create(std::vector<Dynamic>{50, 0, 0}), "wordWrap"), Dynamic(false));

  // Overrides answer through the base's names.
  Dynamic w = wrap->create(std::vector<Dynamic>{50, 0, 1, 2});
  Dynamic a = Reflect::callField(tessel(), "getCharacter", {97});
  Reflect::callField(w, "place", {a, -1, 1, 0});
  Reflect::callField(w, "finish", {});
  EXPECT_EQ(Reflect::callField(w, "getCurrentY", {}), Dynamic(18));
}

TEST(CharacterPlacerTest, LinesAreAbsoluteAcrossSeveralWraps) {
  struct Case {
    bool wordWrap;
    std::vector<int32_t> line;
    int32_t lines;
  };
  // "ab ab ab" at width 25: by words each "ab" gets a line (the blank after
  // the first carried word stays on line 1); by letters only the crossing
  // "b" moves and the rest fits behind it.
  for (const Case& c : {Case{true, {0, 0, 0, 1, 1, 1, 2, 2}, 3}, Case{false, {0, 0, 0, 0, 1, 1, 1, 1}, 2}}) {
    SCOPED_TRACE(c.wordWrap);
    WrapCharacterPlacer p(25, 0, c.wordWrap);
    EXPECT_EQ(lines(layout(p, "ab ab ab")), c.line);
    EXPECT_EQ(p.currentLine, c.lines);
  }
}
