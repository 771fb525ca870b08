#pragma once
// A byte source with the game's little-endian readers on top of one raw
// read operation. Subclasses: BytesInput (a byte block), FileInput.
//
// Reading past the end throws the catchable string "Eof" (kEof), as an
// rt::Throw; isEof() recognises it. readBytes follows the same rule: it
// returns how many bytes it could read (at least one when len > 0) and
// throws "Eof" only when nothing is left.
//
// A read that does not fit (every fixed-size read, readFullBytes,
// readString, readStr) leaves the position where it was: sources that know
// how much is left refuse it before reading, others give the bytes back
// (unread). No read allocates more than the bytes the source actually
// delivers (plus one chunk), whatever length a record claims.

#include <cstddef>
#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

namespace rt::io {

inline constexpr const char* kEof = "Eof";
[[noreturn]] void throwEof();
// True when the exception carries the end-of-input value.
bool isEof(const Throw& t);

class Bytes;

class Input : public Object {
 public:
  RT_CLASS(Input)

  // Reads up to n bytes into dst and returns how many; 0 only at the end.
  virtual size_t readData(uint8_t* dst, size_t n) = 0;
  // Reads exactly n bytes or throws "Eof" with the position unchanged.
  virtual void readExact(uint8_t* dst, size_t n);
  virtual void close() {}
  // Bytes known to be left, or -1 when the source cannot tell.
  virtual int64_t knownLeft() const { return -1; }
  // Moves the position back over the last n bytes read; false when the
  // source cannot (a pipe), in which case a failed read consumes them.
  virtual bool unread(size_t n) {
    (void)n;
    return false;
  }

  int32_t readByte();
  int32_t readInt8();
  int32_t readUInt16();
  int32_t readInt16();
  int32_t readUInt24();
  int32_t readInt24();
  int32_t readInt32();
  // 0..4294967295 (fits a uint32_t).
  int64_t readUInt32();
  double readFloat();
  double readDouble();
  // Reads up to len bytes into buf at pos; see the class comment.
  int32_t readBytes(const Ref<Bytes>& buf, int32_t pos, int32_t len);
  // Reads exactly len bytes into buf at pos or throws "Eof".
  void readFullBytes(const Ref<Bytes>& buf, int32_t pos, int32_t len);
  // Everything up to the end (possibly empty).
  Ref<Bytes> readAll();
  // len bytes as text (invalid UTF-8 replaced by U+FFFD).
  String readString(int32_t len);
  // The string record: u16 byte length then the UTF-8 bytes; 0xFFFF gives null.
  String readStr();
  // Bytes up to the next "\n" (dropped, as is a "\r" before it); at the
  // end of input the last unterminated line, then "Eof".
  String readLine();

 protected:
  uint64_t readLE(size_t width);
  // The next n bytes where they lie, the position moved past them; null
  // (nothing moved) when the source holds fewer than n or does not keep its
  // bytes in memory. The pointer is good until the next operation.
  virtual const uint8_t* take(size_t n) {
    (void)n;
    return nullptr;
  }
};

}  // namespace rt::io
