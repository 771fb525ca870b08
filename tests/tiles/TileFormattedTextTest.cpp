// Tile, key, language-text and script-value tags in formatted and revealed
// text: the tile description, the cached glyphs and their fit to each
// text's font, the icons they make, the inserted texts, failures and reset.
#include "tiles/TileFormattedText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TileDataFixture.hpp"
#include "controls/KeyRenderer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/controls/AbstractKey.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/IntMap.hpp"
#include "tiles/TileRevealText.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using orvex::text::CharacterPos;
using orvex::text::Font;
using tiles::KeyCharacter;
using tiles::TileCharacter;
using tiles::TileFormattedText;
using tiles::render::StaticPlayAnimation;

// A font of lineHeight `lh` with 6 x 9 glyphs "A" and "B" (advance 7).
rt::Ref<Font> makeFont(double lh, double scaleX = 1, double scaleY = 1) {
  // The internal scales divide the size of a tile's glyph: with scaleX 2 a 16 pixel tile gets a
  // width of 8.
  auto f = rt::make<Font>();
  f->lineHeight = lh;
  f->baseline = 0.8;
  f->internalScaleX = scaleX;
  f->internalScaleY = scaleY;
  f->characters = rt::make<rt::IntMap<rt::Ref<orvex::text::Character>>>();
  for (int32_t id : {'A', 'B'}) {
    auto c = rt::make<orvex::text::Character>(f);
    c->id = id;
    c->width = 6;
    c->height = 9;
    c->xadvance = 7;
    f->characters->set(id, c);
  }
  return f;
}

// The glyph caches, the default font, the key bitmap and the script globals are static, so each
// test has to start and end with them cleared; a glyph left in a cache would be found by the next
// test.
class TileFormattedTextTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    TileDataTest::SetUp();
    TileFormattedText::reset();
    font = makeFont(20);
    orvex::text::FontManager::defaultFont = rt::make<orvex::common::mutables::Mutable>();
    orvex::text::FontManager::defaultFont->set(rt::Dynamic(font));
    // An animation beside those of the data document, for the tags that name anim=four.
    tiles::TileAnimation::setAnimation(rt::String("four"), tiletest::xml(R"(<animation count="4"/>)"));
  }
  void TearDown() override {
    TileFormattedText::reset();
    orvexfl::bindings::AbstractKey::key_bitmap = nullptr;
    orvexfl::events::EventHandler::globals = nullptr;
    rt::ClassInfo::resetAllStatics();
    TileDataTest::TearDown();
  }
  // A text of `markup` in the default font; `fontOf` replaces that font first.
  rt::Ref<TileFormattedText> layout(const char* markup, const rt::Ref<Font>& fontOf = nullptr) {
    // The text starts empty so that the font can be replaced before setText lays the markup out.
    // The result is a plain text that keeps no glyph map, so it cannot be given to placed().
    auto t = rt::make<TileFormattedText>(0, false);
    if (fontOf) {
      t->default_font = rt::make<orvex::common::mutables::Mutable>();
      t->default_font->set(rt::Dynamic(fontOf));
    }
    t->setText(rt::String(markup));
    return t;
  }
  // The placed glyphs of the text's map for its default font and colour.
  static std::vector<rt::Ref<CharacterPos>> placed(const rt::Ref<TileFormattedText>& t) {
    // Needs a Recording that has been laid out, since lastMap gives null for other texts and the
    // group is taken from that map. Glyphs set in another font or colour belong to other groups
    // and are not returned.
    std::vector<rt::Ref<CharacterPos>> out;
    rt::Ref<Font> f = t->default_font->get().as<Font>();
    auto group = orvexfl::FormattedTextBase::groupOf(lastMap(t), rt::Dynamic(f), t->default_color);
    for (const auto& p : group->items()) out.push_back(p);
    return out;
  }
  // The glyph map of a text's last layout: rebuilt by laying the text out again with a recording hook.
  static rt::Ref<orvexfl::FormattedTextBase::GlyphMap> lastMap(const rt::Ref<TileFormattedText>& t);

  // The default font during a test: line height 20, both scales 1.
  rt::Ref<Font> font;
};

