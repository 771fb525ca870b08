#pragma once
// Deflate compression through zlib: zlib streams (RFC 1950, network and
// cloud bodies), raw deflate (ZIP entries) and gzip files (RFC 1952).
//
// Every inflate takes a cap on the output size (default 64 MiB): output
// beyond it throws "Decompressed data too large", so a small hostile input
// cannot expand into gigabytes. Corrupt or truncated input throws
// "Invalid compressed data: <reason>". Bytes after the end of the stream
// (after the last gzip member) are ignored.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/Ref.hpp"

namespace rt::io {

class Bytes;

inline constexpr const char* kDecompressedTooLarge = "Decompressed data too large";

class Zlib {
 public:
  enum class Format { Zlib, Raw, Gzip };
  static constexpr int32_t kDefaultLevel = 6;
  static constexpr size_t kDefaultMaxOutput = size_t(64) << 20;

  // Levels 0 (store) .. 9 (smallest), -1 zlib's default; others throw
  // "Invalid compression level".
  static Ref<Bytes> compress(const Ref<Bytes>& data, int32_t level = kDefaultLevel);
  static Ref<Bytes> uncompress(const Ref<Bytes>& data, size_t maxOutput = kDefaultMaxOutput);
  static Ref<Bytes> deflateRaw(const Ref<Bytes>& data, int32_t level = kDefaultLevel);
  static Ref<Bytes> inflateRaw(const Ref<Bytes>& data, size_t maxOutput = kDefaultMaxOutput);
  static Ref<Bytes> gzip(const Ref<Bytes>& data, int32_t level = kDefaultLevel);
  // Decodes every gzip member in turn (concatenated members give the
  // concatenated data).
  static Ref<Bytes> gunzip(const Ref<Bytes>& data, size_t maxOutput = kDefaultMaxOutput);

  // The same over raw memory (entries of a mapped archive, network buffers).
  static std::vector<uint8_t> deflate(const uint8_t* p, size_t n, Format format, int32_t level = kDefaultLevel);
  // The same with the match search of levels 4..9 bounded to `maxChain`
  // candidates per position (the level's other settings kept), so large,
  // repetitive data deflates in bounded time: level 8 on a whole area's
  // record takes about half the time for a few per cent more bytes. The
  // output is an ordinary stream that any inflater reads; `maxChain` <= 0 or
  // a level below 4 is the plain deflate.
  static std::vector<uint8_t> deflate(const uint8_t* p, size_t n, Format format, int32_t level, int32_t maxChain);
  static std::vector<uint8_t> inflate(const uint8_t* p, size_t n, Format format,
                                      size_t maxOutput = kDefaultMaxOutput);
};

}  // namespace rt::io
