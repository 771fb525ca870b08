// The reliable stream frame of a peer: the wire form (the u16 length and the
// u32 escape from 65,535 bytes on), reassembly however the stream is cut,
// the held length byte, and hostile lengths ending the connection.
#include "orvex/network/OrvexPeer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PeerFixture.hpp"
#include "support/MemorySocketPair.hpp"

namespace {

using orvex::network::OrvexPeer;
using peer_fixture::Bytes;
using peer_fixture::frame;
using peer_fixture::NullSocket;
using peer_fixture::pattern;
using peer_fixture::RecordingPeer;

// Everything waiting on the stream of `end`.
Bytes drain(support::MemorySocketPair::End& end) {
  Bytes out;
  uint8_t buffer[4096];
  while (int n = end.readReliable(buffer)) out.insert(out.end(), buffer, buffer + n);
  return out;
}

void feed(RecordingPeer& peer, const Bytes& stream, size_t from, size_t to) {
  peer.readReliable(std::span<const uint8_t>(stream).subspan(from, to - from), static_cast<int>(to - from));
}

TEST(OrvexPeerTest, SmallMessagesTravelBehindATwoByteLength) {
  support::MemorySocketPair pair;
  OrvexPeer peer(std::shared_ptr<orvex::network::ISocket>(&pair.a, [](auto*) {}));
  ASSERT_TRUE(peer.sendReliable(Bytes{1, 2, 3}));
  EXPECT_EQ(drain(pair.b), (Bytes{3, 0, 1, 2, 3}));
  ASSERT_TRUE(peer.sendReliable(pattern(300)));
  const Bytes wire = drain(pair.b);
  ASSERT_EQ(wire.size(), 302u);
  EXPECT_EQ(wire[0], 0x2C);
  EXPECT_EQ(wire[1], 0x01);
  ASSERT_TRUE(peer.sendReliable(Bytes{}));
  EXPECT_EQ(drain(pair.b), (Bytes{0, 0}));
}

// Around the escape: 65,534 bytes is the longest plain frame; 65,535 and on
// announce FF FF and a u32 length.
struct LongCase {
  size_t size;
  Bytes header;
};

class OrvexPeerLongFrameTest : public ::testing::TestWithParam<LongCase> {};

TEST_P(OrvexPeerLongFrameTest, TravelsWithTheRightLengthAndArrivesOnceWhole) {
  const LongCase& c = GetParam();
  support::MemorySocketPair pair;
  OrvexPeer sender(std::shared_ptr<orvex::network::ISocket>(&pair.a, [](auto*) {}));
  const Bytes message = pattern(c.size, 9);
  ASSERT_TRUE(sender.sendReliable(message));
  const Bytes wire = drain(pair.b);
  ASSERT_EQ(wire.size(), c.header.size() + c.size);
  EXPECT_EQ(Bytes(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(c.header.size())), c.header);
  EXPECT_EQ(wire, frame(message));

  // Handed in pieces of a stream read (4096 bytes), then a small frame after.
  RecordingPeer receiver;
  Bytes stream = wire;
  const Bytes after = frame(Bytes{7});
  stream.insert(stream.end(), after.begin(), after.end());
  for (size_t at = 0; at < stream.size(); at += 4096) feed(receiver, stream, at, std::min(stream.size(), at + 4096));
  ASSERT_EQ(receiver.record.messages.size(), 2u);
  EXPECT_TRUE(receiver.record.messages[0] == message);
  EXPECT_EQ(receiver.record.messages[1], Bytes{7});
  EXPECT_FALSE(receiver.messageOpen());
  EXPECT_EQ(receiver.rolloverByte(), -1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OrvexPeerLongFrameTest,
                         ::testing::Values(LongCase{65534, {0xFE, 0xFF}},
                                           LongCase{65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
                                           LongCase{65536, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
                                           LongCase{1u << 20, {0xFF, 0xFF, 0x00, 0x00, 0x10, 0x00}}),
                         [](const ::testing::TestParamInfo<LongCase>& info) {
                           return "Bytes" + std::to_string(info.param.size);
                         });

// A stream of frames (one of them empty, one past the escape) cut once and
// twice at every byte gives the same messages, in order, each once.
TEST(OrvexPeerTest, AStreamCutAnywhereGivesTheSameMessages) {
  const std::vector<Bytes> messages = {Bytes{1, 2, 3}, Bytes{}, pattern(300, 4), Bytes{0xFF}, pattern(40, 8)};
  Bytes stream;
  for (const Bytes& m : messages) {
    const Bytes f = frame(m);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  for (size_t a = 0; a <= stream.size(); ++a) {
    for (size_t b = a; b <= stream.size(); ++b) {
      RecordingPeer peer;
      feed(peer, stream, 0, a);
      feed(peer, stream, a, b);
      feed(peer, stream, b, stream.size());
      ASSERT_EQ(peer.record.messages, messages) << "cut at " << a << " and " << b;
      ASSERT_FALSE(peer.messageOpen());
    }
  }
}

TEST(OrvexPeerTest, AnEscapedFrameCutAtEveryByteOrFedByteByByteArrivesWhole) {
  const Bytes message = pattern(65536, 3);
  Bytes stream = frame(message);
  const Bytes tail = frame(Bytes{5, 6});
  stream.insert(stream.end(), tail.begin(), tail.end());
  // Every cut within the lengths and the first payload bytes, and near the end.
  std::vector<size_t> cuts;
  for (size_t i = 0; i <= 12; ++i) cuts.push_back(i);
  for (size_t i = stream.size() - 8; i <= stream.size(); ++i) cuts.push_back(i);
  for (size_t cut : cuts) {
    RecordingPeer peer;
    feed(peer, stream, 0, cut);
    feed(peer, stream, cut, stream.size());
    ASSERT_EQ(peer.record.messages.size(), 2u) << "cut at " << cut;
    ASSERT_TRUE(peer.record.messages[0] == message) << "cut at " << cut;
    ASSERT_EQ(peer.record.messages[1], (Bytes{5, 6}));
  }
  RecordingPeer bytewise;
  for (size_t i = 0; i < stream.size(); ++i) feed(bytewise, stream, i, i + 1);
  ASSERT_EQ(bytewise.record.messages.size(), 2u);
  EXPECT_TRUE(bytewise.record.messages[0] == message);
}

TEST(OrvexPeerTest, ALoneLengthByteIsHeldAsTheLowByte) {
  RecordingPeer peer;
  const Bytes message = pattern(300, 2);
  const Bytes stream = frame(message);  // 2C 01 ...
  feed(peer, stream, 0, 1);
  EXPECT_EQ(peer.rolloverByte(), 0x2C);
  EXPECT_FALSE(peer.messageOpen());
  EXPECT_TRUE(peer.record.messages.empty());
  feed(peer, stream, 1, 2);  // the high byte alone: the message opens, empty so far
  EXPECT_EQ(peer.rolloverByte(), -1);
  EXPECT_TRUE(peer.messageOpen());
  feed(peer, stream, 2, stream.size());
  ASSERT_EQ(peer.record.messages.size(), 1u);
  EXPECT_EQ(peer.record.messages[0], message);

  // Two whole frames and the first byte of a third: two messages, the byte held.
  Bytes three = frame(Bytes{1});
  for (const Bytes& f : {frame(Bytes{2, 2}), frame(Bytes{3, 3, 3})}) three.insert(three.end(), f.begin(), f.end());
  RecordingPeer second;
  feed(second, three, 0, 8);
  EXPECT_EQ(second.record.messages, (std::vector<Bytes>{Bytes{1}, Bytes{2, 2}}));
  EXPECT_EQ(second.rolloverByte(), 3);
  feed(second, three, 8, three.size());
  EXPECT_EQ(second.record.messages.back(), (Bytes{3, 3, 3}));
}

TEST(OrvexPeerTest, AnEmptyMessageIsHandedUpWithoutWaitingForMoreBytes) {
  RecordingPeer peer;
  const Bytes stream = {0, 0};
  feed(peer, stream, 0, 2);
  ASSERT_EQ(peer.record.messages.size(), 1u);
  EXPECT_TRUE(peer.record.messages[0].empty());
  EXPECT_FALSE(peer.messageOpen());
}

// A frame may announce at most kMaxFrame bytes; a longer announcement ends
// the connection with its reason, hands nothing up and reads nothing more.
TEST(OrvexPeerTest, AnAnnouncementAboveTheCapEndsTheConnection) {
  for (uint32_t announced : {OrvexPeer::kMaxFrame + 1, 0xFFFFFFFFu}) {
    auto socket = std::make_shared<NullSocket>();
    RecordingPeer peer(socket);
    Bytes stream = {0x02, 0x00, 0xAA, 0xBB, 0xFF, 0xFF};
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(announced >> (8 * i)));
    stream.insert(stream.end(), {1, 2, 3, 0x01, 0x00, 0x09});
    feed(peer, stream, 0, stream.size());
    ASSERT_EQ(peer.record.messages, (std::vector<Bytes>{Bytes{0xAA, 0xBB}})) << announced;
    EXPECT_EQ(peer.closeReason(), "Frame too long: " + std::to_string(announced) + " bytes announced, at most " +
                                      std::to_string(OrvexPeer::kMaxFrame));
    EXPECT_FALSE(socket->connected);
    EXPECT_EQ(socket->closes, 1);
    EXPECT_FALSE(peer.messageOpen());
    feed(peer, Bytes{1, 0, 7}, 0, 3);  // nothing more is read
    EXPECT_EQ(peer.record.messages.size(), 1u);
  }
}

// The cap itself is accepted, and a big announcement reserves memory only
// up to the reserve ahead: the rest grows with the bytes that come.
TEST(OrvexPeerTest, ALongAnnouncementReservesNoMoreThanTheBytesThatCome) {
  auto socket = std::make_shared<NullSocket>();
  RecordingPeer peer(socket);
  const uint32_t n = OrvexPeer::kMaxFrame;
  const Bytes header = {0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                        static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
  feed(peer, header, 0, header.size());
  EXPECT_TRUE(peer.messageOpen());
  EXPECT_TRUE(peer.closeReason().empty());
  EXPECT_TRUE(socket->connected);
  EXPECT_LE(peer.pendingCapacity(), static_cast<size_t>(OrvexPeer::kReserveAhead));
}

TEST(OrvexPeerTest, SendingRefusesWhatCannotBeFramedAndAClosedStream) {
  support::MemorySocketPair pair;
  OrvexPeer peer(std::shared_ptr<orvex::network::ISocket>(&pair.a, [](auto*) {}));
  const Bytes tooLong(static_cast<size_t>(OrvexPeer::kMaxFrame) + 1);
  EXPECT_FALSE(peer.sendReliable(tooLong));
  EXPECT_TRUE(drain(pair.b).empty());
  EXPECT_TRUE(pair.a.isConnected());

  pair.a.close();
  EXPECT_FALSE(peer.sendReliable(Bytes{1, 2}));
  EXPECT_TRUE(drain(pair.b).empty());

  OrvexPeer unconnected;
  EXPECT_FALSE(unconnected.sendReliable(Bytes{1}));
  EXPECT_FALSE(unconnected.sendUnreliable(Bytes{1}, -1));
}

TEST(OrvexPeerTest, DatagramsGoThroughTheChannelSetToTheHook) {
  support::MemorySocketPair pair;
  OrvexPeer sender(std::shared_ptr<orvex::network::ISocket>(&pair.a, [](auto*) {}));
  RecordingPeer receiver(std::shared_ptr<orvex::network::ISocket>(&pair.b, [](auto*) {}));
  ASSERT_TRUE(sender.sendUnreliable(Bytes{4, 5}, -1));
  ASSERT_TRUE(sender.sendUnreliable(Bytes{6, 7, 8}, 3));
  EXPECT_EQ(pair.b.waiting(), 1u);  // the sequenced one waits for the update
  sender.sendUpdate();
  uint8_t buffer[4096];
  while (int n = pair.b.readUnreliable(buffer)) receiver.readUnreliable(buffer, n);
  ASSERT_EQ(receiver.record.datagrams.size(), 2u);
  EXPECT_EQ(receiver.record.datagrams[0], (std::pair<int32_t, Bytes>{-1, Bytes{4, 5}}));
  EXPECT_EQ(receiver.record.datagrams[1], (std::pair<int32_t, Bytes>{3, Bytes{6, 7, 8}}));
}

TEST(OrvexPeerTest, DisconnectingClosesTheSocketAndDropsAHalfFrame) {
  auto socket = std::make_shared<NullSocket>();
  RecordingPeer peer(socket);
  feed(peer, Bytes{5, 0, 1, 2}, 0, 4);
  EXPECT_TRUE(peer.messageOpen());
  peer.onDisconnect();
  EXPECT_EQ(socket->closes, 1);
  EXPECT_FALSE(peer.messageOpen());
  EXPECT_TRUE(peer.record.messages.empty());
}

}  // namespace