// A formatted text that keeps the glyph map of its last layout.
class Recording : public TileFormattedText {
 public:
  using TileFormattedText::TileFormattedText;
  // The map is caught on its way to rendering, so last is the map of the latest layout and is
  // replaced by the next setText.
  void renderText(const rt::Ref<GlyphMap>& map) override {
    last = map;
    TileFormattedText::renderText(map);
  }
  rt::Ref<GlyphMap> last;
};

// A recording text laid out after its construction (a constructor cannot reach the override).
rt::Ref<Recording> recorded(const char* markup) {
  auto t = rt::make<Recording>(0, false);
  t->setText(rt::String(markup));
  return t;
}

// The cast tells a recording text from a plain one; null means that no map was kept.
rt::Ref<orvexfl::FormattedTextBase::GlyphMap> TileFormattedTextTest::lastMap(const rt::Ref<TileFormattedText>& t) {
  auto r = rt::as<Recording>(t);
  return r ? r->last : nullptr;
}

// The first word is the tile's id and the words after it are options. An option is split at its
// first equals sign, so anim=a=b gives the name a=b. A missing rate gives 10, while one that is
// not a number gives 0. An id without a tile still yields its options.
TEST_F(TileFormattedTextTest, TheDescriptionNamesTileFlipAnimationAndRate) {
  struct Case {
    const char* text;
    const char* tile;  // null: not registered
    bool flip;
    const char* anim;
    int32_t fps;
  } cases[] = {
      {"stone", "stone", false, nullptr, 10},
      {"stone flip", "stone", true, nullptr, 10},
      {"torch anim=burn fps=12", nullptr, false, "burn", 12},
      {"stone flip anim=fly", "stone", true, "fly", 10},
      {"stone anim=fly fps=abc", "stone", false, "fly", 0},
      {"stone anim=a=b  fps=3 fps=5 other x=1", "stone", false, "a=b", 5},  // later wins, the rest ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rt::Ref<rt::Anon> r = TileFormattedText::getTile(rt::String(c.text));
    rt::Ref<tiles::Tile> t = r->get(rt::Atom("tile")).as<tiles::Tile>();
    EXPECT_EQ(t.get(), c.tile ? tile(c.tile).get() : nullptr);
    EXPECT_EQ(r->get(rt::Atom("flip")).toBool(), c.flip);
    // A null string stands for no animation, which differs from an animation with an empty name.
    EXPECT_EQ(r->get(rt::Atom("anim")).toStringOrNull(), c.anim ? rt::String(c.anim) : rt::String());
    EXPECT_EQ(r->get(rt::Atom("fps")).toInt(), c.fps);
  }
  EXPECT_TRUE(logged("No Tile found: torch"));
}

