/*
 * Implements string helpers for scripts as static functions that keep no state between calls. The
 * trims, startsWith, endsWith, contains and replace hand the work to String and add a budget
 * charge. Padding, hex and the URL and HTML conversions build a std::string and turn it into a
 * String at the end. The conversions read the input bytes once, left to right, and never look
 * again at what they wrote, so nothing is converted twice.
 */
#include "runtime/StringTools.hpp"

#include <string>

#include "runtime/ClassBuilder.hpp"
#include "runtime/RunBudget.hpp"

namespace rt {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Gives 0 to 15, or -1 for a character that is no hex digit, which urlDecode uses to spot
// malformed sequences.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes an unsigned byte: those of 0x80 and up fail every range, so each byte of a multi-byte
// character gets escaped.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// `c` repeated often enough to add at least `need` code points.
std::string padding(const String& c, int32_t need) {
  std::string out;
  int32_t step = c.length();
  // Also keeps an empty c, whose step is 0, from reaching the division below.
  if (need <= 0 || step <= 0) return out;
  // Rounds up to whole copies: need 5 with a two-character c gives (5 + 2 - 1) / 2 = 3 copies, 6
  // code points. The sum is 64-bit because need + step could pass the int32 range.
  int64_t times = (static_cast<int64_t>(need) + step - 1) / step;
  const int64_t bytes = times * c.byteLength();
  // Charged before the reserve, so the budget sees the size before the memory is taken.
  RunBudget::chargeWorkAndMemory(bytes, bytes);
  out.reserve(static_cast<size_t>(times) * c.byteLength());
  for (int64_t i = 0; i < times; ++i) out.append(c.view());
  return out;
}

// A result, charged by its size.
String stringToolsProduced(String s) {
  RunBudget::chargeWork(s.byteLength());
  return s;
}

}  // namespace

// Each helper charges the current run a step per 64 bytes it walks or makes.
String StringTools::trim(const String& s) { return stringToolsProduced(s.trim()); }
String StringTools::ltrim(const String& s) { return stringToolsProduced(s.ltrim()); }
String StringTools::rtrim(const String& s) { return stringToolsProduced(s.rtrim()); }
bool StringTools::startsWith(const String& s, const String& start) {
  RunBudget::chargeWork(start.byteLength());
  return s.startsWith(start);
}
bool StringTools::endsWith(const String& s, const String& end) {
  RunBudget::chargeWork(end.byteLength());
  return s.endsWith(end);
}
bool StringTools::contains(const String& s, const String& value) {
  RunBudget::chargeWork(s.byteLength());
  return s.contains(value);
}
String StringTools::replace(const String& s, const String& sub, const String& by) {
  // This charge covers the walk over s; the result is charged separately, as it can be much
  // larger.
  RunBudget::chargeWork(s.byteLength());
  return stringToolsProduced(s.replace(sub, by));
}

String StringTools::lpad(const String& s, const String& c, int32_t len) {
  std::string pad = padding(c, len - s.length());
  // No pad means s is already long enough or c is empty; s itself is returned, so null stays null.
  // Otherwise lpad("7", "ab", 4) needs 3, takes two copies and gives "abab7".
  if (pad.empty()) return s;
  pad.append(s.view());
  return String(pad);
}

String StringTools::rpad(const String& s, const String& c, int32_t len) {
  std::string pad = padding(c, len - s.length());
  if (pad.empty()) return s;
  std::string out(s.view());
  out.append(pad);
  return String(out);
}

String StringTools::hex(int32_t n, int32_t digits) {
  char buf[8];
  int k = 0;
  // Unsigned, so the shift brings in zeros and the loop ends after at most 8 digits, the size of
  // buf. A negative signed value would keep its sign bits and never reach 0.
  auto u = static_cast<uint32_t>(n);
  // Digits come out lowest first and are read back in reverse below. The body runs at least once,
  // so 0 gives "0".
  do {
    buf[k++] = kHexDigits[u & 15];
    u >>= 4;
  } while (u);
  std::string out;
  // Only ever pads, never cuts: hex(255, 4) has k = 2 and gives "00FF", while hex(255, 1) gives
  // "FF".
  if (digits > k) {
    RunBudget::chargeWorkAndMemory(digits - k, digits - k);
    out.assign(static_cast<size_t>(digits - k), '0');
  }
  while (k) out.push_back(buf[--k]);
  return String(out);
}

