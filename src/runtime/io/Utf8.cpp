/*
 * Checks, repairs, counts and writes UTF-8. next is the one place that judges a sequence; isValid,
 * decode and length step through the input by the used count it reports, so they agree on where
 * each good or bad sequence ends. encode goes the other way, from a code point to bytes.
 */
#include "runtime/io/Utf8.hpp"

namespace rt::io {

int32_t Utf8::next(const uint8_t* p, size_t n, size_t& used) noexcept {
  uint8_t c = p[0];
  // Starts at 1 so that callers move on even after a bad lead byte; their loops would otherwise
  // never end.
  used = 1;
  if (c < 0x80) return c;
  // Lead byte: sequence length and the allowed range of the second byte,
  // which is where overlong forms, surrogates and values past U+10FFFF show.
  size_t len;
  uint8_t lo = 0x80, hi = 0xBF;
  int32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;       // overlong below U+0800
    else if (c == 0xED) hi = 0x9F;  // U+D800..DFFF surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;       // overlong below U+10000
    else if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return -1;  // continuation byte without lead, C0, C1, F5..FF
  }
  for (size_t i = 1; i < len; ++i) {
    if (i >= n) return -1;  // truncated: the bytes so far form one bad sequence
    uint8_t b = p[i];
    // Just the second byte has the narrowed range. E0 80 fails here with used still 1, so the 80
    // is judged again as a sequence of its own.
    if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return -1;
    // Each byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
    used = i + 1;
  }
  return cp;
}

bool Utf8::isValid(const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t used;
    if (next(p + i, n - i, used) < 0) return false;
    i += used;
  }
  return true;
}

String Utf8::decode(const uint8_t* p, size_t n) {
  if (isValid(p, n)) return String(std::string_view(reinterpret_cast<const char*>(p), n));
  std::string out;
  // A replacement takes three bytes and may stand for a single one, so out can still outgrow this.
  out.reserve(n + 8);
  size_t i = 0;
  while (i < n) {
    size_t used;
    int32_t cp = next(p + i, n - i, used);
    if (cp < 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(reinterpret_cast<const char*>(p + i), used);
    }
    i += used;
  }
  return String(out);
}

void Utf8::encode(int32_t codePoint, std::string& out) {
  // As unsigned, a negative value lands above 0x10FFFF, so the upper test catches it too.
  auto u = static_cast<uint32_t>(codePoint);
  if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) u = kReplacement;
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

size_t Utf8::length(const uint8_t* p, size_t n) {
  size_t count = 0, i = 0;
  while (i < n) {
    size_t used;
    next(p + i, n - i, used);
    i += used;
    ++count;
  }
  return count;
}

}  // namespace rt::io
