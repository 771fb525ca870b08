/*
 * Compresses and decompresses whole buffers through zlib, in raw, zlib or gzip format. The
 * Ref<Bytes> methods at the end pick a format and wrap the vector that deflate or inflate returns.
 * Both of those run the same kind of loop: hand over the next input slice once the last is used
 * up, offer the free part of the output, call zlib and add up what it produced. A guard ends the
 * z_stream on every way out after a successful start, a throw included.
 */
#include "runtime/io/Zlib.hpp"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace rt::io {

namespace {

// zlib reads the format from this number: negative means no header or checksum, 16 added means a
// gzip wrapper, and the plain value a zlib wrapper.
int windowBits(Zlib::Format f) {
  switch (f) {
    case Zlib::Format::Raw: return -MAX_WBITS;
    case Zlib::Format::Gzip: return MAX_WBITS + 16;
    default: return MAX_WBITS;
  }
}

// why may be null, since zlib does not set msg for every error.
[[noreturn]] void throwInvalid(const char* why) {
  throwString(String("Invalid compressed data: ") + (why ? why : "corrupt stream"));
}

// zlib counts in 32-bit units; longer buffers go in slices.
constexpr size_t kSlice = UINT_MAX;

struct DeflateGuard {
  z_stream* zs;
  ~DeflateGuard() { deflateEnd(zs); }
};
struct InflateGuard {
  z_stream* zs;
  ~InflateGuard() { inflateEnd(zs); }
};

}  // namespace

std::vector<uint8_t> Zlib::deflate(const uint8_t* p, size_t n, Format format, int32_t level) {
  return deflate(p, n, format, level, 0);
}