// The glyph takes its size from the tile's 16 pixel cell and is pushed down by what the line has
// left over, so that it ends at the bottom of the line: 20 - 16 = 4. The letter A advances by 7,
// which puts the icon at 7 and B at 23.
TEST_F(TileFormattedTextTest, ATileTagPlacesACachedGlyphFittedToTheFontWithItsIcon) {
  // A text given to the constructor takes the tags too.
  EXPECT_EQ(rt::make<TileFormattedText>(0, false, rt::String("[tile=stone]"))->icons->length(), 1);
  auto t = recorded("A[tile=stone]B");
  ASSERT_TRUE(TileFormattedText::tileMap);
  rt::Ref<TileCharacter> g = TileFormattedText::tileMap->get(rt::String("stone"));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->xadvance, 16);
  EXPECT_EQ(g->width, 16);
  EXPECT_EQ(g->height, 16);
  EXPECT_EQ(g->ht, 16);
  EXPECT_EQ(g->yoffset, 4);  // lineHeight 20 - 16
  EXPECT_EQ(g->id, -1);
  std::vector<rt::Ref<CharacterPos>> p = placed(t);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1]->character.get(), g.get());
  EXPECT_EQ(p[1]->scale, 1);
  EXPECT_EQ(p[1]->x, 7);
  EXPECT_EQ(p[2]->x, 7 + 16);  // the next letter after the icon's advance
  ASSERT_EQ(t->icons->length(), 1);
  auto icon = rt::as<orvexfl::TileLayer>(t->icons->get(0));
  ASSERT_TRUE(icon);  // a still icon of the tile
  // The icon goes to the rounded position of its glyph, as a child of the text itself.
  EXPECT_EQ(icon->get_x(), CharacterPos::round(p[1]->x));
  EXPECT_EQ(icon->get_y(), CharacterPos::round(p[1]->y));
  EXPECT_EQ(icon->get_parent().get(), t.get());

  // "stone flip" is its own glyph, and its icon is still and not mirrored.
  auto flipped = layout("[tile=stone flip]");
  // The cache is keyed by the whole value of the tag, options included, so the same tile with
  // another option gets another glyph.
  rt::Ref<TileCharacter> gf = TileFormattedText::tileMap->get(rt::String("stone flip"));
  ASSERT_TRUE(gf);
  EXPECT_NE(gf.get(), g.get());
  // The glyph's userData is a function without arguments that makes the icon.
  auto still = rt::callFunction(gf->userData, rt::Args()).as<orvexfl::TileLayer>();
  ASSERT_TRUE(still);
  EXPECT_EQ(still->get_scaleX(), 1);
}

// The cached glyph is shared by texts of different fonts, so a layout has to fit it again before
// using it. For the big font the offset is 30 - 16 = 14, and the divided scales give 8 by 32.
TEST_F(TileFormattedTextTest, OneGlyphIsRefittedToEachTextsFont) {
  auto big = makeFont(30, 2, 0.5);
  auto a = rt::make<Recording>(0, false);
  a->setText("[tile=stone]");
  rt::Ref<TileCharacter> g = TileFormattedText::tileMap->get(rt::String("stone"));
  EXPECT_EQ(g->yoffset, 4);
  auto b = rt::make<Recording>(0, false);
  // A new Mutable keeps the big font to this text; the shared default set up for the test still
  // holds the normal one.
  b->default_font = rt::make<orvex::common::mutables::Mutable>();
  b->default_font->set(rt::Dynamic(big));
  b->setText("[tile=stone]");
  EXPECT_EQ(TileFormattedText::tileMap->get(rt::String("stone")).get(), g.get());  // one cached glyph
  EXPECT_EQ(g->get_font().get(), big.get());
  EXPECT_EQ(g->yoffset, 14);
  EXPECT_EQ(g->width, 8);    // 16 / 2
  EXPECT_EQ(g->height, 32);  // 16 / 0.5
  // The glyph was left fitted to the big font, so laying out the first text again must bring the
  // old font and measures back.
  a->setText("[tile=stone]");
  EXPECT_EQ(g->get_font().get(), font.get());
  EXPECT_EQ(g->yoffset, 4);
  EXPECT_EQ(g->width, 16);
}

