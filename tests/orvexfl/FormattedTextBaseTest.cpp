// The markup parser and layout of formatted text: the tag table (which font
// and colour every glyph ends up in), malformed markup, custom tags with the
// insert function, the order of setText's steps, glyph placement and
// reaching the classes by name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "FormattedTextTestSupport.hpp"

namespace {

using orvexfl::FormattedTextBase;
using orvexfl::test::tracedLines;
using GlyphMap = FormattedTextBase::GlyphMap;

// Records what the base hands its hooks; a custom tag listed in `inserts`
// calls the insert function with each of its strings in turn.
class Recorder : public FormattedTextBase {
 public:
  Recorder() : FormattedTextBase(1000, true) {}
  bool startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                      const rt::Ref<rt::Function>& insert) override {
    calls.push_back("start " + tag.std() + (value.isNull() ? std::string(" null") : "=" + value.std()));
    EXPECT_TRUE(map);
    for (const std::string& s : inserts[tag.std()]) (*insert)(rt::Dynamic(rt::String(s)));
    return true;
  }
  void renderText(const rt::Ref<GlyphMap>& map) override {
    calls.push_back("render");
    last = map;
  }
  void prepareMap(const rt::Ref<GlyphMap>& map) override {
    calls.push_back("prepare");
    EXPECT_EQ(map->size(), 0);
  }
  std::vector<std::string> calls;
  std::map<std::string, std::vector<std::string>> inserts;
  rt::Ref<GlyphMap> last;
};

class FormattedTextBaseTest : public orvexfl::test::FormattedTextFixture {};

TEST_F(FormattedTextBaseTest, TagTable) {
  struct Case {
    const char* text;
    std::map<std::string, std::string> groups;
  };
  const Case cases[] = {
      {"AB", {{"Regular/0", "AB"}}},
      {"A[b]B[/b]C", {{"Regular/0", "AC"}, {"Bold/0", "B"}}},
      {"[b=x]A", {{"Bold/0", "A"}}},  // a value is ignored
      {"[i]A[/i]B", {{"Italic/0", "A"}, {"Regular/0", "B"}}},
      {"[font=mono]A[/font]B", {{"Mono/0", "A"}, {"Regular/0", "B"}}},
      {"[font=nothing]A", {{"Regular/0", "A"}}},
      {"[font=empty]A", {{"Regular/0", "A"}}},  // an entry without a font yet
      {"[b][font]A", {{"Bold/0", "A"}}},        // no value: nothing happens
      {"[b][i]A[/b]B", {{"Italic/0", "A"}, {"Regular/0", "B"}}},  // one closing rule, no stack
      {"[i]A[/font]B", {{"Italic/0", "A"}, {"Regular/0", "B"}}},
      {"[color=ff2222]A[/color]B", {{"Regular/ff2222", "A"}, {"Regular/0", "B"}}},
      {"[color= 0x00FF00]A", {{"Regular/ff00", "A"}}},
      {"[color=12zz]A", {{"Regular/12", "A"}}},
      {"[color=zz]A", {{"Regular/0", "A"}}},
      {"[color=1]A[color=2]B[/color]C[/color]D[/color]E", {{"Regular/1", "AC"}, {"Regular/2", "B"}, {"Regular/0", "DE"}}},
      {"[color=5][color]A[/color]B", {{"Regular/5", "A"}, {"Regular/0", "B"}}},  // nothing pushed by the bare tag
      {"[/color]A", {{"Regular/0", "A"}}},
      {"[b][color=ff]A[/b]B", {{"Bold/ff", "A"}, {"Regular/ff", "B"}}},
      {"[size=40]A[/size]B[size]C", {{"Regular/0", "ABC"}}},
      {"[B]A[/B]", {{"Regular/0", "A"}}},  // a capital B is a custom tag
      {"", {}},
      {"[b][/b][color=ff][size=2]", {}},
      {"A B", {{"Regular/0", "AB"}}},  // the space has no image and is not stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto held = rt::make<Recorder>();
    Recorder& r = *held;
    r.setText(c.text);
    EXPECT_EQ(groups(r.last), c.groups);
  }
}

TEST_F(FormattedTextBaseTest, MalformedMarkupShowsAsText) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"A[[B", "A[B"}, {"A[[", "A["}, {"A[", "A["}, {"X[B", "X[B"},       {"A]B", "A]B"},
      {"A[b", "A[b"}, {"[color=ff", "[color=ff"}, {"A[[]B", "A[]B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto held = rt::make<Recorder>();
    Recorder& r = *held;
    r.setText(c.text);
    std::string shown;
    for (const auto& [group, text] : groups(r.last)) shown += text;
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(r.calls.size() == 2) << "no custom tag for malformed markup";
  }
  // "[[[b]A": the bold tag after the literal bracket still applies.
  auto held = rt::make<Recorder>();
  Recorder& r = *held;
  r.setText("[[[b]A");
  EXPECT_EQ(groups(r.last), (std::map<std::string, std::string>{{"Regular/0", "["}, {"Bold/0", "A"}}));
}

TEST_F(FormattedTextBaseTest, CustomTagsGetNameAndValueExactly) {
  auto held = rt::make<Recorder>();
  Recorder& r = *held;
  r.setText("[x=a=b]A[/y][ b][][/][Color=1][/x=1]");
  EXPECT_EQ(r.calls, (std::vector<std::string>{"prepare", "start x=a=b", "start  b null", "start  null",
                                                "start Color=1", "render"}));
  // Closing custom tags go to endCustomTag, which changes nothing.
  EXPECT_EQ(groups(r.last), (std::map<std::string, std::string>{{"Regular/0", "A"}}));

  // The font tag's value may contain "=": the whole of it is the font's name.
  orvex::text::FontManager::font_map->set("a=b", orvexfl::test::holding(rt::Dynamic(mono)));
  r.setText("[font=a=b]A");
  EXPECT_EQ(groups(r.last), (std::map<std::string, std::string>{{"Mono/0", "A"}}));

  // An empty text still runs every step.
  r.calls.clear();
  r.setText("");
  EXPECT_EQ(r.calls, (std::vector<std::string>{"prepare", "render"}));
  EXPECT_EQ(r.last->size(), 0);
  r.setText(rt::String());  // null reads as the empty text
  EXPECT_EQ(r.last->size(), 0);
}

