/*
 * Turns typed values, byte blocks and text into calls of the virtual writeData. Numbers are
 * range-checked where the stored width is narrower than the parameter, then go through writeLE,
 * which fixes the byte order that Input's readers expect. Range and length checks come before the
 * first write, so a refused value leaves the sink as it was.
 */
#include "runtime/io/Output.hpp"

#include <cstring>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace rt::io {

namespace {
// int64_t holds both the int32_t values and the full unsigned 32-bit range, so one check serves
// all callers.
inline void checkFits(int64_t v, int64_t lo, int64_t hi) {
  if (v < lo || v > hi) throwString(kOverflow);
}
}  // namespace

void Output::writeLE(uint64_t v, size_t width) {
  uint8_t b[8];
  // Low byte first: 0x1234 with width 2 gives 34 12. Bits above the width are dropped, and width
  // must not exceed the 8 bytes of b.
  for (size_t i = 0; i < width; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
  writeData(b, width);
}

void Output::writeByte(int32_t v) {
  checkFits(v, 0, 0xFF);
  writeLE(static_cast<uint32_t>(v), 1);
}

void Output::writeInt8(int32_t v) {
  checkFits(v, -0x80, 0x7F);
  // -1 becomes 0xFFFFFFFF, of which writeLE keeps the low byte FF; readInt8 turns that back into
  // -1.
  writeLE(static_cast<uint32_t>(v), 1);
}

void Output::writeUInt16(int32_t v) {
  checkFits(v, 0, 0xFFFF);
  writeLE(static_cast<uint32_t>(v), 2);
}

void Output::writeInt16(int32_t v) {
  checkFits(v, -0x8000, 0x7FFF);
  writeLE(static_cast<uint32_t>(v), 2);
}

void Output::writeUInt24(int32_t v) {
  checkFits(v, 0, 0xFFFFFF);
  writeLE(static_cast<uint32_t>(v), 3);
}

void Output::writeInt24(int32_t v) {
  checkFits(v, -0x800000, 0x7FFFFF);
  writeLE(static_cast<uint32_t>(v), 3);
}

void Output::writeInt32(int32_t v) { writeLE(static_cast<uint32_t>(v), 4); }

void Output::writeUInt32(int64_t v) {
  checkFits(v, 0, 0xFFFFFFFFll);
  writeLE(static_cast<uint64_t>(v), 4);
}

void Output::writeFloat(double v) {
  float f = static_cast<float>(v);
  uint32_t bits;
  // Copies the bit pattern. A cast would convert the value instead, making 1.0f the integer 1
  // rather than 0x3F800000.
  std::memcpy(&bits, &f, 4);
  writeLE(bits, 4);
}

void Output::writeDouble(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  writeLE(bits, 8);
}

int32_t Output::writeBytes(const Ref<Bytes>& b, int32_t pos, int32_t len) {
  const Bytes& src = *b;
  Bytes::checkRange(pos, len, src.size());
  if (len > 0) writeData(src.ptr() + pos, static_cast<size_t>(len));
  return len;
}

void Output::writeFullBytes(const Ref<Bytes>& b, int32_t pos, int32_t len) { writeBytes(b, pos, len); }

void Output::write(const Ref<Bytes>& b) {
  const Bytes& src = *b;
  if (src.size()) writeData(src.ptr(), src.size());
}

void Output::writeString(const String& s) {
  std::string_view v = s.view();
  if (!v.empty()) writeData(reinterpret_cast<const uint8_t*>(v.data()), v.size());
}

void Output::writeStr(const String& s) {
  if (s.isNull()) {
    writeLE(kNullStringLength, 2);
    return;
  }
  std::string_view v = s.view();
  // The size counts UTF-8 bytes, not characters. 65535 is refused although it fits in 16 bits,
  // because it would read back as null.
  if (v.size() > kMaxStringRecord) throwString(kOverflow);
  writeLE(v.size(), 2);
  if (!v.empty()) writeData(reinterpret_cast<const uint8_t*>(v.data()), v.size());
}

RT_REGISTER(Output, "io.Output", rt::Object)
void Output::__reflect(rt::ClassBuilder<Output>& b) {
  b.method("writeByte", &Output::writeByte)
      .method("writeInt8", &Output::writeInt8)
      .method("writeUInt16", &Output::writeUInt16)
      .method("writeInt16", &Output::writeInt16)
      .method("writeUInt24", &Output::writeUInt24)
      .method("writeInt24", &Output::writeInt24)
      .method("writeInt32", &Output::writeInt32)
      .method("writeUInt32", &Output::writeUInt32)
      .method("writeFloat", &Output::writeFloat)
      .method("writeDouble", &Output::writeDouble)
      .method("writeBytes", &Output::writeBytes)
      .method("writeFullBytes", &Output::writeFullBytes)
      .method("write", &Output::write)
      .method("writeString", &Output::writeString)
      .method("writeStr", &Output::writeStr)
      .method("flush", &Output::flush)
      .method("close", &Output::close);
}

}  // namespace rt::io
