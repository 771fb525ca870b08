#pragma once
// Turns a run of glyphs into placed glyphs on one line at a time: a pen
// advances along the line with kerning, letter spacing and scale; each
// finished line is aligned left, centre or right within `width` and every
// glyph gets its vertical position from its font's baseline and the tallest
// glyph of the line. This placer never breaks lines (see
// WrapCharacterPlacer).
//
// The caller walks the text: for each code it hands the font's glyph to
// place() with the preceding code (for kerning), calls newLine() for a line
// break and finish() at the end; then every CharacterPos holds its final
// position. Positions snap to whole pixels while CharacterPos::ROUND is set.
//
// Made for one text at a time and reused after reset(). Main thread only.

#include <cstdint>

#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/Font.hpp"
#include "runtime/Array.hpp"

namespace orvex::text {

class CharacterPlacer : public rt::Object {
 public:
  RT_CLASS(CharacterPlacer)

  using Line = rt::Array<rt::Ref<CharacterPos>>;

  explicit CharacterPlacer(double width, int32_t alignment = 0, double spacing = 0, bool incCharacterHeight = false);

  bool incCharacterHeight;  // lines also grow to the scaled image height of their glyphs
  double startY = 0;        // added to every glyph's y when its line is finished
  double tx = 0;            // the pen's x on the current line
  double width;             // the width lines are aligned in (and broken at, when wrapping)
  rt::Ref<Line> line;       // the glyphs of the current line, in placing order
  int32_t alignment;        // 0 left, 1 centre, 2 right
  double spacing;           // extra advance after every glyph, before scaling

  // Places a glyph after the code `last` and appends it to `line`: its x is
  // the pen plus (kerning + xoffset) x scale, its y yoffset x scale (until
  // the line is finished); the pen advances by (spacing + kerning + xadvance)
  // x scale. A null glyph throws "Null Object Reference".
  virtual rt::Ref<CharacterPos> place(const rt::Ref<Character>& character, int32_t last, double scale, int32_t id);
  // The top of the current line: always 0 here.
  virtual double getCurrentY();
  // Pen to 0 and a new empty line.
  virtual void reset();
  // Finishes the current line.
  virtual void finish();
  // A line break in the text: nothing here.
  virtual void newLine(const rt::Ref<Font>& font, double scale);
  // The font's lineHeight x scale.
  virtual double getLineHeight(const rt::Ref<Font>& font, double scale);

  // Aligns the current line, sets its glyphs' final x and y and returns its
  // height (0 for an empty line). `line` is not cleared.
  double finishLine();
  // The width of the current line: the last glyph's rounded x plus its scaled
  // kerning and advance (letter spacing not included).
  double lineWidth();
  // The height a glyph asks of its line: getLineHeight of its font for text;
  // for an inline picture (userData set) its rounded image height in the
  // font's vertical scale divided by the font's baseline.
  double getCharHeight(const rt::Ref<CharacterPos>& pos);

  // "left" 0, "right" 2, anything else (null too) 1; exact and case-sensitive.
  static int32_t parse(const rt::String& name);
  // Width of the code points start .. end (exclusive; -1 for the text's end)
  // at a scale: (kerning after the previous code + xadvance) x scale for each
  // code with a glyph. The previous code starts at -1 and follows every code.
  static double getWidth(const rt::String& text, const rt::Ref<Font>& font, double scale, int32_t start = 0,
                         int32_t end = -1);
  // The index of the character under the pixel position x: the first whose
  // midpoint lies right of x; the text's length when there is none.
  static int32_t getIndex(const rt::String& text, const rt::Ref<Font>& font, double scale, double x);

 protected:
  double charHeight(const CharacterPos& pos, const rt::Ref<Font>& font);
};

}  // namespace orvex::text