bool StringTools::isSpace(const String& s, int32_t pos) {
  std::optional<int32_t> c = s.charCodeAtOpt(pos);
  return c && ((*c >= 9 && *c <= 13) || *c == 32);
}

int32_t StringTools::fastCodeAt(const String& s, int32_t index) { return s.charCodeAt(index); }

String StringTools::urlEncode(const String& s) {
  std::string out;
  out.reserve(s.byteLength());
  // Works on bytes, not code points: U+00E9 is C3 A9 in UTF-8 and becomes "%C3%A9". A space
  // becomes "%20", not "+".
  for (char ch : s.view()) {
    auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 15]);
    }
  }
  return stringToolsProduced(String(out));
}

String StringTools::urlDecode(const String& s) {
  std::string_view v = s.view();
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < v.size() && hexValue(v[i + 1]) >= 0 && hexValue(v[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, "A". The skip of 2 and the loop's own step pass all three
      // bytes; a cut-off "%4" falls through and is copied.
      out.push_back(static_cast<char>(hexValue(v[i + 1]) * 16 + hexValue(v[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return stringToolsProduced(String(out));
}

String StringTools::htmlEscape(const String& s, bool quotes) {
  std::string out;
  out.reserve(s.byteLength());
  // Going by bytes is enough, because the escaped characters are ASCII and never occur inside a
  // multi-byte UTF-8 sequence.
  for (char c : s.view()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (quotes) out += "&quot;";
        else out.push_back(c);
        break;
      case '\'':
        if (quotes) out += "&#039;";
        else out.push_back(c);
        break;
      default: out.push_back(c);
    }
  }
  return stringToolsProduced(String(out));
}

String StringTools::htmlUnescape(const String& s) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#039;", '\''}};
  std::string_view v = s.view();
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    bool done = false;
    if (v[i] == '&') {
      for (const auto& [entity, ch] : kEntities) {
        // Matches exactly, including case and the semicolon. Text after a match is not rescanned,
        // so "&amp;lt;" gives "&lt;" and not "<".
        if (v.substr(i).starts_with(entity)) {
          out.push_back(ch);
          i += entity.size() - 1;
          done = true;
          break;
        }
      }
    }
    if (!done) out.push_back(v[i]);
  }
  return stringToolsProduced(String(out));
}

RT_REGISTER(StringTools, "StringTools", Object)
void StringTools::__reflect(ClassBuilder<StringTools>& b) {
  // The opt() values repeat the default arguments of the declarations, which a function pointer
  // does not carry.
  b.staticMethod("trim", &StringTools::trim)
      .staticMethod("ltrim", &StringTools::ltrim)
      .staticMethod("rtrim", &StringTools::rtrim)
      .staticMethod("startsWith", &StringTools::startsWith)
      .staticMethod("endsWith", &StringTools::endsWith)
      .staticMethod("contains", &StringTools::contains)
      .staticMethod("replace", &StringTools::replace)
      .staticMethod("lpad", &StringTools::lpad)
      .staticMethod("rpad", &StringTools::rpad)
      .staticMethod("hex", &StringTools::hex, opt(0))
      .staticMethod("isSpace", &StringTools::isSpace)
      .staticMethod("fastCodeAt", &StringTools::fastCodeAt)
      .staticMethod("urlEncode", &StringTools::urlEncode)
      .staticMethod("urlDecode", &StringTools::urlDecode)
      .staticMethod("htmlEscape", &StringTools::htmlEscape, opt(false))
      .staticMethod("htmlUnescape", &StringTools::htmlUnescape);
}

}  // namespace rt
