#pragma once
// One channel message: the unit the sequenced channels (OrvexChannels) put
// into datagrams and take out of them. Every message belongs to a channel
// and carries an acknowledgement, the sequence number of the latest message
// the writer has accepted on that channel; a data message also carries one
// fragment of one outgoing message.
//
// A message never owns its bytes: `payload` points at the sending channel's
// outgoing buffer (cut to one fragment by `pos` and `len`) or at the
// received datagram itself. A null `payload` makes the message an
// acknowledgement; an empty fragment has a non-null `payload` and `len` 0.
//
// Wire forms, little-endian, with no length of their own (the datagram puts
// a 2-byte length before every message, and that length alone tells the two
// forms apart):
//   acknowledgement, 4 bytes:  channel u16, ack u16
//   data, 8 + len bytes:       channel u16, ack u16, sequence u16,
//                              fragment u8, fragment_total u8, the bytes
// Writing keeps the low 16 (channel, ack, sequence) or 8 (fragment,
// fragment_total) bits of each field.

#include <cstdint>
#include <span>

namespace orvex::network {

class ChannelMessage {
 public:
  static constexpr int kAckSize = 4;
  static constexpr int kHeaderSize = 8;

  int32_t channel = 0;
  int32_t ack = 0;
  int32_t sequence = 0;        // 0 in an acknowledgement
  int32_t fragment = 0;        // index from 0; 0 in an acknowledgement
  int32_t fragment_total = 0;  // 1 unfragmented, 0 in an acknowledgement
  const uint8_t* payload = nullptr;
  int32_t pos = 0;
  int32_t len = 0;

  // Every producer fills a record through this call only.
  ChannelMessage& set(int32_t channel, int32_t ack, int32_t sequence, int32_t fragment, int32_t fragment_total,
                      const uint8_t* payload, int32_t pos, int32_t len);

  bool isAck() const { return payload == nullptr; }
  // The encoded size: 4 for an acknowledgement, len + 8 for data.
  int32_t size() const { return isAck() ? kAckSize : kHeaderSize + len; }

  // Encodes the record at `at` and gives the offset just after it. The
  // caller sizes the room; a record that does not fit throws
  // std::out_of_range and writes nothing.
  int32_t write(std::span<uint8_t> out, int32_t at) const;

  // Decodes the `length` bytes at `at`: the data form when `length` is 8 or
  // more (payload `in` itself, from at + 8), else the acknowledgement form
  // of the first 4 bytes. A byte beyond the end of `in` reads as 0, and a
  // data message's `len` never reaches past it.
  ChannelMessage& read(std::span<const uint8_t> in, int32_t at, int32_t length);
};

}  // namespace orvex::network
