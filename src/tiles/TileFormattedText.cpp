/*
 * Extends formatted text with tags that become icons, key glyphs or computed text, and parses the
 * tile descriptions they carry. startCustomTag hands a tag to the static tileCustomTag, where icon
 * tags find or build a cached glyph, fit it and place it, while text tags send a string back
 * through the insert callback. getTile is the parser behind both the tile glyphs and
 * createTileSprite. As the caches are static, a cached glyph carries the font of its latest use,
 * so it must be fitted again before each placing.
 */
#include "tiles/TileFormattedText.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace tiles {

namespace {

// Keys of the objects that getTile and createTileSprite return. TileCharacter reads the same keys
// by their spelling, so a renamed key must change there too.
const rt::Atom TILE{"tile"}, FLIP{"flip"}, ANIM{"anim"}, FPS{"fps"}, SPRITE{"sprite"};

rt::Ref<orvex::text::Font> defaultFontOf(orvexfl::FormattedTextBase& text) {
  return text.default_font->get().as<orvex::text::Font>();
}

// Places a cached icon glyph with the text's placer and files it under the
// font and the text's default colour.
void placeGlyph(orvexfl::FormattedTextBase& text, const rt::Ref<orvex::text::Character>& glyph,
                const rt::Ref<orvex::text::Font>& font, double scale, const rt::Ref<orvexfl::FormattedText::GlyphMap>& map) {
  // The placer may give no position; then nothing is added to the map.
  rt::Ref<orvex::text::CharacterPos> p = text.placer->place(glyph, -1, scale, -1);
  if (p) orvexfl::FormattedTextBase::groupOf(map, rt::Dynamic(font), text.default_color)->push(p);
}

void insertText(const rt::Ref<rt::Function>& insert, const rt::String& s) {
  rt::callFunction(rt::Dynamic(insert), {rt::Dynamic(s)});
}

}  // namespace

rt::Ref<rt::StringMap<rt::Ref<TileCharacter>>> TileFormattedText::tileMap;
rt::Ref<rt::StringMap<rt::Ref<KeyCharacter>>> TileFormattedText::keyMap;

TileFormattedText::TileFormattedText(double width, bool wrap, const rt::String& text, int32_t alignment,
                                     bool wordWrap)
    : FormattedText(width, wrap, rt::String(), alignment, wordWrap) {
  // A null text is left unset, while an empty one still goes through setText.
  if (!text.isNull()) setText(text);
}

bool TileFormattedText::startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                                       const rt::Ref<rt::Function>& insert) {
  // The base class goes first, so a tag it claims does not reach the tile tags.
  if (FormattedText::startCustomTag(tag, value, map, insert)) return true;
  return tileCustomTag(rt::Ref<orvexfl::FormattedTextBase>(this), tag, value, map, insert);
}

bool TileFormattedText::tileCustomTag(const rt::Ref<orvexfl::FormattedTextBase>& text, const rt::String& name,
                                      const rt::String& value, const rt::Ref<GlyphMap>& map,
                                      const rt::Ref<rt::Function>& insert) {
  if (value.isNull() || name.isNull()) return false;
  const std::string_view n = name.view();
  if (n == "global") {
    rt::Dynamic r;
    // LimitExceeded needs its own handler ahead of the catch-all, which would otherwise log it as
    // a script error and let the run continue.
    try {
      r = orvexfl::events::EventHandler::_execute(value, orvexfl::events::EventHandler::getGlobals(), nullptr);
    } catch (const rt::LimitExceeded&) {
      throw;  // a run budget ends the whole run, not this tag
    } catch (...) {
      const rt::String failure = rt::currentExceptionValue().toString();
      const rt::String escaped = orvex::common::Lang::escape(value);
      orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String(
          "Script Error: " + failure.std() + "\n" + (escaped.isNull() ? std::string("null") : escaped.std()))));
      return false;
    }
    if (!r.isNull()) insertText(insert, r.toString());
    return false;
  }
  if (n == "key") {
    if (!keyMap) keyMap = rt::make<rt::StringMap<rt::Ref<KeyCharacter>>>();
    rt::Ref<orvex::text::Font> f = defaultFontOf(*text);
    rt::Ref<KeyCharacter> k = keyMap->get(value);
    if (!k) {
      k = rt::make<KeyCharacter>(value, f);
      keyMap->set(value, k);
    } else {
      k->fit(f);
    }
    placeGlyph(*text, k, f, 0.5, map);
    return true;
  }
  if (n == "text") {
    rt::Ref<orvex::common::mutables::Mutable> m = orvex::common::Lang::getTextFromTitle(value, nullptr);
    if (m) {
      const rt::String s = m->get().toStringOrNull();
      if (!s.isNull()) insertText(insert, s);
    }
    return false;
  }
  if (n == "tile") {
    if (!tileMap) tileMap = rt::make<rt::StringMap<rt::Ref<TileCharacter>>>();
    rt::Ref<orvex::text::Font> f = defaultFontOf(*text);
    // The key is the raw value, not the parsed description: "grass flip fps=5" and "grass fps=5
    // flip" mean the same but get two glyphs.
    rt::Ref<TileCharacter> t = tileMap->get(value);
    if (!t) {
      t = rt::make<TileCharacter>(value, f);
      tileMap->set(value, t);
    } else {
      // A new glyph was fitted by its constructor, but a cached one may still have the metrics of
      // another text's font.
      t->fit(f);
    }
    placeGlyph(*text, t, f, 1, map);
    return true;
  }
  return false;
}

