// The channel message's two wire forms, byte for byte, and the record pool.
#include "orvex/network/ChannelMessage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orvex/network/ChannelMessages.hpp"

namespace {

using orvex::network::ChannelMessage;
using orvex::network::ChannelMessages;

// Writes the record at offset 3 of a buffer that has exactly the room needed, and returns the
// record's bytes alone. The value write gives back is the index just past the record, not a byte
// count.
std::vector<uint8_t> encode(const ChannelMessage& m) {
  std::vector<uint8_t> out(static_cast<size_t>(m.size()) + 3, 0xEE);
  const int32_t end = m.write(out, 3);
  EXPECT_EQ(end, 3 + m.size());
  EXPECT_EQ(out[0], 0xEE);  // nothing written before `at`
  return std::vector<uint8_t>(out.begin() + 3, out.begin() + end);
}

TEST(ChannelMessageTest, WritesBothFormsByteForByte) {
  // The two leading 9s lie before the slice: position 2 with length 3 must pick 0x41 to 0x43.
  const uint8_t body[] = {9, 9, 0x41, 0x42, 0x43};
  struct Case {
    const char* name;
    ChannelMessage m;
    std::vector<uint8_t> bytes;
  };
  // Numbers of two bytes go out low byte first, so 0x1234 becomes 34 12. A fragment total of 0
  // gives the 4-byte acknowledgement; otherwise an 8-byte header comes before the payload, even an
  // empty one.
  std::vector<Case> cases;
  cases.push_back({"acknowledgement", ChannelMessage().set(0x1234, 5, 0, 0, 0, nullptr, 0, 0), {0x34, 0x12, 0x05, 0x00}});
  cases.push_back({"data slice", ChannelMessage().set(0x0146, 0x0203, 0x0708, 2, 3, body, 2, 3),
                   {0x46, 0x01, 0x03, 0x02, 0x08, 0x07, 2, 3, 0x41, 0x42, 0x43}});
  cases.push_back({"empty data", ChannelMessage().set(7, 0, 1, 0, 1, body, 0, 0), {7, 0, 0, 0, 1, 0, 0, 1}});
  // The total of 256 is cut to a 0 byte, yet the data form is still written, so the form follows
  // the uncut value. Likewise 65537 becomes 1 and 0x1FF becomes 0xFF.
  cases.push_back({"fields cut to their width", ChannelMessage().set(0x1FFFF, 65537, 65536, 0x1FF, 256, body, 0, 0),
                   {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00}});
  for (const Case& c : cases) EXPECT_EQ(encode(c.m), c.bytes) << c.name;
}

TEST(ChannelMessageTest, WritingPastTheBufferThrowsAndWritesNothing) {
  const uint8_t body[4] = {1, 2, 3, 4};
  // The record needs 8 + 4 = 12 bytes, one more than there are. Its header holds nonzero bytes, so
  // a partial write would show in the zeroed buffer.
  std::vector<uint8_t> out(11, 0);
  EXPECT_THROW(ChannelMessage().set(1, 1, 1, 0, 1, body, 0, 4).write(out, 0), std::out_of_range);
  EXPECT_EQ(out, std::vector<uint8_t>(11, 0));
}

TEST(ChannelMessageTest, ReadsTheFormItsLengthNames) {
  const std::vector<uint8_t> in = {0xAA, 0x46, 0x01, 0x03, 0x02, 0x08, 0x07, 2, 3, 0x41, 0x42};
  ChannelMessage m;
  // The record starts at index 1, so its payload starts at 1 + 8 = 9 and has 10 - 8 = 2 bytes.
  // Since payload points into the input itself and pos counts from the input's start, the input
  // must outlive the message's use.
  m.read(in, 1, 10);
  EXPECT_EQ(m.channel, 0x0146);
  EXPECT_EQ(m.ack, 0x0203);
  EXPECT_EQ(m.sequence, 0x0708);
  EXPECT_EQ(m.fragment, 2);
  EXPECT_EQ(m.fragment_total, 3);
  EXPECT_EQ(m.payload, in.data());
  EXPECT_EQ(m.pos, 9);
  EXPECT_EQ(m.len, 2);

  // 8 bytes: data with nothing in it, not an acknowledgement.
  m.read(in, 1, 8);
  EXPECT_FALSE(m.isAck());
  EXPECT_EQ(m.len, 0);
  EXPECT_EQ(m.size(), 8);

  // 4 to 7 bytes: the acknowledgement of the first 4, the rest ignored.
  for (int32_t length = 4; length <= 7; ++length) {
    m.read(in, 1, length);
    EXPECT_TRUE(m.isAck()) << length;
    EXPECT_EQ(m.channel, 0x0146);
    EXPECT_EQ(m.ack, 0x0203);
    // The same message held a sequence of 0x0708 and a total of 3 before, so these zeros show that
    // a short read clears the old data fields.
    EXPECT_EQ(m.sequence, 0);
    EXPECT_EQ(m.fragment_total, 0);
    EXPECT_EQ(m.len, 0);
  }
}

TEST(ChannelMessageTest, BytesBeyondTheBufferReadAsZeroAndThePayloadStopsAtItsEnd) {
  const std::vector<uint8_t> in = {0x05, 0x00, 0x07};
  ChannelMessage m;
  // The fourth byte is missing, so ack is made of 0x07 and a zero high byte.
  m.read(in, 0, 4);
  EXPECT_EQ(m.channel, 5);
  EXPECT_EQ(m.ack, 7);
  m.read(in, 0, 20);  // claims 12 payload bytes that are not there
  EXPECT_EQ(m.sequence, 0);
  EXPECT_EQ(m.len, 0);
  const std::vector<uint8_t> nine = {1, 0, 2, 0, 3, 0, 0, 1, 0x61};
  // The length claims 300 - 8 = 292 payload bytes, but only one follows the header, so len becomes
  // 1.
  m.read(nine, 0, 300);
  EXPECT_EQ(m.pos, 8);
  EXPECT_EQ(m.len, 1);
}

TEST(ChannelMessageTest, WrittenRecordsReadBackWhole) {
  const uint8_t body[] = {10, 20, 30};
  // 300 needs both of its bytes, and 65535 would come back as -1 if it were read as signed.
  const ChannelMessage out = ChannelMessage().set(300, 65535, 1, 4, 5, body, 0, 3);
  const std::vector<uint8_t> bytes = encode(out);
  ChannelMessage in;
  in.read(bytes, 0, static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(in.channel, 300);
  EXPECT_EQ(in.ack, 65535);
  EXPECT_EQ(in.sequence, 1);
  EXPECT_EQ(in.fragment, 4);
  EXPECT_EQ(in.fragment_total, 5);
  EXPECT_EQ(std::vector<uint8_t>(in.payload + in.pos, in.payload + in.pos + in.len), std::vector<uint8_t>({10, 20, 30}));
}

TEST(ChannelMessagesTest, ReusesItsRecordsAfterAResetAndKeepsTheirPlaces) {
  ChannelMessages pool;
  ChannelMessage* first = &pool.take();
  first->set(1, 2, 3, 0, 1, nullptr, 0, 0);
  ChannelMessage* second = &pool.take();
  for (int i = 0; i < 100; ++i) pool.take();  // growing moves no record
  EXPECT_EQ(&pool.messages[0], first);
  EXPECT_EQ(&pool.messages[1], second);
  EXPECT_EQ(pool.count, 102);
  // Setting the count to 0 is the whole reset: the records stay allocated and are handed out again
  // from the first.
  pool.count = 0;
  ChannelMessage& again = pool.take();
  EXPECT_EQ(&again, first);
  EXPECT_EQ(again.ack, 2);  // old contents until the next set
  EXPECT_EQ(pool.messages.size(), 102u);
}

}  // namespace
