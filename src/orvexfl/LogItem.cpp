/*
 * Turns a trace text into the display lines of a console entry and shows a repeat count on its
 * first line. The constructor fills `lines` through addLines and remembers the first line, which
 * fold later uses to rebuild it with the current count.
 */
#include "orvexfl/LogItem.hpp"

namespace orvexfl {

LogItem::LogItem(const rt::String& text, int32_t c) : color(c), secondColor(c) {
  addLines(lines, text, true);
  if (lines->length() > 0) first_ = lines->get(0);
}

void LogItem::addLines(const rt::Ref<rt::Array<rt::String>>& lines, const rt::String& text, bool exemptFirst) {
  if (text.isNull()) return;
  bool exempt = exemptFirst;
  for (const rt::String& raw : text.split(rt::String("\n"))) {
    const rt::String piece = raw.trim();
    const bool indent = !exempt;
    exempt = false;  // used up by the first piece, empty or not
    const int32_t n = piece.length();
    if (n == 0) continue;
    const bool bracketed = piece.charCodeAt(0) == '[' && piece.charCodeAt(n - 1) == ']';
    rt::String line = indent ? rt::String("    ") + piece : piece;
    // The limit looks at the length before the indent: 200 characters stay whole and display as
    // 204, while 201 are cut to the indent and 196 characters.
    if (!bracketed && n > MAX_LINE) line = line.substr(0, MAX_LINE);
    lines->push(line);
  }
}

void LogItem::fold() {
  ++repeats;
  if (lines->length() == 0) return;
  // Nothing is remembered yet if the item was made without lines and got them later.
  if (first_.isNull()) first_ = lines->get(0);
  // Built from first_, not from the shown line, so the second fold gives "(x3)" and not "(x2)
  // (x3)".
  lines->set(0, first_ + " (x" + rt::String::fromInt(repeats) + ")");
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::LogItem, "com.tamsinvoll.orvexfl.LogItem", rt::Object)
void orvexfl::LogItem::__reflect(rt::ClassBuilder<LogItem>& b) {
  using L = LogItem;
  b.ctor<rt::String, int32_t>()
      .field("lines", &L::lines)
      .field("color", &L::color)
      .field("secondColor", &L::secondColor)
      .field("typed", &L::typed)
      .field("repeats", &L::repeats)
      .method("fold", &L::fold);
}
