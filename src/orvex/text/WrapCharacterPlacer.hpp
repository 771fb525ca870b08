#pragma once
// A placer that stacks lines and breaks them at its width: when a glyph
// pushes the pen strictly past `width`, the overflowing word (wordWrap) or
// only that glyph moves to a new line. Breaks happen only at blank glyphs; a
// blank that starts a line is never a break point, and a word without a
// break point is broken where a letter crosses the width.
//
// Every placed glyph's `line` is the absolute index of the line it ends up
// on: `currentLine` when it is placed, and the new line's index when a wrap
// carries it on (in both wrap modes).
//
// `ty` is the top of the current line (the sum of the finished lines'
// heights); after finish() it is the height of the whole text. The text
// display that reveals text letter by letter derives its own placer from
// this one and relies on newLine, advanceLine and the wrap inside place
// being the only places where lines end.

#include "orvex/text/CharacterPlacer.hpp"

namespace orvex::text {

class WrapCharacterPlacer : public CharacterPlacer {
 public:
  RT_CLASS(WrapCharacterPlacer)

  explicit WrapCharacterPlacer(double width, int32_t alignment = 0, bool wordWrap = true, double linePadding = 0,
                               bool incCharacterHeight = false);

  double ty = 0;
  bool wordWrap;
  double linePadding;     // extra height added to every line
  int32_t currentLine = 0;  // lines finished so far

  // As the base, with the glyph moved down to the current line and given
  // its index (`line` = currentLine); then the wrap test. The moved glyphs are placed again from the start of the new
  // line, with kerning after the code of the glyph before them on that line
  // (no letter spacing, y not snapped) and take the new line's index.
  // Returns the glyph just placed, wherever it ended up.
  rt::Ref<CharacterPos> place(const rt::Ref<Character>& character, int32_t last, double scale, int32_t id) override;
  double getCurrentY() override;
  void reset() override;
  void finish() override;
  // An explicit line break: the line is finished and ty grows by the larger
  // of its height and this font's line height (so empty lines count too).
  void newLine(const rt::Ref<Font>& font, double scale) override;
  // linePadding + the font's lineHeight x scale.
  double getLineHeight(const rt::Ref<Font>& font, double scale) override;
  // Finishes the current line: ty grows by its height, currentLine by 1;
  // `line` is left as it is.
  virtual void advanceLine();

  // Takes the overflowing word off `line` and returns it (place gives the
  // glyphs their new line); the blank before it and blanks left at the end
  // of the line are dropped. Without a break point only the last glyph moves.
  rt::Ref<Line> wrapLine();
};

}  // namespace orvex::text
