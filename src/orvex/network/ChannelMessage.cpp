/*
 * Encodes channel messages into a byte buffer and decodes them without copying the payload.
 * write() checks the room before storing a byte and picks the form by isAck(), while read() picks
 * it by the given length and fills the record through set(). A decoded record points into its
 * input, so those bytes must outlive its use.
 */
#include "orvex/network/ChannelMessage.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace orvex::network {

namespace {

// The 64-bit index lets callers add a field offset to any int32_t position without overflow.
uint8_t byteAt(std::span<const uint8_t> in, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(in.size()) ? in[static_cast<size_t>(i)] : 0;
}

int32_t u16At(std::span<const uint8_t> in, int64_t i) { return byteAt(in, i) | (byteAt(in, i + 1) << 8); }

void putU16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

ChannelMessage& ChannelMessage::set(int32_t channel_, int32_t ack_, int32_t sequence_, int32_t fragment_,
                                    int32_t fragment_total_, const uint8_t* payload_, int32_t pos_, int32_t len_) {
  channel = channel_;
  ack = ack_;
  sequence = sequence_;
  fragment = fragment_;
  fragment_total = fragment_total_;
  payload = payload_;
  pos = pos_;
  len = len_;
  return *this;
}

int32_t ChannelMessage::write(std::span<uint8_t> out, int32_t at) const {
  // Added in 64 bits so that a large `at` cannot wrap round and pass the check below.
  const int64_t end = static_cast<int64_t>(at) + size();
  if (at < 0 || len < 0 || end > static_cast<int64_t>(out.size())) {
    throw std::out_of_range("Channel message does not fit its buffer");
  }
  uint8_t* p = out.data() + at;
  putU16(p, channel);
  putU16(p + 2, ack);
  if (isAck()) return at + kAckSize;
  putU16(p + 4, sequence);
  p[6] = static_cast<uint8_t>(fragment & 0xFF);
  p[7] = static_cast<uint8_t>(fragment_total & 0xFF);
  if (len > 0) std::memcpy(p + kHeaderSize, payload + pos, static_cast<size_t>(len));
  return static_cast<int32_t>(end);
}

ChannelMessage& ChannelMessage::read(std::span<const uint8_t> in, int32_t at, int32_t length) {
  const int32_t ch = u16At(in, at);
  const int32_t ak = u16At(in, static_cast<int64_t>(at) + 2);
  if (length < kHeaderSize) return set(ch, ak, 0, 0, 0, nullptr, 0, 0);
  const int64_t start = static_cast<int64_t>(at) + kHeaderSize;
  const int64_t room = std::max<int64_t>(0, static_cast<int64_t>(in.size()) - start);
  // The stated length is cut to the bytes present: at = 2, length = 20 and 15 input bytes give
  // start 10, room 5 and n = 5 instead of 12.
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(length - kHeaderSize, room));
  // A payload pointer is needed even for an empty datagram view: null would
  // make the message an acknowledgement.
  static const uint8_t kNoBytes[1] = {0};
  const uint8_t* base = in.empty() ? kNoBytes : in.data();
  // `pos` counts from the start of `in`, not from the message, because `base` is the whole input.
  return set(ch, ak, u16At(in, static_cast<int64_t>(at) + 4), byteAt(in, static_cast<int64_t>(at) + 6),
             byteAt(in, static_cast<int64_t>(at) + 7), base, in.empty() ? 0 : static_cast<int32_t>(start), n);
}

}  // namespace orvex::network
