/*
 * Places glyphs line by line on top of CharacterPlacer, which positions each glyph within a line.
 * place shifts that result down by ty and, once the pen tx has passed width, moves the trailing
 * glyphs to a fresh line and positions them again. The methods share line, tx, ty and currentLine,
 * so these have to change together. Call finish after the last glyph so that ty includes the last
 * line, and reset before placing another text.
 */
#include "orvex/text/WrapCharacterPlacer.hpp"

namespace orvex::text {

WrapCharacterPlacer::WrapCharacterPlacer(double width, int32_t alignment, bool wordWrap, double linePadding,
                                         bool incCharacterHeight)
    : CharacterPlacer(width, alignment, 0, incCharacterHeight), wordWrap(wordWrap), linePadding(linePadding) {}

rt::Ref<CharacterPos> WrapCharacterPlacer::place(const rt::Ref<Character>& character, int32_t last, double scale,
                                                 int32_t id) {
  rt::Ref<CharacterPos> pos = CharacterPlacer::place(character, last, scale, id);
  // Only the offset within the line is rounded; ty is added as it is, so fractional line heights
  // add up without rounding.
  pos->y = ty + CharacterPos::round(pos->y);
  pos->line = currentLine;
  if (tx > width) {
    rt::Ref<Line> moved;
    if (wordWrap) {
      // The overflow has to leave line before advanceLine finishes it, or those glyphs would still
      // belong to the old line.
      moved = wrapLine();
    } else {
      moved = rt::make<Line>();
      moved->push(line->pop());
    }
    tx = 0;
    advanceLine();
    line = moved;
    // The carried glyphs are on the line just begun (a subclass's
    // advanceLine may have counted further lines).
    // Kerning on the new line follows the glyphs' own codes: the first moved
    // glyph has no predecessor there, each next one follows the glyph before it.
    int32_t prev = -1;
    for (const rt::Ref<CharacterPos>& g : moved->items()) {
      const Character& c = *g->character;
      double k = c.kerning(prev);
      g->x = (k + c.xoffset) * g->scale + tx;
      g->y = c.yoffset * g->scale + ty;
      // Example at scale 2 with xadvance 10, xoffset 1 and no kerning: two moved glyphs land at x
      // 2 and 22, and tx ends at 40, ready for the next glyph.
      tx += (k + c.xadvance) * g->scale;
      g->line = currentLine;
      prev = c.id;
    }
  }
  return pos;
}

double WrapCharacterPlacer::getCurrentY() { return ty; }

void WrapCharacterPlacer::reset() {
  CharacterPlacer::reset();
  ty = 0;
  currentLine = 0;
}

void WrapCharacterPlacer::finish() { advanceLine(); }

void WrapCharacterPlacer::newLine(const rt::Ref<Font>& font, double scale) {
  tx = 0;
  double l = getLineHeight(font, scale);
  double h = finishLine();
  // With a line height of 20, a finished height of 26 moves ty by 26 and one of 12 moves it by 20.
  // The counters are updated here without calling advanceLine, so a subclass that overrides
  // advanceLine must handle explicit breaks separately.
  ty += l < h ? h : l;  // a NaN line height counts as the larger
  currentLine += 1;
  line = rt::make<Line>();
}

double WrapCharacterPlacer::getLineHeight(const rt::Ref<Font>& font, double scale) {
  return linePadding + font->lineHeight * scale;
}

void WrapCharacterPlacer::advanceLine() {
  ty += finishLine();
  currentLine += 1;
}

rt::Ref<CharacterPlacer::Line> WrapCharacterPlacer::wrapLine() {
  auto out = rt::make<Line>();
  auto& items = line->items();
  size_t n = items.size();
  if (n == 0) return out;
  ptrdiff_t blank = -1;
  for (size_t j = n; j-- > 0;)
    if (items[j]->character->isBlank()) {
      blank = static_cast<ptrdiff_t>(j);
      break;
    }
  // Covers both -1, no blank found, and 0, a blank at the very start, where a break would leave
  // nothing on the old line.
  if (blank <= 0) {
    out->push(line->pop());
    return out;
  }
  auto& moved = out->items();
  // Copied out before the erase destroys the range. For "ab", two blanks and "cd", blank is 3:
  // "cd" moves, the erase drops the second blank and the loop after it the first, leaving "ab". If
  // the blank itself overflowed, nothing moves and the new line starts empty.
  moved.assign(items.begin() + blank + 1, items.end());
  items.erase(items.begin() + blank, items.end());
  while (!items.empty() && items.back()->character->isBlank()) items.pop_back();
  return out;
}

}  // namespace orvex::text

RT_REGISTER(orvex::text::WrapCharacterPlacer, "com.tamsinvoll.orvex.text.WrapCharacterPlacer",
            orvex::text::CharacterPlacer)
void orvex::text::WrapCharacterPlacer::__reflect(rt::ClassBuilder<WrapCharacterPlacer>& b) {
  b.ctor<double, int32_t, bool, double, bool>(rt::opt(0), rt::opt(true), rt::opt(0.0), rt::opt(false))
      .field("ty", &WrapCharacterPlacer::ty)
      .field("wordWrap", &WrapCharacterPlacer::wordWrap)
      .field("linePadding", &WrapCharacterPlacer::linePadding)
      .field("currentLine", &WrapCharacterPlacer::currentLine)
      .method("advanceLine", &WrapCharacterPlacer::advanceLine)
      .method("wrapLine", &WrapCharacterPlacer::wrapLine);
}
