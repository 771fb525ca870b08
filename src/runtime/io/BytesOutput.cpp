/*
 * Writes land at pos_ inside one growing vector, overwriting what is there and extending the
 * vector past its end. setPosition and truncate keep pos_ within 0..size, so no write can leave a
 * gap.
 */
#include "runtime/io/BytesOutput.hpp"

#include <cstring>

#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace rt::io {

void BytesOutput::writeData(const uint8_t* p, size_t n) {
  if (pos_ == buf_.size()) {
    buf_.insert(buf_.end(), p, p + n);
  } else {
    // With 10 bytes held and pos_ at 8, a 4-byte write grows the buffer to 12 and replaces the
    // last two old bytes.
    if (pos_ + n > buf_.size()) buf_.resize(pos_ + n);
    std::memcpy(buf_.data() + pos_, p, n);
  }
  pos_ += n;
}

void BytesOutput::truncate(int32_t n) {
  if (n < 0 || static_cast<size_t>(n) > buf_.size()) throwString(kOutsideBounds);
  buf_.resize(static_cast<size_t>(n));
  pos_ = buf_.size();
}

Ref<Bytes> BytesOutput::getBytes() const { return Bytes::ofData(buf_); }

void BytesOutput::setPosition(int32_t p) {
  if (p < 0 || static_cast<size_t>(p) > buf_.size()) throwString(kOutsideBounds);
  pos_ = static_cast<size_t>(p);
}

RT_REGISTER(BytesOutput, "io.BytesOutput", Output)
void BytesOutput::__reflect(rt::ClassBuilder<BytesOutput>& b) {
  b.ctor<>()
      .method("getBytes", &BytesOutput::getBytes)
      .property("length", &BytesOutput::length, nullptr)
      .property("position", &BytesOutput::position, &BytesOutput::setPosition);
}

}  // namespace rt::io
