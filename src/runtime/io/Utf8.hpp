#pragma once
// UTF-8 checking and decoding for bytes that come from outside (files,
// network bodies, byte blocks). String's own constructor trusts its input;
// everything that turns foreign bytes into text goes through Utf8::decode.
//
// Invalid input is repaired, never rejected: each maximal ill-formed
// subsequence (a lone continuation byte, a truncated sequence, an overlong
// form, an encoded surrogate, a value above U+10FFFF, the bytes C0, C1 and
// F5..FF) becomes one U+FFFD, and decoding goes on with the next byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/String.hpp"

namespace rt::io {

class Utf8 {
 public:
  static constexpr int32_t kReplacement = 0xFFFD;

  // Text of the bytes with every invalid sequence replaced by U+FFFD.
  static String decode(const uint8_t* p, size_t n);
  static String decode(std::string_view bytes) {
    return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // True when the bytes are well-formed UTF-8 (shortest forms, no surrogates).
  static bool isValid(const uint8_t* p, size_t n);
  static bool isValid(std::string_view bytes) {
    return isValid(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // Appends the UTF-8 form of a code point; surrogates, negative values and
  // values above U+10FFFF append U+FFFD.
  static void encode(int32_t codePoint, std::string& out);
  // Number of code points decode() would produce (each replaced sequence counts one).
  static size_t length(const uint8_t* p, size_t n);
  static size_t length(std::string_view bytes) {
    return length(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  // Decodes one code point at p[0..n) (n > 0): returns the code point, or -1
  // for an invalid sequence, and stores the bytes it covers in `used` (>= 1).
  static int32_t next(const uint8_t* p, size_t n, size_t& used) noexcept;
};

}  // namespace rt::io
