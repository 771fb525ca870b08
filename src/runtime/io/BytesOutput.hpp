#pragma once
// Growable in-memory Output. Writes go to `position`, which normally sits
// at the end; moving it back lets a writer patch a field written earlier
// (a length placeholder), and writes past the end extend the buffer.

#include <vector>

#include "runtime/io/Output.hpp"

namespace rt::io {

class BytesOutput : public Output {
 public:
  RT_CLASS(BytesOutput)

  BytesOutput() = default;
  void writeData(const uint8_t* p, size_t n) override;

  // A copy of everything written so far; the output stays usable.
  Ref<Bytes> getBytes() const;
  int32_t length() const { return static_cast<int32_t>(buf_.size()); }
  int32_t position() const { return static_cast<int32_t>(pos_); }
  // 0..length, else "OutsideBounds".
  void setPosition(int32_t p);
  void reserve(size_t n) { buf_.reserve(n); }
  // Drops every byte from n on (0..length, else "OutsideBounds"); the
  // position moves to the new end.
  void truncate(int32_t n);
  const std::vector<uint8_t>& data() const noexcept { return buf_; }

 private:
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
};

}  // namespace rt::io
