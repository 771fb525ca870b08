#pragma once
// A bitmap font read from an AngelCode BMFont file in its XML form: one
// texture page (`file`, resolved against the folder of the ".fnt" file) and
// the glyphs by code point. Fonts are read-only once built and shared by
// every text that uses them.
//
// Root attributes "internalScale" (both), "internalScaleX" and
// "internalScaleY" (the specific ones win) scale the metrics: horizontal
// ones by X, vertical ones (size, lineHeight, base, yoffset) by Y. The
// optional "xoffset"/"yoffset" of "common" are added to every glyph. Only the
// first page is read. Kerning is stored on the second glyph of a pair, keyed
// by the code of the first; pairs whose second glyph is missing are dropped.
//
// A document without "pages", "page", "info", "common" or "chars" throws
// "Null Object Reference". Missing integer attributes read as 0, missing
// decimal ones as NaN.

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "orvex/text/Character.hpp"

namespace orvex::text {

class Font : public rt::Object {
 public:
  RT_CLASS(Font)

  // A font from the root ("font") element of a parsed BMFont document and
  // the path of the ".fnt" file.
  Font(const pugi::xml_node& root, const rt::String& path);
  Font() = default;  // blank instances

  rt::String fontName;
  double size = 0;
  double lineHeight = 0;
  double baseline = 0;  // "base" as a fraction of lineHeight
  rt::Ref<rt::IntMap<rt::Ref<Character>>> characters;
  rt::String file;
  rt::Dynamic userData;
  double internalScaleX = 1;
  double internalScaleY = 1;

  // The glyph of a code point, or null. A missing code above 32 first traces
  // "Character not found: " + the code in decimal, once per code point and
  // font (main thread): its repeats only count, traced at every tenfold
  // count ("Character not found: 769 (100 times, folded)"). The first
  // kFoldedCodes missing code points are followed; the others share one
  // count ("Character not found: 10 more code points (folded)").
  static constexpr size_t kFoldedCodes = 4096;
  rt::Ref<Character> getCharacter(int32_t code);
  // The same without the trace and without a reference count change, for
  // measuring loops that have already reported.
  Character* findCharacter(int32_t code) const {
    const rt::Ref<Character>* c = characters ? characters->find(code) : nullptr;
    return c ? c->get() : nullptr;
  }
  // Width of a text at scale 1: kerning after the previous code plus xadvance
  // for every code with a glyph; missing codes add nothing but still count as
  // the previous code.
  double stringWidth(const rt::String& text);

  // The code point of the UTF-8 text at p (p < end), moving p past it;
  // invalid bytes read as U+FFFD. The measuring loops walk texts with it.
  static int32_t nextCode(const uint8_t*& p, const uint8_t* end) {
    if (*p < 0x80) return *p++;
    return nextCodeSlow(p, end);
  }

 private:
  // The trace for a missing code point, or empty when it is folded.
  std::string missingReport(int32_t code);
  // Missing code points reported, with their counts; the count of those
  // past kFoldedCodes.
  std::unordered_map<int32_t, uint64_t> missing_;
  uint64_t missingOthers_ = 0;
  static int32_t nextCodeSlow(const uint8_t*& p, const uint8_t* end);
};

}  // namespace orvex::text
