// Keyboard keys: names, identity, the shared layout look, drawing and the
// 16-bit stored code.
#include <numbers>

#include "orvex/common/Keyboard.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableKey.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/KeyTestSupport.hpp"

namespace {

using orvexfl::bindings::ControllerKey;
using orvexfl::bindings::KeyboardKey;

// Follows a keyboard key from its code to a name, from the name to its look in the language's
// layout, and from the look to the cap, text and icon drawn. Looks are cached by name in
// Lang::key_cache, so keys of one code share one object, and the cache has to match the layout in
// use. Codes below 1 or above 32767 collapse to -1, which stands for no key, and the 16-bit stored
// form relies on that range.
class KeyboardKeyTest : public keytest::KeyTest {};

TEST_F(KeyboardKeyTest, NamesFollowTheKeyCodeTable) {
  // The last three codes, 145, -1 and 0, have no name in the table and give "?".
  const std::pair<int32_t, const char*> cases[] = {
      {8, "BACKSPACE"}, {16, "LSHIFT"}, {32, "SPACE"}, {40, "DOWN"},     {46, "DELETE"},   {48, "KEY_0"},
      {57, "KEY_9"},    {65, "KEY_A"},  {90, "KEY_Z"}, {96, "NUMPAD_0"}, {105, "NUMPAD_9"}, {112, "F1"},
      {123, "F12"},     {144, "NUM_LOCK"}, {192, "BACK_QUOTE"}, {222, "QUOTE"}, {145, "?"}, {-1, "?"}, {0, "?"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(KeyboardKey::getKeyName(code).std(), name) << code;
}

TEST_F(KeyboardKeyTest, NoKeyBelowOneOrAboveTheStoredRange) {
  // Values on both sides of the range 1 to 32767. The constructor turns each into -1 and attaches
  // no look, so drawing leaves the layer empty and the column is 0.
  for (int32_t code : {0, -5, 32768, 40000}) {
    auto k = rt::make<KeyboardKey>(code);
    EXPECT_EQ(k->key, -1) << code;
    EXPECT_FALSE(k->mutable_) << code;
    EXPECT_EQ(k->getKeyX(), 0);
    EXPECT_TRUE(drawn(*k).empty());
  }
}

TEST_F(KeyboardKeyTest, KeysOfOneCodeAreEqualAndShareTheirLook) {
  auto a = rt::make<KeyboardKey>(38), b = rt::make<KeyboardKey>(38);
  EXPECT_TRUE(a->equals(rt::Dynamic(b)));
  EXPECT_EQ(a->hashCode(), 38);
  EXPECT_EQ(a->mutable_.get(), b->mutable_.get());
  // The test layout has no entry named UP, yet a look is still made and cached under that name.
  EXPECT_EQ(orvex::common::Lang::key_cache->get(rt::String("UP")).get(), a->mutable_.get());
  // The number is the same but the kind differs, so code 38 alone does not make two keys equal.
  EXPECT_FALSE(a->equals(rt::Dynamic(rt::make<ControllerKey>(38))));
  EXPECT_FALSE(a->equals(rt::Dynamic(rt::make<KeyboardKey>(39))));
  EXPECT_FALSE(a->equals(rt::Dynamic()));
}

TEST_F(KeyboardKeyTest, DrawsTheCapOfItsSizeTheTextAndTheIcon) {
  auto a = rt::make<KeyboardKey>(65);
  rt::Ref<orvexfl::TileLayer> layer;
  EXPECT_EQ(cells(drawn(*a, &layer)), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
  ASSERT_EQ(layer->get_numChildren(), 1);
  auto text = rt::cast<orvexfl::TextSprite>(layer->getChildAt(0));
  EXPECT_EQ(text->text->get().toString().std(), "A");
  // The text starts at the left edge of the cap: the tiles are 32 pixels wide and centred on the
  // drawing position, so the edge lies 16 to the left of 50.
  EXPECT_EQ(text->get_x(), 50 - 16);
  EXPECT_DOUBLE_EQ(text->getColorTransform()->redMultiplier, 205.0 / 255);

  // The cap's column follows the size in the layout: 1 without a type, 2 for medium and 3 for
  // large.
  EXPECT_EQ(rt::make<KeyboardKey>(32)->getKeyX(), 3);
  auto left = rt::make<KeyboardKey>(37);
  const auto g = drawn(*left);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].col, 2);
  EXPECT_EQ(g[1].col, 3);
  EXPECT_EQ(g[1].row, 4);
  // The cap is recorded first and the icon on top of it, turned by a quarter: a is about 0, b
  // about -1 and c about 1.
  const double r = std::numbers::pi / 2;
  EXPECT_TRUE(keytest::near(g[1].a, std::cos(r)) && keytest::near(g[1].b, -std::sin(r)) &&
              keytest::near(g[1].c, std::sin(r)));
  // A name the layout lacks shows "?" and the name on a small cap.
  auto f5 = rt::make<KeyboardKey>(116);
  drawn(*f5, &layer);
  EXPECT_EQ(rt::cast<orvexfl::TextSprite>(layer->getChildAt(0))->text->get().toString().std(), "?F5");
}

// A text wider than its cap's face (the cap less its two-pixel rim), with a
// pixel to spare at each side, takes the next wider cap; the widest cap is
// the last resort. The key still reports its own size.
TEST_F(KeyboardKeyTest, ATextWiderThanItsCapTakesAWiderCap) {
  rt::Ref<orvex::text::Font> font = orvex::common::Lang::getFontCached(rt::String("data/fonts/font.fnt"));
  ASSERT_TRUE(font);
  // Measuring needs a font, so the default one has to be in place before any key is drawn.
  orvex::text::FontManager::defaultFont = rt::make<orvex::common::mutables::Static>(rt::Dynamic(font));
  orvex::common::Lang::lang->keyboard = orvex::common::Keyboard::parse(
      "<keyboard><key name=\"KEY_A\">A</key><key name=\"LSHIFT\" type=\"medium\">Shift</key>"
      "<key name=\"KEY_B\">Backspace key</key><key name=\"KEY_C\" type=\"medium\">Tab</key></keyboard>");
  // Looks are cached by name; with a fresh map the keys below are certain to take theirs from the
  // layout just set.
  orvex::common::Lang::key_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableKey>>>();
  // "A" fits the small cap and "Tab" the medium one. "Shift" is too wide for its medium cap and
  // moves from column 2 to 3. "Backspace key" starts on the small cap and passes the medium one as
  // well, ending at 3.
  const std::pair<int32_t, int32_t> cases[] = {{65, 1}, {16, 3}, {66, 3}, {67, 2}};
  for (const auto& [code, column] : cases) {
    auto k = rt::make<KeyboardKey>(code);
    rt::Ref<orvexfl::TileLayer> layer;
    const auto g = drawn(*k, &layer);
    ASSERT_EQ(layer->get_numChildren(), 1) << code;
    // A text measuring 0 would fit any cap, and the column check would then prove nothing.
    ASSERT_GT(rt::cast<orvexfl::TextSprite>(layer->getChildAt(0))->getRectangle()->width.toFloat(), 0) << code;
    ASSERT_FALSE(g.empty()) << code;
    EXPECT_EQ(g[0].col, column) << code;
    EXPECT_EQ(g[0].row, 0) << code;
  }
  // Widening affects only the drawing: LSHIFT was drawn with column 3 above but still answers 2.
  EXPECT_EQ(rt::make<KeyboardKey>(16)->getKeyX(), 2);
}

TEST_F(KeyboardKeyTest, StoresTheCodeAsSigned16Bits) {
  struct Case {
    int32_t code;
    std::vector<uint8_t> bytes;
    int32_t loaded;
  };
  // No key (a code below 1) is -1; a stored 0 also loads as no key.
  const Case cases[] = {{90, {0x5A, 0x00}, 90}, {32767, {0xFF, 0x7F}, 32767}, {0, {0xFF, 0xFF}, -1}};
  for (const Case& c : cases) {
    auto out = rt::make<rt::io::BytesOutput>();
    rt::make<KeyboardKey>(c.code)->save(out);
    EXPECT_EQ(bytesOf(out), c.bytes) << c.code;
    auto back = rt::make<KeyboardKey>(rt::EmptyTag{});
    back->load(input(c.bytes));
    EXPECT_EQ(back->key, c.loaded);
  }
  // A code above 32767 (written by name) is stored as 0, which loads back as no key.
  for (int32_t code : {32768, 40000, 70000}) {
    auto k = rt::make<KeyboardKey>(65);
    // The constructor would turn such a code into -1, so it is written to the field of a valid
    // key. Merely cutting 70000 to 16 bits would leave 4464, a different code that would load as a
    // real key; storing 0 avoids that.
    k->key = code;
    auto out = rt::make<rt::io::BytesOutput>();
    k->save(out);
    EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{0x00, 0x00})) << code;
    auto back = rt::make<KeyboardKey>(rt::EmptyTag{});
    back->load(input(bytesOf(out)));
    EXPECT_EQ(back->key, -1) << code;
  }
}

}  // namespace