rt::Ref<rt::Anon> TileFormattedText::getTile(const rt::String& description) {
  // A null description is read as an empty one, so the loop still runs once and an id is still
  // looked up.
  const std::string_view text = description.isNull() ? std::string_view() : description.view();
  bool flip = false;
  rt::String anim;
  int32_t fps = 10;
  rt::String first;
  size_t start = 0;
  // Takes one token per round: "grass anim=walk fps=5" gives the id "grass", then anim "walk",
  // then fps 5. Two spaces in a row make an empty token, which matches no branch; a leading space
  // makes the id itself empty.
  for (bool isFirst = true;; isFirst = false) {
    const size_t sp = text.find(' ', start);
    const std::string_view token = text.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start);
    if (isFirst) {
      first = rt::String(token);
    } else if (token == "flip") {
      flip = true;
    } else if (const size_t eq = token.find('='); eq != std::string_view::npos) {
      const std::string_view key = token.substr(0, eq), rest = token.substr(eq + 1);
      if (key == "anim") {
        anim = rt::String(rest);
      } else if (key == "fps") {
        const std::optional<int32_t> v = rt::parseInt(rest);
        fps = v ? *v : 0;
      }
    }
    if (sp == std::string_view::npos) break;
    // After a trailing space, start equals the text's length. substr allows that and gives an
    // empty token, and the loop ends there.
    start = sp + 1;
  }
  rt::Ref<Tile> tile = Tile::get(first);
  return rt::make<rt::Anon>(std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{
      {TILE, rt::Dynamic(tile)}, {FLIP, flip}, {ANIM, rt::Dynamic(anim)}, {FPS, fps}});
}

// Chooses between still icon and animation as the TileCharacter constructor does, but builds the
// object at once and gives null, not an empty sprite, for an unknown tile.
rt::Ref<rt::Anon> TileFormattedText::createTileSprite(const rt::String& description) {
  const rt::Ref<rt::Anon> t = getTile(description);
  const rt::Ref<Tile> tile = t->get(TILE).as<Tile>();
  if (!tile) return nullptr;
  const rt::String anim = t->get(ANIM).toStringOrNull();
  rt::Ref<platform::display::DisplayObject> sprite =
      anim.isNull() ? Tile::makeIcon(rt::Dynamic(tile))
                    : TileCharacter::makeAnim(tile, anim, t->get(FPS).toFloat(), t->get(FLIP).toBool());
  return rt::make<rt::Anon>(
      std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{{TILE, rt::Dynamic(tile)}, {SPRITE, rt::Dynamic(sprite)}});
}

void TileFormattedText::reset() {
  // Null is the state tileCustomTag tests for, so the next tag makes a new map and new glyphs,
  // which look their tiles up again.
  tileMap = nullptr;
  keyMap = nullptr;
}

}  // namespace tiles

RT_REGISTER(tiles::TileFormattedText, "com.tamsinvoll.tiles.TileFormattedText", orvexfl::FormattedText)
void tiles::TileFormattedText::__reflect(rt::ClassBuilder<TileFormattedText>& b) {
  using T = TileFormattedText;
  // These defaults repeat the ones in the class declaration; change both together.
  b.ctor<double, bool, rt::String, int32_t, bool>(rt::opt(rt::String()), rt::opt(0), rt::opt(true))
      .staticField("tileMap", &T::tileMap)
      .staticField("keyMap", &T::keyMap)
      .method("startCustomTag", &T::startCustomTag)
      .staticMethod("tileCustomTag", &T::tileCustomTag)
      .staticMethod("getTile", &T::getTile)
      .staticMethod("createTileSprite", &T::createTileSprite)
      .staticMethod("reset", &T::reset);
}
