#pragma once
// Bracket markup laid out into placed bitmap-font glyphs. The markup switches
// fonts ("[b]", "[i]", "[font=NAME]", each closed back to `default_font` by
// any of "[/b]", "[/i]", "[/font]"), colours ("[color=ff2222]" ...
// "[/color]", a stack) and sizes ("[size=N]" ... "[/size]"); "[[" is a
// literal "[". Every other tag goes to the virtual startCustomTag /
// endCustomTag, which may put more markup in front of the rest of the text
// through the insert function. Names are matched exactly (no trimming, case
// sensitive); malformed markup never stops a parse: an unclosed "[" shows
// the rest of the text from it on as plain text.
//
// The result of one layout is the glyph map: key (a Font, or any object a
// custom tag chooses) -> colour (0xRRGGBB) -> placed characters in placing
// order. Only glyphs with an image area are stored; blanks still advance the
// pen. Drawing is left to subclasses (renderText): FormattedText draws the
// whole map, RevealText reveals it line by line.
//
// The size tag is read and carried to addText, but runs are placed at
// scale 1 whatever the size: sized text looks like the text around it.
//
// setText(text) runs, in this order: placer.reset(), a fresh glyph map,
// prepareMap, parseFormattedText, placer.finish(), renderText.
//
// The constructor applies FormattedTextBase::setStyle (a C++ constructor
// cannot reach an override); a subclass whose setStyle differs calls its own
// again at the end of its constructor. Overrides must not rely on fields
// their class sets later.
//
// Fonts are observable values: the parser's current font and the style
// fields hold Mutables and the map is keyed by the Font read from them when a
// run is added, so a font loaded later is used at the next setText. A run
// whose observable holds no Font throws "Null Object Reference".
//
// Main thread only.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/Font.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/ObjectMap.hpp"

namespace orvexfl {

class FormattedTextBase : public platform::display::Sprite {
 public:
  RT_CLASS(FormattedTextBase)

  using Mutable = orvex::common::mutables::Mutable;
  // Placed characters of one key and colour, in placing order.
  using Group = rt::Array<rt::Ref<orvex::text::CharacterPos>>;
  // Colour -> group.
  using ColorMap = rt::IntMap<rt::Ref<Group>>;
  // Key (by identity) -> colour map: the glyph map of one layout.
  using GlyphMap = rt::ObjectMap<rt::Ref<ColorMap>>;

  FormattedTextBase(double width, bool wrap, int32_t alignment = 0, bool wordWrap = true, double linePadding = 0);
  explicit FormattedTextBase(rt::EmptyTag) {}

  rt::Ref<Mutable> default_font;  // FontManager.defaultFont
  int32_t default_size = 16;
  int32_t default_color = 0;
  rt::Ref<Mutable> bold;    // font_map "bold" when it holds a Font, else default_font
  rt::Ref<Mutable> italic;  // font_map "italic" likewise
  rt::Ref<orvex::text::CharacterPlacer> placer;

  // Replaces `placer` for the next setText: a WrapCharacterPlacer (width,
  // alignment, wordWrap, linePadding) when wrap is true, else a
  // CharacterPlacer (width, alignment). Alignment 0 left, 1 centre, 2 right.
  virtual void setStyle(double width, bool wrap, int32_t alignment = 0, bool wordWrap = true,
                        double linePadding = 0);
  // An opening tag the parser does not handle: the name before the first
  // "=", the value after it (null without "="), the glyph map being filled
  // and the insert function (one String argument: parsed next, in front of
  // the rest). Nothing here; the answer is not used.
  virtual bool startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                              const rt::Ref<rt::Function>& insert);
  // Draws the finished glyph map; nothing here.
  virtual void renderText(const rt::Ref<GlyphMap>& map);
  // Seeds the fresh glyph map before parsing; nothing here.
  virtual void prepareMap(const rt::Ref<GlyphMap>& map);
  // Lays a new text out (see the header comment). Null reads as "".
  virtual void setText(const rt::String& text);

  // The parser: runs of plain text go to addText in the current style.
  void parseFormattedText(const rt::String& text, const rt::Ref<GlyphMap>& map);
  // Places one run in the font read from `font`, into the group of that font
  // and colour. `size` is accepted and not applied (scale 1).
  void addText(const rt::String& text, const rt::Ref<Mutable>& font, const rt::Ref<GlyphMap>& map, int32_t size,
               int32_t color);
  // The group under key and colour, made (with its colour map) when missing.
  rt::Ref<Group> getArray(const rt::Ref<GlyphMap>& map, const rt::Dynamic& key, int32_t color) {
    return groupOf(map, key, color);
  }
  static rt::Ref<Group> groupOf(const rt::Ref<GlyphMap>& map, const rt::Dynamic& key, int32_t color);
  // A closing tag the parser does not handle; nothing here.
  bool endCustomTag(const rt::String& tag);

  // Places the code points of a run with the placer at scale 1 (the id is
  // the code point): a line feed is a placer newLine, a code without glyph
  // is skipped (above 32 traced "Character not found: " + code) but still
  // counts as the previous code for kerning, and every placed glyph with
  // an image area is appended to arr.
  static void placeCharacters(const rt::Ref<Group>& arr, const rt::Ref<orvex::text::Font>& font,
                              const rt::String& text, const rt::Ref<orvex::text::CharacterPlacer>& placer);

  // A font observable of FontManager.font_map when it holds a Font, else null.
  static rt::Ref<Mutable> namedFont(const rt::String& name);
};

}  // namespace orvexfl
