#pragma once
// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and "=" padding.
// Decoding is lenient where it is harmless and strict elsewhere: padding may
// be left out and white space (space, tab, CR, LF, FF, VT) anywhere is
// skipped, but any other character outside the alphabet, "=" before the end,
// more than two "=", wrong padding or a dangling 6-bit group throws
// "Invalid base64".

#include <cstddef>
#include <cstdint>

#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace rt::io {

class Bytes;

inline constexpr const char* kInvalidBase64 = "Invalid base64";

class Base64 {
 public:
  static String encode(const Ref<Bytes>& data);
  static String encode(const uint8_t* p, size_t n);
  // A null String decodes as "" (an empty block).
  static Ref<Bytes> decode(const String& text);
};

}  // namespace rt::io
