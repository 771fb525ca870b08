/*
 * Implements a byte block whose positional reads, writes and copies test their bounds before
 * touching data_. Ranges go through checkRange, while get and set test their single position
 * themselves. The factories give each new object its own vector, and text comes out through
 * Utf8::decode.
 */
#include "runtime/io/Bytes.hpp"

#include <cstring>

#include "runtime/Throw.hpp"
#include "runtime/io/Utf8.hpp"

namespace rt::io {

void Bytes::checkRange(int64_t pos, int64_t len, size_t size) {
  // The sum is taken in 64 bits, so int32_t arguments cannot wrap: 2147483647 + 1 stays positive
  // and fails for a smaller block. The sign tests are needed too, as pos -1 with len 5 sums to 4
  // and would pass.
  if (pos < 0 || len < 0 || static_cast<uint64_t>(pos + len) > size) throwString(kOutsideBounds);
}

Ref<Bytes> Bytes::alloc(int32_t n) {
  if (n < 0) throwString(kOutsideBounds);
  return make<Bytes>(std::vector<uint8_t>(static_cast<size_t>(n), 0));
}

Ref<Bytes> Bytes::ofString(const String& s) {
  std::string_view v = s.view();
  return ofData(reinterpret_cast<const uint8_t*>(v.data()), v.size());
}

Ref<Bytes> Bytes::ofData(std::vector<uint8_t> data) { return make<Bytes>(std::move(data)); }

Ref<Bytes> Bytes::ofData(const uint8_t* p, size_t n) { return make<Bytes>(std::vector<uint8_t>(p, p + n)); }

int32_t Bytes::get(int32_t pos) const {
  if (pos < 0 || static_cast<size_t>(pos) >= data_.size()) throwString(kOutsideBounds);
  return data_[static_cast<size_t>(pos)];
}

void Bytes::set(int32_t pos, int32_t v) {
  if (pos < 0 || static_cast<size_t>(pos) >= data_.size()) throwString(kOutsideBounds);
  // The mask wraps values outside 0..255: 256 stores 0 and -1 stores 255.
  data_[static_cast<size_t>(pos)] = static_cast<uint8_t>(v & 0xFF);
}

Ref<Bytes> Bytes::sub(int32_t pos, int32_t len) const {
  checkRange(pos, len, data_.size());
  return ofData(data_.data() + pos, static_cast<size_t>(len));
}

void Bytes::blit(int32_t pos, const Ref<Bytes>& src, int32_t srcPos, int32_t len) {
  const Bytes& s = *src;
  checkRange(pos, len, data_.size());
  // Both ranges are checked before the copy, so a call that throws leaves this block unchanged.
  checkRange(srcPos, len, s.data_.size());
  if (len > 0) std::memmove(data_.data() + pos, s.data_.data() + srcPos, static_cast<size_t>(len));
}

String Bytes::getString(int32_t pos, int32_t len) const {
  checkRange(pos, len, data_.size());
  return Utf8::decode(data_.data() + pos, static_cast<size_t>(len));
}

String Bytes::toString() { return Utf8::decode(data_.data(), data_.size()); }

String Bytes::toHex() const {
  static const char digits[] = "0123456789abcdef";
  std::string s(data_.size() * 2, '0');
  for (size_t i = 0; i < data_.size(); ++i) {
    // High half first: the byte 0xA5 becomes "a5".
    s[2 * i] = digits[data_[i] >> 4];
    s[2 * i + 1] = digits[data_[i] & 15];
  }
  return String(s);
}

int32_t Bytes::compare(const Ref<Bytes>& other) const {
  const Bytes& o = *other;
  size_t n = std::min(data_.size(), o.data_.size());
  int c = n ? std::memcmp(data_.data(), o.data_.data(), n) : 0;
  // With an equal common prefix the shorter block sorts first, so an empty block comes before any
  // other.
  if (c == 0) c = data_.size() < o.data_.size() ? -1 : data_.size() > o.data_.size() ? 1 : 0;
  // memcmp promises only the sign of its result, hence the reduction to -1, 0 or 1.
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

RT_REGISTER(Bytes, "io.Bytes", rt::Object)
void Bytes::__reflect(rt::ClassBuilder<Bytes>& b) {
  b.property("length", &Bytes::length, nullptr)
      .method("get", &Bytes::get)
      .method("set", &Bytes::set)
      .method("sub", &Bytes::sub)
      .method("blit", &Bytes::blit)
      .method("getString", &Bytes::getString)
      .method("toString", &Bytes::toString)
      .method("toHex", &Bytes::toHex)
      .method("compare", &Bytes::compare)
      .staticMethod("alloc", &Bytes::alloc)
      .staticMethod("ofString", &Bytes::ofString);
}

}  // namespace rt::io