TEST_F(FormattedTextBaseTest, InsertedMarkupIsParsedInTheCurrentStyle) {
  auto held = rt::make<Recorder>();
  Recorder& r = *held;
  r.inserts["bx"] = {"[b]X[/b]"};
  r.setText("[color=ff][bx]Y");
  // X in bold, then the rest in the default font with the colour from before.
  EXPECT_EQ(groups(r.last), (std::map<std::string, std::string>{{"Bold/ff", "X"}, {"Regular/ff", "Y"}}));

  // A second insert goes in front of the first.
  r.inserts["two"] = {"B", "A"};
  r.setText("[two]C");
  EXPECT_EQ(groups(r.last), (std::map<std::string, std::string>{{"Regular/0", "ABC"}}));
  std::vector<int32_t> codes;
  for (const auto& p : r.last->get(rt::Dynamic(regular))->get(0)->items()) codes.push_back(p->id);
  EXPECT_EQ(codes, (std::vector<int32_t>{'A', 'B', 'C'}));

  // Inserted tags are handled too, and the insert may end the text.
  r.inserts["nest"] = {"[bx]"};
  r.setText("[nest]");
  EXPECT_EQ(groups(r.last), (std::map<std::string, std::string>{{"Bold/0", "X"}}));
}

TEST_F(FormattedTextBaseTest, PlacementAndMissingCharacters) {
  auto held = rt::make<Recorder>();
  Recorder& r = *held;
  r.setStyle(30, true);
  r.setText("AB CD\nE\t\r\xE2\x82\xAC" "F");
  const auto& placed = r.last->get(rt::Dynamic(regular))->get(0)->items();
  std::vector<double> x, y;
  std::vector<int32_t> line;
  for (const auto& p : placed) {
    x.push_back(p->x);
    y.push_back(p->y);
    line.push_back(p->line);
    EXPECT_EQ(p->scale, 1);
  }
  // "AB C" crosses 30 at the D: "CD" moves on; the line feed starts line 2;
  // tab and carriage return have no glyph and take no room; the euro sign is
  // missing and traced, and still counts as the previous code.
  EXPECT_EQ(x, (std::vector<double>{0, 9, 0, 9, 0, 9}));
  EXPECT_EQ(y, (std::vector<double>{0, 0, 12, 12, 24, 24}));
  EXPECT_EQ(line, (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(tracedLines(), (std::vector<std::string>{"Character not found: 8364"}));

  // A run whose font observable holds no font is refused.
  r.default_font = rt::make<orvex::common::mutables::Mutable>();
  EXPECT_THROW(r.setText("A"), rt::Throw);
}

TEST_F(FormattedTextBaseTest, StyleAndFontsFromTheConstructor) {
  auto plainText = rt::make<FormattedTextBase>(50, false, 2);
  FormattedTextBase& plain = *plainText;
  EXPECT_EQ(plain.default_size, 16);
  EXPECT_EQ(plain.default_color, 0);
  EXPECT_EQ(plain.default_font, orvex::text::FontManager::defaultFont);
  EXPECT_EQ(plain.bold->get().as<orvex::text::Font>(), boldFont);
  EXPECT_EQ(plain.italic->get().as<orvex::text::Font>(), italicFont);
  EXPECT_FALSE(rt::as<orvex::text::WrapCharacterPlacer>(plain.placer));
  EXPECT_EQ(plain.placer->width, 50);
  EXPECT_EQ(plain.placer->alignment, 2);

  plain.setStyle(80, true, 1, false, 3);
  auto wrap = rt::as<orvex::text::WrapCharacterPlacer>(plain.placer);
  ASSERT_TRUE(wrap);
  EXPECT_EQ(wrap->width, 80);
  EXPECT_EQ(wrap->alignment, 1);
  EXPECT_FALSE(wrap->wordWrap);
  EXPECT_EQ(wrap->linePadding, 3);

  // Without usable "bold" and "italic" entries both are the default font.
  orvex::text::FontManager::font_map->set("bold", rt::make<orvex::common::mutables::Mutable>());
  orvex::text::FontManager::font_map->remove("italic");
  auto fallbackText = rt::make<FormattedTextBase>(50, true);
  FormattedTextBase& fallback = *fallbackText;
  EXPECT_EQ(fallback.bold, fallback.default_font);
  EXPECT_EQ(fallback.italic, fallback.default_font);
}

TEST_F(FormattedTextBaseTest, ReachableByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.FormattedTextBase");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic t = ci->create(std::vector<rt::Dynamic>{100, true});
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(t, "placer"), "wordWrap"), rt::Dynamic(true));
  rt::Reflect::setField(t, "default_color", 0xff);
  rt::Dynamic map = rt::Reflect::callField(t, "getArray", {rt::Dynamic(rt::make<GlyphMap>()), rt::Dynamic(regular), 5});
  EXPECT_TRUE(map.as<FormattedTextBase::Group>());
  rt::Reflect::callField(t, "setText", {rt::Dynamic(rt::String("A"))});
  EXPECT_EQ(rt::Reflect::callField(t, "endCustomTag", {rt::Dynamic(rt::String("x"))}), rt::Dynamic(false));
}

}  // namespace
