#include "runtime/LogText.hpp"

#include <cstdint>
#include <cstdio>

#include "runtime/io/Utf8.hpp"

namespace rt {

namespace {

void hexByte(std::string& out, uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  out += buf;
}

void codePoint(std::string& out, int32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(c));
  out += buf;
}

// Characters that change how the text around them shows: C1 controls, the
// line and paragraph separators and the format characters that steer
// direction or hide (the common ones; a name or an id holds none of them).
bool hidden(int32_t c) {
  return (c >= 0x80 && c < 0xA0) || c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
         (c >= 0xE0000 && c <= 0xE007F);
}

}  // namespace

std::string LogText::escape(std::string_view text, size_t maxBytes) {
  std::string out;
  const size_t shown = text.size() < maxBytes ? text.size() : maxBytes;
  out.reserve(shown + 16);
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  size_t at = 0;
  while (at < shown) {
    const uint8_t b = p[at];
    if (b >= 0x20 && b < 0x7F) {
      if (b == '\\') out += "\\\\";
      else out += static_cast<char>(b);
      ++at;
      continue;
    }
    if (b == '\t' || b == '\n' || b == '\r') {
      out += b == '\t' ? "\\t" : b == '\n' ? "\\n" : "\\r";
      ++at;
      continue;
    }
    if (b < 0x80) {
      hexByte(out, b);
      ++at;
      continue;
    }
    size_t used = 1;
    const int32_t c = rt::io::Utf8::next(p + at, shown - at, used);
    const bool whole = c >= 0 && used > 1 && rt::io::Utf8::isValid(p + at, used);
    if (!whole) {
      hexByte(out, b);
      ++at;
      continue;
    }
    if (hidden(c))
      codePoint(out, c);
    else
      out.append(text.data() + at, used);
    at += used;
  }
  if (shown < text.size()) out += "...(+" + std::to_string(text.size() - shown) + " bytes)";
  return out;
}

}  // namespace rt