std::vector<uint8_t> Zlib::deflate(const uint8_t* p, size_t n, Format format, int32_t level, int32_t maxChain) {
  if (level < -1 || level > 9) throwString("Invalid compression level");
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throwString("Compression failed: cannot start deflate");
  DeflateGuard guard{&zs};
  // Levels 4 to 9 pick one of the six rows, and maxChain replaces the level's own chain length.
  // Level -1 and levels below 4 ignore maxChain.
  if (maxChain > 0 && level >= 4) {
    // zlib's own settings of the lazy-matching levels: good, lazy, nice.
    static constexpr int kTune[6][3] = {{4, 4, 16}, {8, 16, 32}, {8, 16, 128}, {8, 32, 128}, {32, 128, 258},
                                        {32, 258, 258}};
    const int* t = kTune[level - 4];
    if (deflateTune(&zs, t[0], t[1], t[2], maxChain) != Z_OK) throwString("Compression failed: cannot tune deflate");
  }
  // The bound covers one slice at most, so longer input may still need the doubling in the loop.
  std::vector<uint8_t> out(std::max<size_t>(64, deflateBound(&zs, static_cast<uLong>(std::min(n, kSlice)))));
  size_t inPos = 0, produced = 0;
  for (;;) {
    if (zs.avail_in == 0 && inPos < n) {
      size_t chunk = std::min(n - inPos, kSlice);
      zs.next_in = p + inPos;
      zs.avail_in = static_cast<uInt>(chunk);
      inPos += chunk;
    }
    if (produced == out.size()) out.resize(out.size() * 2);
    size_t room = std::min(out.size() - produced, kSlice);
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(room);
    // Z_FINISH may be given only once the last slice has been handed over, and is then repeated
    // until Z_STREAM_END.
    int r = ::deflate(&zs, inPos == n ? Z_FINISH : Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (r == Z_STREAM_END) break;
    if (r != Z_OK && r != Z_BUF_ERROR) throwString(String("Compression failed: ") + (zs.msg ? zs.msg : "deflate error"));
  }
  out.resize(produced);
  return out;
}

std::vector<uint8_t> Zlib::inflate(const uint8_t* p, size_t n, Format format, size_t maxOutput) {
  z_stream zs{};
  if (inflateInit2(&zs, windowBits(format)) != Z_OK) throwString("Invalid compressed data: cannot start inflate");
  InflateGuard guard{&zs};
  // One byte of room past the cap tells "exactly at the cap" from "beyond it".
  size_t limit = maxOutput == SIZE_MAX ? maxOutput : maxOutput + 1;
  // Starts from a guess of four times the input: 100 bytes get the minimum of 1024, 1000 bytes get
  // 4000, both cut to limit.
  std::vector<uint8_t> out(std::min(limit, std::max<size_t>(n * 4, 1024)));
  size_t inPos = 0, produced = 0;
  for (;;) {
    if (zs.avail_in == 0 && inPos < n) {
      size_t chunk = std::min(n - inPos, kSlice);
      zs.next_in = p + inPos;
      zs.avail_in = static_cast<uInt>(chunk);
      inPos += chunk;
    }
    if (produced == out.size()) {
      if (out.size() >= limit) throwString(kDecompressedTooLarge);
      out.resize(std::min(limit, out.size() * 2));
    }
    size_t room = std::min(out.size() - produced, kSlice);
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(room);
    int r = ::inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    // With maxOutput 100 the buffer may reach 101 bytes. A 101st byte throws here, while a stream
    // of exactly 100 still has room in which to report its end.
    if (produced > maxOutput) throwString(kDecompressedTooLarge);
    if (r == Z_STREAM_END) {
      // Another gzip member may follow the one that just ended.
      size_t used = static_cast<size_t>(zs.next_in - p);
      // Trailing bytes that do not begin with 1F 8B are ignored.
      if (format == Format::Gzip && n - used >= 2 && zs.next_in[0] == 0x1F && zs.next_in[1] == 0x8B) {
        // The reset leaves next_in and avail_in alone, so the next member is read from here and
        // its output follows the last one's.
        inflateReset(&zs);
        continue;
      }
      break;
    }
    if (r == Z_NEED_DICT) throwInvalid("a preset dictionary is required");
    if (r == Z_DATA_ERROR) throwInvalid(zs.msg);
    if (r == Z_MEM_ERROR) throwString("Out of memory");
    if (r != Z_OK && r != Z_BUF_ERROR) throwInvalid(zs.msg);
    // All input is used and zlib still had room to write, so the stream was cut short. With
    // avail_out at 0 more output may be waiting, and the loop goes round again.
    if (zs.avail_in == 0 && inPos == n && zs.avail_out != 0) throwInvalid("unexpected end of stream");
  }
  out.resize(produced);
  out.shrink_to_fit();
  return out;
}

Ref<Bytes> Zlib::compress(const Ref<Bytes>& data, int32_t level) {
  return Bytes::ofData(deflate(data->ptr(), data->size(), Format::Zlib, level));
}

Ref<Bytes> Zlib::uncompress(const Ref<Bytes>& data, size_t maxOutput) {
  return Bytes::ofData(inflate(data->ptr(), data->size(), Format::Zlib, maxOutput));
}

Ref<Bytes> Zlib::deflateRaw(const Ref<Bytes>& data, int32_t level) {
  return Bytes::ofData(deflate(data->ptr(), data->size(), Format::Raw, level));
}

Ref<Bytes> Zlib::inflateRaw(const Ref<Bytes>& data, size_t maxOutput) {
  return Bytes::ofData(inflate(data->ptr(), data->size(), Format::Raw, maxOutput));
}

Ref<Bytes> Zlib::gzip(const Ref<Bytes>& data, int32_t level) {
  return Bytes::ofData(deflate(data->ptr(), data->size(), Format::Gzip, level));
}

// Joined gzip members come out as one block, and maxOutput limits their sum.
Ref<Bytes> Zlib::gunzip(const Ref<Bytes>& data, size_t maxOutput) {
  return Bytes::ofData(inflate(data->ptr(), data->size(), Format::Gzip, maxOutput));
}

}  // namespace rt::io
