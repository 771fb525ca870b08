/*
 * Builds typed little-endian reads, whole-source reads and text reads on the virtual readData,
 * with take as a shortcut for sources that keep their bytes in memory. The number readers go
 * through readLE, which tries take first and falls back to readExact. Reads of a fixed size that
 * fail put the position back through unread where the source allows it, and the end of input
 * travels as a thrown kEof that isEof recognises.
 */
#include "runtime/io/Input.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/io/Bytes.hpp"
#include "runtime/io/FileInput.hpp"
#include "runtime/io/Utf8.hpp"
#include "runtime/io/Output.hpp"

namespace rt::io {

void throwEof() { throw Throw(Dynamic(String(kEof)), 3); }

bool isEof(const Throw& t) {
  const Dynamic& v = t.value();
  return v.isString() && v.rawString() == kEof;
}

void Input::readExact(uint8_t* dst, size_t n) {
  if (int64_t left = knownLeft(); left >= 0 && n > static_cast<uint64_t>(left)) throwEof();
  size_t done = 0;
  // readData may deliver less than asked, so the loop asks for the rest until all n bytes are in
  // or it reports 0.
  while (done < n) {
    size_t got = readData(dst + done, n - done);
    if (got == 0) {
      unread(done);
      throwEof();
    }
    done += got;
  }
}

// width is in bytes and must not exceed 8, the size of copy and of the result. The bytes 34 12
// with width 2 give 0x34 | 0x12 << 8 = 0x1234, whatever the byte order of the host.
uint64_t Input::readLE(size_t width) {
  uint8_t copy[8];
  const uint8_t* b = take(width);
  if (!b) {
    readExact(copy, width);
    b = copy;
  }
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(b[i]) << (8 * i);
  return v;
}

int32_t Input::readByte() { return static_cast<int32_t>(readLE(1)); }
// The narrow cast brings in the sign: 0xFF becomes -1, where readByte gives 255.
int32_t Input::readInt8() { return static_cast<int8_t>(readLE(1)); }
int32_t Input::readUInt16() { return static_cast<int32_t>(readLE(2)); }
int32_t Input::readInt16() { return static_cast<int16_t>(readLE(2)); }
int32_t Input::readUInt24() { return static_cast<int32_t>(readLE(3)); }

int32_t Input::readInt24() {
  auto v = static_cast<int32_t>(readLE(3));
  // Bit 23 is the sign, and no 24-bit type exists to cast through: 0xFFFFFF is 16777215, less
  // 16777216 gives -1.
  return v & 0x800000 ? v - 0x1000000 : v;
}

int32_t Input::readInt32() { return static_cast<int32_t>(static_cast<uint32_t>(readLE(4))); }
int64_t Input::readUInt32() { return static_cast<int64_t>(readLE(4)); }

double Input::readFloat() {
  auto bits = static_cast<uint32_t>(readLE(4));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

double Input::readDouble() {
  uint64_t bits = readLE(8);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

int32_t Input::readBytes(const Ref<Bytes>& buf, int32_t pos, int32_t len) {
  Bytes& b = *buf;
  Bytes::checkRange(pos, len, b.size());
  // A zero-length request must return before readData, whose 0 would be taken for the end of
  // input.
  if (len == 0) return 0;
  size_t got = readData(b.ptr() + pos, static_cast<size_t>(len));
  if (got == 0) throwEof();
  return static_cast<int32_t>(got);
}

void Input::readFullBytes(const Ref<Bytes>& buf, int32_t pos, int32_t len) {
  Bytes& b = *buf;
  Bytes::checkRange(pos, len, b.size());
  readExact(b.ptr() + pos, static_cast<size_t>(len));
}

Ref<Bytes> Input::readAll() {
  std::vector<uint8_t> out;
  // A source that can tell its size (a regular file, a byte block) is read
  // into a buffer of that size: a small file then costs one read of its
  // bytes, not a zeroed chunk of 16 KiB and another of 32 KiB. The size is
  // only a hint, trusted up to a bound: the read still goes on to the end.
  constexpr int64_t kMaxHint = int64_t{1} << 30;
  // FileInput leaves knownLeft at -1, so its size has to be fetched through sizeHint.
  const auto* file = dynamic_cast<const FileInput*>(this);
  // A hint of 0, -1 or above 1 GiB goes straight to the chunked loop, which needs no size.
  if (const int64_t hint = file ? file->sizeHint() : knownLeft(); hint > 0 && hint <= kMaxHint) {
    out.resize(static_cast<size_t>(hint));
    size_t have = 0;
    while (have < out.size()) {
      const size_t got = readData(out.data() + have, out.size() - have);
      if (got == 0) break;
      have += got;
    }
    if (have < out.size()) {
      out.resize(have);
      return Bytes::ofData(std::move(out));
    }
    // At the hinted end: one small read tells whether the source grew.
    uint8_t probe[512];
    const size_t got = readData(probe, sizeof probe);
    if (got == 0) return Bytes::ofData(std::move(out));
    // The probed bytes are already consumed, so they must join the result before the chunked loop
    // carries on after them.
    out.insert(out.end(), probe, probe + got);
  }
  size_t chunk = 16384;
  for (;;) {
    size_t have = out.size();
    out.resize(have + chunk);
    size_t got = readData(out.data() + have, chunk);
    out.resize(have + got);
    if (got == 0) break;
    // Chunks double from 16 KiB up to 1 MiB, which keeps the number of reads low for a long
    // source.
    if (chunk < (1u << 20)) chunk *= 2;
  }
  return Bytes::ofData(std::move(out));
}

String Input::readString(int32_t len) {
  if (len < 0) throwString(kOutsideBounds);
  // Bytes held in memory are decoded where they lie.
  if (const uint8_t* p = take(static_cast<size_t>(len))) return Utf8::decode(p, static_cast<size_t>(len));
  if (int64_t left = knownLeft(); left >= 0 && len > left) throwEof();
  // The claimed length is not trusted with an allocation: the buffer grows
  // by chunks as bytes arrive.
  constexpr size_t kChunk = 64 * 1024;
  const auto n = static_cast<size_t>(len);
  std::string buf;
  while (buf.size() < n) {
    const size_t have = buf.size();
    buf.resize(have + std::min(kChunk, n - have));
    size_t got = readData(reinterpret_cast<uint8_t*>(buf.data() + have), buf.size() - have);
    buf.resize(have + got);
    if (got == 0) {
      // This round delivered nothing, so have is the full count of bytes taken by this call.
      unread(have);
      throwEof();
    }
  }
  // Decoding waits until all bytes are in, since a character may straddle two chunks.
  return Utf8::decode(buf);
}

String Input::readStr() {
  auto n = static_cast<uint16_t>(readLE(2));
  if (n == kNullStringLength) return String();
  try {
    return readString(n);
  } catch (const Throw& t) {
    // readString has already given back the text bytes it took, so just the two length bytes
    // remain.
    if (isEof(t)) unread(2);  // the length goes back too
    throw;
  }
}

String Input::readLine() {
  std::string line;
  uint8_t c;
  // Tells an empty line from the end of input: a lone "\n" returns "", while no byte at all
  // throws.
  bool any = false;
  while (readData(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!any) throwEof();
  // A last line without "\n" loses a trailing "\r" as well.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return Utf8::decode(line);
}

RT_REGISTER(Input, "io.Input", rt::Object)
void Input::__reflect(rt::ClassBuilder<Input>& b) {
  b.method("readByte", &Input::readByte)
      .method("readInt8", &Input::readInt8)
      .method("readUInt16", &Input::readUInt16)
      .method("readInt16", &Input::readInt16)
      .method("readUInt24", &Input::readUInt24)
      .method("readInt24", &Input::readInt24)
      .method("readInt32", &Input::readInt32)
      .method("readUInt32", &Input::readUInt32)
      .method("readFloat", &Input::readFloat)
      .method("readDouble", &Input::readDouble)
      .method("readBytes", &Input::readBytes)
      .method("readFullBytes", &Input::readFullBytes)
      .method("readAll", &Input::readAll)
      .method("readString", &Input::readString)
      .method("readStr", &Input::readStr)
      .method("readLine", &Input::readLine)
      .method("close", &Input::close);
}

}  // namespace rt::io