// The frame step is the rate divided by 60: without fps it is 10 / 60, and with fps=abc the rate
// reads as 0 and the animation stands still. Unlike a still icon, an animated one is mirrored by
// flip, through a scaleX of -1.
TEST_F(TileFormattedTextTest, AnimatedIconsPlayAtTheGivenRateMirroredWhenFlipped) {
  auto t = recorded("[tile=stone anim=four fps=abc][tile=stone flip anim=four]");
  ASSERT_EQ(t->icons->length(), 2);
  auto still = rt::as<StaticPlayAnimation>(t->icons->get(0));
  auto mirrored = rt::as<StaticPlayAnimation>(t->icons->get(1));
  ASSERT_TRUE(still && mirrored);
  EXPECT_EQ(still->deltaFrame, 0);  // speed 0
  EXPECT_TRUE(still->loop);
  EXPECT_EQ(still->get_scaleX(), 1);
  EXPECT_EQ(mirrored->deltaFrame, 10 / 60.0);
  EXPECT_EQ(mirrored->get_scaleX(), -1);

  // The same description can be turned into a sprite without any text; the answer carries the tile
  // beside the sprite.
  rt::Ref<rt::Anon> s = TileFormattedText::createTileSprite(rt::String("stone flip anim=four"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get(rt::Atom("tile")).object(), tile("stone").get());
  auto sprite = rt::as<StaticPlayAnimation>(s->get(rt::Atom("sprite")).as<rt::Object>());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->get_scaleX(), -1);
  // Without an animation the sprite is a plain tile layer, flip or not.
  EXPECT_TRUE(rt::as<orvexfl::TileLayer>(
      TileFormattedText::createTileSprite(rt::String("stone flip"))->get(rt::Atom("sprite")).as<rt::Object>()));
  EXPECT_EQ(TileFormattedText::createTileSprite(rt::String("nothing")), nullptr);
}

// An unknown tile still gets a cached glyph, with zero measures. The layout then holds three
// glyphs as usual, but B lands at 7, directly after A.
TEST_F(TileFormattedTextTest, AMissingTileGivesAnEmptyGlyphAndNoValueOrOtherNamesDoNothing) {
  auto t = recorded("A[tile=nothing]B");
  EXPECT_TRUE(logged("No Tile found: nothing"));
  rt::Ref<TileCharacter> g = TileFormattedText::tileMap->get(rt::String("nothing"));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->xadvance, 0);
  EXPECT_EQ(g->width, 0);
  EXPECT_EQ(g->height, 0);
  std::vector<rt::Ref<CharacterPos>> p = placed(t);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[2]->x, 7);  // takes no room
  ASSERT_EQ(t->icons->length(), 1);
  auto empty = rt::as<platform::display::Sprite>(t->icons->get(0));
  ASSERT_TRUE(empty);  // an empty sprite
  EXPECT_EQ(empty->get_numChildren(), 0);
  EXPECT_FALSE(rt::as<orvexfl::TileLayer>(empty));

  // The first half filled the tile cache. Clearing it here lets the checks after the loop show
  // that none of these tags creates a cache.
  TileFormattedText::reset();
  for (const char* markup : {"A[tile]B", "A[key]B", "A[other=x]B", "A[text]B", "A[global]B"}) {
    SCOPED_TRACE(markup);
    auto u = recorded(markup);
    // The two letters alone are placed; the tag leaves no glyph behind.
    EXPECT_EQ(placed(u).size(), 2u);
    EXPECT_EQ(u->icons->length(), 0);
  }
  EXPECT_EQ(TileFormattedText::tileMap, nullptr);
  EXPECT_EQ(TileFormattedText::keyMap, nullptr);
}

// The glyph keeps the full advance of the 32 pixel cell and is placed at scale 0.5, so B follows
// at 7 + 32 * 0.5 = 23. Width and height are stored already halved, while the offset uses the full
// cell: 20 - 32 = -12.
TEST_F(TileFormattedTextTest, AKeyTagPlacesTheBoundKeyAtHalfSize) {
  // The bitmap has to be set before the layout, because the measures of a key's glyph come from
  // its 32 by 32 cells. Its pixels are blank, as no check looks at them.
  orvexfl::bindings::AbstractKey::key_bitmap = rt::make<orvexfl::AutoTileBitmap>(
      rt::String("keys"), rt::make<platform::display::BitmapData>(160, 160, true, 0), 32, 32,
      rt::make<platform::geom::Point>(16, 16));
  auto t = recorded("A[key=jump]B");
  rt::Ref<KeyCharacter> k = TileFormattedText::keyMap->get(rt::String("jump"));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->xadvance, 32);
  EXPECT_EQ(k->width, 16);
  EXPECT_EQ(k->height, 16);
  EXPECT_EQ(k->yoffset, 20 - 32);
  std::vector<rt::Ref<CharacterPos>> p = placed(t);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1]->character.get(), k.get());
  EXPECT_EQ(p[1]->scale, 0.5);
  EXPECT_EQ(p[2]->x, 7 + 16);  // half the cell's advance
  ASSERT_EQ(t->icons->length(), 1);
  auto r = rt::as<controls::KeyRenderer>(t->icons->get(0));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->key, rt::String("jump"));
  EXPECT_EQ(r->get_scaleX(), 0.5);
  EXPECT_EQ(r->get_scaleY(), 0.5);
  EXPECT_EQ(r->tx, 16);
  EXPECT_EQ(r->ty, 16);

  layout("[key=jump]");
  EXPECT_EQ(TileFormattedText::keyMap->get(rt::String("jump")).get(), k.get());  // cached
  TileFormattedText::reset();
  layout("[key=jump][tile=stone]");
  // The variable k still holds the old glyph, so its address cannot be used again and the
  // comparison of pointers means something.
  EXPECT_NE(TileFormattedText::keyMap->get(rt::String("jump")).get(), k.get());  // new glyphs after a reset
  EXPECT_TRUE(TileFormattedText::tileMap->get(rt::String("stone")));
}

