/*
 * Reads a shared byte block through a window fixed by start_ and len_, with pos_ counting inside
 * it. Reads are bounded by available() before pos_ moves. Nothing is copied on construction, so
 * later changes to the block show up in reads.
 */
#include "runtime/io/BytesInput.hpp"

#include <algorithm>
#include <cstring>

namespace rt::io {

BytesInput::BytesInput(Ref<Bytes> b, int32_t pos, std::optional<int32_t> len) : bytes_(std::move(b)) {
  size_t size = bytes_->size();
  // Without len, a pos past the end gives a negative length that checkRange rejects: size 10 and
  // pos 12 give -2.
  int64_t l = len ? *len : static_cast<int64_t>(size) - pos;
  Bytes::checkRange(pos, l, size);
  start_ = static_cast<size_t>(pos);
  len_ = static_cast<size_t>(l);
}

// Bounded by the block's current size too, in case native code shrank it.
size_t BytesInput::available() const {
  size_t end = std::min(start_ + len_, bytes_->size());
  size_t at = start_ + pos_;
  // After a shrink, at can lie beyond end, and the unsigned subtraction would wrap to a huge
  // count.
  return at < end ? end - at : 0;
}

size_t BytesInput::readData(uint8_t* dst, size_t n) {
  n = std::min(n, available());
  if (n) std::memcpy(dst, bytes_->ptr() + start_ + pos_, n);
  pos_ += n;
  return n;
}

const uint8_t* BytesInput::take(size_t n) {
  if (n > available()) return nullptr;
  // Points into the block's own vector, so it holds only until that vector is resized or freed.
  const uint8_t* at = bytes_->ptr() + start_ + pos_;
  pos_ += n;
  return at;
}

void BytesInput::readExact(uint8_t* dst, size_t n) {
  // Tested first because readData would quietly deliver fewer bytes.
  if (n > available()) throwEof();
  readData(dst, n);
}

bool BytesInput::unread(size_t n) {
  if (n > pos_) return false;
  pos_ -= n;
  return true;
}

void BytesInput::setPosition(int32_t p) {
  if (p < 0 || static_cast<size_t>(p) > len_) throwString(kOutsideBounds);
  pos_ = static_cast<size_t>(p);
}

Ref<BytesInput> BytesInput::window(int32_t n) {
  if (n < 0 || static_cast<size_t>(n) > available()) throwEof();
  // The new window's start counts from the block, not from this window: start_ 4, pos_ 3 and n 5
  // cover bytes 7 to 11.
  Ref<BytesInput> w = make<BytesInput>(bytes_, static_cast<int32_t>(start_ + pos_), n);
  pos_ += static_cast<size_t>(n);
  return w;
}

namespace {
Ref<Object> createBytesInput(Args a) {
  const Dynamic& len = arg(a, 2);
  return make<BytesInput>(arg(a, 0).as<Bytes>(), arg(a, 1).toInt(),
                          len.isNull() ? std::nullopt : std::optional<int32_t>(len.toInt()));
}
}  // namespace

RT_REGISTER(BytesInput, "io.BytesInput", Input)
void BytesInput::__reflect(rt::ClassBuilder<BytesInput>& b) {
  b.ctorRaw(&createBytesInput)
      .property("position", &BytesInput::position, &BytesInput::setPosition)
      .property("length", &BytesInput::length, nullptr)
      .property("bytesAvailable", &BytesInput::bytesAvailable, nullptr);
}

}  // namespace rt::io
