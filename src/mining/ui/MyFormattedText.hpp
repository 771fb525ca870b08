#pragma once
// The game's formatted text: the tile formatted text (engine tags, tile, key,
// text and global tags) with the game's own tags on top, all handled by the
// static myCustomTag that the revealed text of dialogues shares:
//   [icon=id name=Custom%20Name]  an item's icon placed like a glyph (one
//                                 tile wide, 10 high); an unknown id still
//                                 takes its place and draws nothing;
//   [item=id default=Text]        the item's icon and name in dark red;
//   [object=id default=Text]      the object definition's display markup;
//   [structure=id]                the structure's display name;
//   [player=n]                    a player's figure (n < 0: the local player,
//                                 else entry n of the session's player names);
//   [var=kind.id.field]           a stored field of an item, object, quest or
//                                 recipe definition (a quest's or recipe's
//                                 requirement count when field is one's id).
//
// Markup reaches us from other players (chat), so every lookup is tolerant:
// unknown ids and broken values are logged and dropped, never raised, and
// never mark the run as failed (`Main.error`). Icon glyphs are cached by
// value (`iconMap`), but only for ids that resolve and only up to
// ICON_CACHE_MAX entries; other icons are made for the one use.
//
// Like every tile text, the constructor hands its base no text and sets the
// text itself at its end, so the game's tags apply to a text given there.
//
// `markup` keeps the text last set and textHeight() the height it laid out,
// for the callers that place blocks under each other.

#include <cstdint>

#include "orvex/text/Character.hpp"
#include "orvex/text/Font.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/StringMap.hpp"
#include "tiles/TileFormattedText.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

namespace _MyFormattedText {
class IconCharacter;
}

class MyFormattedText : public tiles::TileFormattedText {
 public:
  RT_CLASS(MyFormattedText)

  // Alignment 0 left, 1 centre, 2 right.
  explicit MyFormattedText(double width, bool wrap = true, const rt::String& text = rt::String(),
                           int32_t alignment = 0, bool wordWrap = true);
  explicit MyFormattedText(rt::EmptyTag) : TileFormattedText(rt::EmptyTag{}) {}

  rt::String markup;  // the text last set

  // Most icon glyphs kept at once; further icons are made per use.
  static constexpr int32_t ICON_CACHE_MAX = 512;
  // Icon glyphs by the whole value of their tag; null until the first.
  static rt::Ref<rt::StringMap<rt::Ref<_MyFormattedText::IconCharacter>>> iconMap;

  void setText(const rt::String& text) override;
  bool startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                      const rt::Ref<rt::Function>& insert) override;
  // The height of the text laid out by the last setText (0 when empty).
  double textHeight();

  // The game's tags for any formatted or revealed text being parsed (see the
  // header comment). True when a glyph was placed or markup was inserted
  // for "icon", "item", "object", "structure" and "player"; false for "var",
  // for other names and for a tag without a value.
  static bool myCustomTag(const rt::Ref<orvexfl::FormattedTextBase>& text, const rt::String& tag,
                          const rt::String& value, const rt::Ref<GlyphMap>& map, const rt::Ref<rt::Function>& insert);
  // Drops the icon cache.
  static void reset();

  // Decodes %XX escapes and "+" as a space; a malformed escape stays as it
  // stands.
  static rt::String urlDecode(const rt::String& s);
};

namespace _MyFormattedText {

// The glyph of an icon tag: one tile wide, reporting a height of 10, drawing
// the item's icon (with the tag's custom name), or an empty sprite when the
// item has no definition.
class IconCharacter : public orvex::text::Character {
 public:
  RT_CLASS(IconCharacter)

  IconCharacter(const rt::String& value, const rt::Ref<orvex::text::Font>& font);
  explicit IconCharacter(rt::EmptyTag) : Character(rt::EmptyTag{}) {}

  // Whether the tag's item id has a definition.
  bool resolved = false;

  // Takes the font and recomputes yoffset, width and height.
  void fit(const rt::Ref<orvex::text::Font>& font);
  static rt::Ref<platform::display::Sprite> createEmpty();
};

// The glyph of a player tag: 16 x 16, drawing the player's figure.
class PlayerCharacter : public orvex::text::Character {
 public:
  RT_CLASS(PlayerCharacter)

  PlayerCharacter(const rt::Ref<rt::Object>& player, const rt::Ref<orvex::text::Font>& font);
  explicit PlayerCharacter(rt::EmptyTag) : Character(rt::EmptyTag{}) {}

  // The player's figure, mirrored, its origin moved to the tile's centre.
  static rt::Ref<platform::display::Sprite> makeSprite(const rt::Ref<rt::Object>& player);
};

}  // namespace _MyFormattedText

}  // namespace mining::ui