// The text tag gives A and B, and the condition in the global tag is true and gives the last B.
// The unknown text adds no glyph, so three remain.
TEST_F(TileFormattedTextTest, TextAndGlobalTagsInsertTextAndAFailingScriptIsLoggedOnly) {
  // Cleared so that the check below can tell that evaluating the script tag made the globals.
  orvexfl::events::EventHandler::globals = nullptr;
  auto t = recorded("[text=>>AB][global=1 + 1 == 2 ? \"B\" : \"A\"][text=no.such]");
  std::vector<rt::Ref<CharacterPos>> p = placed(t);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0]->character->id, 'A');
  EXPECT_EQ(p[1]->character->id, 'B');
  EXPECT_EQ(p[2]->character->id, 'B');
  EXPECT_TRUE(orvexfl::events::EventHandler::globals);  // made on first use

  // A value set in the globals is seen by scripts of later texts: n gives three letters, the
  // broken script gives none, and the final B makes four.
  orvexfl::events::EventHandler::getGlobals()->set(rt::String("n"), rt::Dynamic(rt::String("AAB")));
  auto g = recorded("[global=n][global=(]B");
  EXPECT_EQ(placed(g).size(), 4u);  // "AAB" then the text goes on past the failure
  bool reported = false;
  // Searching backwards from position 0 can match at the start alone, which makes this a test for
  // a prefix.
  for (const std::string& line : tiletest::logLines()) reported |= line.rfind("Script Error: ", 0) == 0;
  EXPECT_TRUE(reported);
}

TEST_F(TileFormattedTextTest, RevealedTextTakesTheSameTagsBesideItsPause) {
  auto t = rt::make<tiles::TileRevealText>(rt::Dynamic(), 0, false, rt::String("A[pause=1][tile=stone]B"));
  EXPECT_TRUE(TileFormattedText::tileMap && TileFormattedText::tileMap->get(rt::String("stone")));
  EXPECT_TRUE(t->pause);  // the reveal text's own tag still works
  // A step large enough to run past the pause and the few glyphs, so that the icon behind the
  // pause has to be shown.
  t->advanceReveal(100000);
  bool iconShown = false;
  // The icon may sit at any depth below the text, so the search goes down into every container. It
  // is a std::function because the lambda has to call itself.
  std::function<void(const rt::Ref<platform::display::DisplayObjectContainer>&)> walk =
      [&](const rt::Ref<platform::display::DisplayObjectContainer>& c) {
        for (int32_t i = 0; i < c->get_numChildren(); ++i) {
          rt::Ref<platform::display::DisplayObject> d = c->getChildAt(i);
          iconShown |= static_cast<bool>(rt::as<orvexfl::TileLayer>(d));
          if (auto inner = rt::as<platform::display::DisplayObjectContainer>(d)) walk(inner);
        }
      };
  walk(t);
  EXPECT_TRUE(iconShown);
}

}  // namespace
