#pragma once
// One glyph of a bitmap font: where its image lies in the font's page, how it
// is offset from the pen, how far it advances the pen, and its kerning after
// the codes that may precede it.
//
// Horizontal metrics (xoffset, xadvance, kerning amounts) are scaled by the
// font's internalScaleX, yoffset by its internalScaleY; the page rectangle
// (x, y, width, height) is as in the file. A glyph with width or height below
// 1 is blank (a space).
//
// Inline pictures shown inside text derive from Character, build it without
// an element and fill the fields themselves; they set `userData`, which makes
// the placer measure them by their own image height.
//
// The font owns its glyphs, so a glyph refers to its font weakly: `font` is
// null once nothing else holds the font.

#include <cstdint>

#include <pugixml.hpp>

#include "runtime/ClassBuilder.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/WeakRef.hpp"

namespace orvex::text {

class Font;

class Character : public rt::Object {
 public:
  RT_CLASS(Character)

  // A glyph from a "char" element of the font; a null element gives an empty
  // glyph (every number 0, no kerning map) that only knows its font.
  Character(const pugi::xml_node& element, const rt::Ref<Font>& font);
  explicit Character(const rt::Ref<Font>& font) : Character(pugi::xml_node(), font) {}
  explicit Character(rt::EmptyTag) {}

  int32_t id = 0;
  double xoffset = 0;
  double yoffset = 0;
  double xadvance = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  rt::WeakRef<Font> font;  // "font" by name
  rt::Ref<rt::IntMap<double>> kernings;  // by preceding code; null for built glyphs
  rt::Dynamic userData;

  rt::Ref<Font> get_font() const;
  void set_font(const rt::Ref<Font>& f);

  // The kerning of this glyph after the code `last`; 0 without an entry.
  double kerning(int32_t last) const {
    if (!kernings) return 0;
    const double* k = kernings->find(last);
    return k ? *k : 0;
  }
  bool isBlank() const { return width < 1 || height < 1; }
};

}  // namespace orvex::text
