#pragma once
// Formatted text with tile, key, language-text and script-value tags, all
// handled by the one static tileCustomTag that the reveal text shares:
//   [tile=description]  a tile's icon (still or animated), placed like a glyph at scale 1;
//   [key=control]         the glyph of the key bound to a control, placed at scale 0.5;
//   [text=title]          the current text of a language reference, inserted as text;
//   [global=expression]   the value of a script over EventHandler's global
//                         variables, inserted as text (a failure logs
//                         "Script Error: " + error + "\n" + the escaped
//                         expression and inserts nothing).
// A tag without a value, or with another name, does nothing here.
//
// Tile and key glyphs are cached in `tileMap` (by the tag's whole value) and
// `keyMap` (by control), shared by every tile text and made on first use;
// each use refits the cached glyph to the text's default font before the
// text's placer places it, and the placed glyph joins the map's group of
// that font and the text's default colour. `reset` drops both caches (the
// data reload calls it, so glyphs of the old tile registry go).
//
// A tile description is tokens separated by single spaces: the tile id
// first, then "flip", "anim=name" (everything after the first "=") and
// "fps=number" (read as an integer, 0 without digits; 10 by default), later
// tokens winning, anything else ignored. getTile answers {tile, flip, anim,
// fps} (tile null, after Tile::get's "No Tile found: " trace, for an id not
// registered); createTileSprite {tile, sprite} or null without a tile.
//
// The base constructors lay their text out before a subclass's
// startCustomTag is reachable, so the tile texts hand the base no text and
// set it themselves at the end of their constructors.

#include <cstdint>

#include "orvexfl/FormattedText.hpp"
#include "runtime/Anon.hpp"
#include "runtime/StringMap.hpp"
#include "tiles/KeyCharacter.hpp"
#include "tiles/TileCharacter.hpp"

namespace tiles {

class TileFormattedText : public orvexfl::FormattedText {
 public:
  RT_CLASS(TileFormattedText)

  TileFormattedText(double width, bool wrap, const rt::String& text = rt::String(), int32_t alignment = 0,
                    bool wordWrap = true);
  explicit TileFormattedText(rt::EmptyTag) : FormattedText(rt::EmptyTag{}) {}

  static rt::Ref<rt::StringMap<rt::Ref<TileCharacter>>> tileMap;
  static rt::Ref<rt::StringMap<rt::Ref<KeyCharacter>>> keyMap;

  bool startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                      const rt::Ref<rt::Function>& insert) override;

  // True for [tile] and [key] (a glyph was placed), false otherwise.
  static bool tileCustomTag(const rt::Ref<orvexfl::FormattedTextBase>& text, const rt::String& name,
                            const rt::String& value, const rt::Ref<GlyphMap>& map,
                            const rt::Ref<rt::Function>& insert);
  static rt::Ref<rt::Anon> getTile(const rt::String& description);
  static rt::Ref<rt::Anon> createTileSprite(const rt::String& description);
  static void reset();
};

}  // namespace tiles
