#pragma once
// Text from outside (a peer's bytes, a downloaded file's names) made safe to
// write into a log line: it cannot end the line, forge another, move the
// cursor or recolour a terminal, and one huge value cannot fill the log.
//
// `escape` keeps printable ASCII but the backslash, and well-formed UTF-8 of
// characters that are neither controls nor format characters; a backslash
// is written "\\", a tab, a line feed and a carriage return "\t", "\n",
// "\r", any other byte of a control or of broken UTF-8 "\xNN", a C1
// control, a format character (bidirectional overrides, zero-width
// characters) or a line or paragraph separator "\u{XXXX}". At most
// `maxBytes` bytes of the input are shown; the rest is counted
// ("...(+N bytes)").
//
// Pure, safe on any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

class LogText {
 public:
  static constexpr size_t kMaxShown = 256;

  static std::string escape(std::string_view text, size_t maxBytes = kMaxShown);
};

}  // namespace rt
