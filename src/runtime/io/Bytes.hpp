#pragma once
// A reference-counted block of bytes (the game's byte buffer: network
// bodies, file contents, compressed data). Scripts see a fixed length;
// native code may grow or shrink the vector behind it through data().
//
// Every access outside the block (a negative position, a range past the
// end, a negative length) throws the catchable string "OutsideBounds"
// (kOutsideBounds). Equality is identity, like every object; compare()
// orders by content.

#include <cstdint>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace rt::io {

inline constexpr const char* kOutsideBounds = "OutsideBounds";

class Bytes : public Object {
 public:
  RT_CLASS(Bytes)

  Bytes() = default;
  explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}
  ObjKind __kind() const override { return ObjKind::Bytes; }

  // n zero bytes; a negative n throws "OutsideBounds".
  static Ref<Bytes> alloc(int32_t n);
  // The UTF-8 bytes of the text (a null String gives an empty block).
  static Ref<Bytes> ofString(const String& s);
  static Ref<Bytes> ofData(std::vector<uint8_t> data);
  static Ref<Bytes> ofData(const uint8_t* p, size_t n);

  int32_t length() const { return static_cast<int32_t>(data_.size()); }
  // The byte at pos, 0..255.
  int32_t get(int32_t pos) const;
  // Stores the low 8 bits of v at pos.
  void set(int32_t pos, int32_t v);
  // A copy of len bytes from pos.
  Ref<Bytes> sub(int32_t pos, int32_t len) const;
  // Copies len bytes of src from srcPos to pos here; src may be this block
  // and the ranges may overlap.
  void blit(int32_t pos, const Ref<Bytes>& src, int32_t srcPos, int32_t len);
  // The bytes pos..pos+len as text, invalid UTF-8 replaced by U+FFFD.
  String getString(int32_t pos, int32_t len) const;
  // All bytes as text (as getString).
  String toString() override;
  // Two lower-case hex digits per byte.
  String toHex() const;
  // Content order: the first differing byte decides, then the length.
  // Returns -1, 0 or 1.
  int32_t compare(const Ref<Bytes>& other) const;

  // --- native access ---------------------------------------------------------
  std::vector<uint8_t>& data() noexcept { return data_; }
  const std::vector<uint8_t>& data() const noexcept { return data_; }
  const uint8_t* ptr() const noexcept { return data_.data(); }
  uint8_t* ptr() noexcept { return data_.data(); }
  size_t size() const noexcept { return data_.size(); }

  // Throws "OutsideBounds" unless 0 <= pos, 0 <= len and pos + len <= size.
  static void checkRange(int64_t pos, int64_t len, size_t size);

 private:
  std::vector<uint8_t> data_;
};

}  // namespace rt::io
