#pragma once
// A byte sink with the game's little-endian writers on top of one raw write
// operation. Subclasses: BytesOutput (growable memory), FileOutput.
//
// The fixed-width writers check their range and throw the catchable string
// "Overflow" (kOverflow) for a value that does not fit: writeByte 0..255,
// writeInt8 -128..127, writeUInt16 0..65535, writeInt16 -32768..32767,
// writeUInt24 0..16777215, writeInt24 -8388608..8388607, writeUInt32
// 0..4294967295. writeInt32 takes every int.
//
// The string record (writeStr / Input::readStr) is a u16 byte length and the
// UTF-8 bytes; 0xFFFF marks a null String, so text is limited to 65534 bytes.

#include <cstddef>
#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace rt::io {

inline constexpr const char* kOverflow = "Overflow";
// Length value of the string record that marks a null String.
inline constexpr uint16_t kNullStringLength = 0xFFFF;
inline constexpr size_t kMaxStringRecord = 0xFFFE;

class Bytes;

class Output : public Object {
 public:
  RT_CLASS(Output)

  // Writes all n bytes (or throws); the one operation a sink provides.
  virtual void writeData(const uint8_t* p, size_t n) = 0;
  virtual void flush() {}
  virtual void close() {}

  void writeByte(int32_t v);
  void writeInt8(int32_t v);
  void writeUInt16(int32_t v);
  void writeInt16(int32_t v);
  void writeUInt24(int32_t v);
  void writeInt24(int32_t v);
  void writeInt32(int32_t v);
  // 0..4294967295; takes uint32_t values as they are.
  void writeUInt32(int64_t v);
  // The value rounded to 32-bit IEEE (round to nearest even).
  void writeFloat(double v);
  void writeDouble(double v);
  // Writes len bytes of b from pos; returns len. A range outside b throws
  // "OutsideBounds".
  int32_t writeBytes(const Ref<Bytes>& b, int32_t pos, int32_t len);
  void writeFullBytes(const Ref<Bytes>& b, int32_t pos, int32_t len);
  // All of b.
  void write(const Ref<Bytes>& b);
  // The raw UTF-8 bytes of s (a null String writes nothing).
  void writeString(const String& s);
  // The string record: u16 byte length then the bytes; null as 0xFFFF.
  // Text over 65534 bytes throws "Overflow".
  void writeStr(const String& s);

 protected:
  void writeLE(uint64_t v, size_t width);
};

}  // namespace rt::io
