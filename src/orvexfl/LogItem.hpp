#pragma once
// One entry of the developer console's log: display lines, the colour of the
// first line and the colour of every later line.
//
// The line rule (addLines): the text is split at every "\n"; each piece is
// trimmed of white space at both ends and indented by four spaces, except
// the very first piece of a new item (the exemption is used up by that piece
// even when it turns out empty). Empty pieces are dropped; a trimmed piece
// longer than 200 characters (code points) is cut, indent included, to its
// first 200, unless it is bracketed (first character "[" and last "]"),
// which is never cut. So a LogItem never holds an empty line.
//
// `typed` marks the echo of a line typed into the console (with its result
// or error lines): error reports leave such items out.
//
// `repeats` counts traces folded into this item (1 for an ordinary item);
// fold() adds one and shows the count as " (xN)" after the first line.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace orvexfl {

class LogItem : public rt::Object {
 public:
  RT_CLASS(LogItem)

  static constexpr int32_t MAX_LINE = 200;

  LogItem(const rt::String& text, int32_t color);
  explicit LogItem(rt::EmptyTag) {}

  rt::Ref<rt::Array<rt::String>> lines = rt::make<rt::Array<rt::String>>();
  int32_t color = 0xFFFFFF;
  int32_t secondColor = 0xFFFFFF;
  bool typed = false;
  int32_t repeats = 1;

  // Appends the lines of `text` by the line rule; `exemptFirst` leaves the
  // first piece unindented.
  static void addLines(const rt::Ref<rt::Array<rt::String>>& lines, const rt::String& text, bool exemptFirst);
  // One more repeat of the same trace: the first line shows the count.
  void fold();

 private:
  rt::String first_;  // the first line as made, before any count suffix
};

}  // namespace orvexfl
