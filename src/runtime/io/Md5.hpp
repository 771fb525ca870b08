#pragma once
// MD5 digests (RFC 1321) for checksums and cache keys (not for security).

#include <cstddef>
#include <cstdint>

#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace rt::io {

class Bytes;

class Md5 {
 public:
  // 32 lower-case hex digits.
  static String hex(const Ref<Bytes>& data);
  // Of the text's UTF-8 bytes (null as "").
  static String hex(const String& text);
  // The 16 raw digest bytes.
  static Ref<Bytes> digest(const Ref<Bytes>& data);
  static void digest(const uint8_t* p, size_t n, uint8_t out[16]);
};

}  // namespace rt::io
