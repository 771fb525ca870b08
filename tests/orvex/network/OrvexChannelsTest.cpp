// The channel set as tables: datagram goldens (acknowledgements, data,
// fragments, unsequenced), fragment sizes, reordering, the wrap-around of
// sequence numbers, resends on the stepped clock, and malformed or hostile
// datagrams, which are dropped with a report.
#include "orvex/network/OrvexChannels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChannelsFixture.hpp"

namespace {

using channels_fixture::Bytes;
using channels_fixture::hex;
using channels_fixture::pattern;
using channels_fixture::Received;
using orvex::network::DefaultSocket;
using orvex::network::OrvexChannel;
using orvex::network::OrvexChannels;

// Tests drive two ends by hand: write queues on `a`, update puts datagrams on the wire, and
// take(pair.b) removes them undelivered, which is how a loss is played. feed hands one chosen
// datagram to a set and collects its messages, while aToB and bToA empty the wire into the other
// end.
class OrvexChannelsTest : public channels_fixture::ChannelsFixture {};

// One entry: its u16 length, then a data message of `body` (channel, ack,
// sequence, fragment, total).
Bytes entry(int channel, int ack, int sequence, int fragment, int total, const Bytes& body) {
  // The length counts the 8 header bytes and the body but not its own two bytes, so a 1-byte body
  // gives 9 and takes 11 bytes on the wire. A full 532-byte body gives 540, written low byte first
  // as 1C 02, and takes 542.
  const int L = 8 + static_cast<int>(body.size());
  Bytes e = {uint8_t(L), uint8_t(L >> 8),        uint8_t(channel), uint8_t(channel >> 8), uint8_t(ack),
             uint8_t(ack >> 8), uint8_t(sequence), uint8_t(sequence >> 8), uint8_t(fragment), uint8_t(total)};
  e.insert(e.end(), body.begin(), body.end());
  return e;
}
// An acknowledgement is an entry of length 4, channel and sequence only. Data entries are never
// shorter than 8, so the length alone tells the two apart, even when the data is empty.
Bytes ackEntry(int channel, int ack) { return {4, 0, uint8_t(channel), uint8_t(channel >> 8), uint8_t(ack), uint8_t(ack >> 8)}; }
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Each case acts on a fresh `a`, updates it once and compares every datagram byte for byte. All
// u16 fields are low byte first, so channel 0x0146 appears as 46 01.
TEST_F(OrvexChannelsTest, DatagramGoldens) {
  struct Case {
    const char* name;
    std::function<void(OrvexChannelsTest&)> act;  // on `a`, then a's update
    std::vector<std::string> datagrams;
  };
  const std::vector<Case> cases = {
      {"an acknowledgement alone",
       [](OrvexChannelsTest& t) { t.feed(t.a, entry(5, 0, 3, 0, 1, {0x58}), t.atA); },
       {"04 00 05 00 03 00"}},
      {"the first message of a channel",
       [](OrvexChannelsTest& t) { t.a.write(t.pair.a, Bytes{0x41, 0x42}, 0x0146); },
       {"0A 00 46 01 00 00 01 00 00 01 41 42"}},
      {"data carries the acknowledgement owed",
       [](OrvexChannelsTest& t) {
         // The incoming sequence 7 leaves an acknowledgement owed on channel 9. The write that
         // follows takes it along in its ack field (07 00), so no separate 4-byte entry is
         // expected.
         t.feed(t.a, entry(9, 0, 7, 0, 1, {}), t.atA);
         t.a.write(t.pair.a, Bytes{0x10}, 9);
       },
       {"09 00 09 00 07 00 01 00 00 01 10"}},
      {"three acknowledgements share one datagram, by channel",
       [](OrvexChannelsTest& t) {
         // The entries arrive for channels 3, 1, 2 and the acknowledgements leave for 1, 2, 3:
         // entries of equal size are ordered by channel, not by arrival.
         t.feed(t.a, join({entry(3, 0, 1, 0, 1, {}), entry(1, 0, 2, 0, 1, {}), entry(2, 0, 0x0304, 0, 1, {})}), t.atA);
       },
       {"04 00 01 00 02 00 04 00 02 00 04 03 04 00 03 00 01 00"}},
      {"largest first, first fit",
       [](OrvexChannelsTest& t) {
         // Whole entries here take 11 bytes (channel 4), 13 (channel 6) and 6 (the acknowledgement
         // for 5). The expected order is therefore 6, 4, 5, although channel 4 was written first.
         t.a.write(t.pair.a, Bytes{1}, 4);
         t.a.write(t.pair.a, Bytes{2, 2, 2}, 6);
         t.feed(t.a, entry(5, 0, 1, 0, 1, {}), t.atA);
       },
       {"0B 00 06 00 00 00 01 00 00 01 02 02 02 09 00 04 00 00 00 01 00 00 01 01 04 00 05 00 01 00"}},
      {"an empty message is data, not an acknowledgement",
       [](OrvexChannelsTest& t) { t.a.write(t.pair.a, Bytes{}, 2); },
       {"08 00 02 00 00 00 01 00 00 01"}},
      {"nothing owed, nothing sent", [](OrvexChannelsTest&) {}, {}},
  };
  for (const Case& c : cases) {
    OrvexChannelsTest& t = *this;
    // Without a new set, sequence numbers and unacknowledged messages of the earlier cases would
    // leak into the next golden, which expects a first message to be sequence 1.
    t.a = OrvexChannels();
    c.act(t);
    t.a.update(t.pair.a);
    EXPECT_EQ(hexes(take(pair.b)), c.datagrams) << c.name;
    // The written messages are still unacknowledged at this point. They stay quiet because the
    // stepped clock has not moved, and a resend needs more than half a second.
    t.a.update(t.pair.a);  // everything went: the next update sends nothing
    EXPECT_TRUE(take(pair.b).empty()) << c.name;
  }
}

// Negative channels bypass the queue: the datagram is on the wire straight after write, with no
// update. It consists of the FF FF mark and the bare payload, so 540 bytes of payload give the
// same 542-byte datagram as a full fragment.
TEST_F(OrvexChannelsTest, UnsequencedMessagesGoAtOnceUpTo540Bytes) {
  a.write(pair.a, Bytes{0x78, 0x79, 0x7A}, -1);
  EXPECT_EQ(hexes(take(pair.b)), std::vector<std::string>{"FF FF 78 79 7A"});
  a.write(pair.a, pattern(540), -5);
  std::vector<Bytes> d = take(pair.b);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].size(), 542u);
  feed(b, d[0], atB);
  ASSERT_EQ(atB.size(), 1u);
  // The number -5 is not carried in the datagram; the receiver reports every unsequenced message
  // as channel -1.
  EXPECT_EQ(atB[0].channel, -1);
  EXPECT_EQ(atB[0].bytes, pattern(540));

  Bytes big = pattern(541);
  try {
    a.write(pair.a, big, -1);
    FAIL() << "a 541-byte unsequenced message was sent";
  } catch (const std::length_error& e) {
    // The exception text holds the size and the first 32 bytes as 64 lowercase digits. The lambda
    // gets there by stripping the spaces from hex() and lowering its capitals.
    EXPECT_EQ(std::string(e.what()), "Oversize message: 541 " + [&] {
      std::string h = hex(std::span<const uint8_t>(big).first(32));
      h.erase(std::remove(h.begin(), h.end(), ' '), h.end());
      std::transform(h.begin(), h.end(), h.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
      return h;
    }());
  }
  EXPECT_TRUE(take(pair.b).empty());
}

// A fragment carries up to 532 bytes and each piece adds 10 bytes of length and header. For 1200
// bytes that is 532 + 532 + 136, hence datagrams of 542, 542 and 146. The last case, 17024, is
// exactly 32 full fragments, the largest message accepted.
TEST_F(OrvexChannelsTest, FragmentSizes) {
  struct Case {
    size_t size;
    std::vector<size_t> datagrams;  // sizes, in sending order
    std::vector<std::string> heads;  // each datagram's entry length and message header
  };
  const std::vector<Case> cases = {
      {1, {11}, {"09 00 0B 00 00 00 01 00 00 01"}},
      {532, {542}, {"1C 02 0C 00 00 00 01 00 00 01"}},
      {533, {542, 11}, {"1C 02 0D 00 00 00 01 00 00 02", "09 00 0D 00 00 00 01 00 01 02"}},
      {540, {542, 18}, {"1C 02 0E 00 00 00 01 00 00 02", "10 00 0E 00 00 00 01 00 01 02"}},
      {541, {542, 19}, {"1C 02 0F 00 00 00 01 00 00 02", "11 00 0F 00 00 00 01 00 01 02"}},
      {1200,
       {542, 542, 146},
       {"1C 02 10 00 00 00 01 00 00 03", "1C 02 10 00 00 00 01 00 01 03", "90 00 10 00 00 00 01 00 02 03"}},
      {17024, std::vector<size_t>(32, 542), {}},
  };
  // The channel is raised before use, so the cases run on 11, 12 and so on, which is the 0B, 0C in
  // the expected heads. Inserting or reordering cases shifts those bytes. A new channel per case
  // also keeps every sequence at 1.
  int channel = 10;
  for (const Case& c : cases) {
    ++channel;
    atB.clear();
    const Bytes message = pattern(c.size, static_cast<uint8_t>(channel));
    ASSERT_TRUE(a.write(pair.a, message, channel)) << c.size;
    a.update(pair.a);
    std::vector<Bytes> sent = aToB();
    std::vector<size_t> sizes;
    for (const Bytes& d : sent) sizes.push_back(d.size());
    EXPECT_EQ(sizes, c.datagrams) << c.size;
    // The 17024-byte case lists no heads, so the loop is bounded by that list as well as by what
    // was sent.
    for (size_t i = 0; i < c.heads.size() && i < sent.size(); ++i) {
      EXPECT_EQ(hex(std::span<const uint8_t>(sent[i]).first(10)), c.heads[i]) << c.size << " #" << i;
    }
    // The comparison reads bytes 10 to 19 of the first datagram, and the 1-byte message's datagram
    // has only 11.
    if (c.size > 1) {  // the payload follows the header in order
      EXPECT_EQ(Bytes(sent[0].begin() + 10, sent[0].begin() + 20), Bytes(message.begin(), message.begin() + 10));
    }
    ASSERT_EQ(atB.size(), 1u) << c.size;
    EXPECT_EQ(atB[0].channel, channel);
    EXPECT_EQ(atB[0].bytes, message) << c.size;
    // The acknowledgement leaves only with b's own update; once it reaches `a`, the message is no
    // longer outstanding.
    b.update(pair.b);
    bToA();
    EXPECT_FALSE(a.getChannel(channel).hasCurrent) << c.size << ": not acknowledged";
  }
  EXPECT_TRUE(a.active_channels.empty());
  EXPECT_TRUE(b.active_channels.empty());
}

// The first two fragments of the 1200 bytes fill their datagrams, but the third leaves room. The
// 11-byte message of channel 2 and the 6-byte acknowledgement for channel 3 join it, making 163
// bytes.
TEST_F(OrvexChannelsTest, TheLastFragmentSharesItsDatagramWithSmallerMessages) {
  a.write(pair.a, pattern(1200), 1);
  a.write(pair.a, Bytes{7}, 2);
  feed(a, entry(3, 0, 4, 0, 1, {}), atA);
  a.update(pair.a);
  std::vector<Bytes> sent = take(pair.b);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].size(), 146u + 11u + 6u);
}

TEST_F(OrvexChannelsTest, FragmentsInAnyOrderGiveTheMessageOnceAndOnlyWhenComplete) {
  const Bytes message = pattern(1200, 3);
  a.write(pair.a, message, 0x0203);
  a.update(pair.a);
  const std::vector<Bytes> pieces = take(pair.b);
  ASSERT_EQ(pieces.size(), 3u);
  std::vector<int> order = {0, 1, 2};
  // All six arrival orders are tried, each on a new receiver, because a used one would treat
  // sequence 1 as a repeat.
  do {
    OrvexChannels receiver;
    std::vector<Received> got;
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_TRUE(got.empty());
      // hasAcked true means that no acknowledgement is owed. It turns false only when the last
      // missing piece arrives, so the sender keeps resending a message that is still incomplete.
      EXPECT_TRUE(receiver.getChannel(0x0203).hasAcked) << "an incomplete message owes no acknowledgement";
      feed(receiver, pieces[static_cast<size_t>(order[i])], got);
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, message);
    EXPECT_FALSE(receiver.getChannel(0x0203).hasAcked);
    feed(receiver, pieces[static_cast<size_t>(order[0])], got);  // a late repeat is not handed up
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(receiver.dropped, 0);
  } while (std::next_permutation(order.begin(), order.end()));
}

// A channel reassembles one message at a time, and a piece with another sequence discards what was
// collected. Both messages have three pieces here (1100 is 532 + 532 + 36), so only the sequence,
// 1 or 2, tells them apart.
TEST_F(OrvexChannelsTest, AFragmentOfAnotherMessageStartsAFreshReassembly) {
  const Bytes first = pattern(1200, 1), second = pattern(1100, 2);
  a.write(pair.a, first, 4);
  a.update(pair.a);
  std::vector<Bytes> one = take(pair.b);
  a.write(pair.a, second, 4);
  a.update(pair.a);
  std::vector<Bytes> two = take(pair.b);
  feed(b, one[0], atB);
  feed(b, two[0], atB);
  feed(b, one[1], atB);  // discards the second's part
  // This starts the second message over after one[1] threw its first piece away. With two[2] it
  // then holds pieces 1 and 2 and lacks only piece 0.
  feed(b, two[1], atB);
  feed(b, two[2], atB);
  EXPECT_TRUE(atB.empty());
  feed(b, two[0], atB);  // sent again, it completes the second
  // The message was completed by the line before, so this piece is a repeat and must not produce a
  // second delivery.
  feed(b, two[1], atB);
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(atB[0].bytes, second);
  feed(b, one[2], atB);  // the first is old now
  EXPECT_EQ(atB.size(), 1u);
}

// What counts is the forward distance from lastSeen to the sequence, modulo 65536. From 1 to 32767
// is newer, 0 is a repeat, which is acknowledged but not handed up, and 32768 or more is old and
// gets neither. So 65535 to 32766 is a distance of 32767 and accepted, while 65535 to 32767 is
// 32768 and ignored.
TEST_F(OrvexChannelsTest, SequenceWrapTable) {
  struct Case {
    int lastSeen, sequence;
    bool handedUp, acknowledged;
  };
  const std::vector<Case> cases = {
      {0, 1, true, true},          {0, 32767, true, true},      {0, 32768, false, false},
      {100, 99, false, false},     {100, 100, false, true},     {65535, 0, true, true},
      {65535, 100, true, true},    {65535, 32766, true, true},  {65535, 32767, false, false},
      {65535, 40000, false, false}, {65535, 65535, false, true}, {40000, 7000, true, true},
  };
  for (const Case& c : cases) {
    // Every row runs as a single entry and as two fragments, since both paths must follow the same
    // rule.
    for (int total : {1, 2}) {
      OrvexChannels receiver;
      receiver.getChannel(8).lastSeen = c.lastSeen;
      std::vector<Received> got;
      if (total == 1) {
        feed(receiver, entry(8, 0, c.sequence, 0, 1, {1, 2}), got);
      } else {
        feed(receiver, entry(8, 0, c.sequence, 0, 2, pattern(532)), got);
        feed(receiver, entry(8, 0, c.sequence, 1, 2, {9}), got);
      }
      const std::string what = std::to_string(c.lastSeen) + " then " + std::to_string(c.sequence) + " in " +
                               std::to_string(total);
      EXPECT_EQ(got.size(), c.handedUp ? 1u : 0u) << what;
      EXPECT_EQ(!receiver.getChannel(8).hasAcked, c.acknowledged) << what;
      // lastSeen moves only when a message is handed up; a repeat or an old sequence leaves it
      // where it was.
      EXPECT_EQ(receiver.getChannel(8).lastSeen, c.handedUp ? c.sequence : c.lastSeen) << what;
    }
  }
}

TEST_F(OrvexChannelsTest, OutgoingSequenceNumbersWrapTo0) {
  // The field holds the last number used and write steps it first, so 65535 goes out as 0, a
  // number like any other.
  a.getChannel(3).sequence = 65535;
  a.write(pair.a, Bytes{5}, 3);
  a.update(pair.a);
  EXPECT_EQ(hexes(take(pair.b)), std::vector<std::string>{"09 00 03 00 00 00 00 00 00 01 05"});
}

// The three writes take sequences 1, 2 and 3, and a channel holds only its newest message.
// Sequence 2 is replaced before any update and never reaches the wire.
TEST_F(OrvexChannelsTest, ANewerWriteReplacesTheOutstandingMessage) {
  a.write(pair.a, Bytes{1}, 6);
  a.update(pair.a);
  take(pair.b);  // the first is lost
  a.write(pair.a, Bytes{2}, 6);
  a.write(pair.a, Bytes{3}, 6);
  a.update(pair.a);
  std::vector<Bytes> sent = aToB();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(hex(sent[0]), "09 00 06 00 00 00 03 00 00 01 03");
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(atB[0].bytes, Bytes{3});

  // Sequence 3 is outstanding, so an acknowledgement of 2 must not clear it; otherwise a lost
  // newest message would never be sent again.
  feed(a, join({ackEntry(6, 2)}), atA);  // the replaced one's acknowledgement
  EXPECT_TRUE(a.getChannel(6).hasCurrent);
  feed(a, entry(6, 3, 1, 0, 1, {}), atA);  // data acknowledges too
  EXPECT_FALSE(a.getChannel(6).hasCurrent);
  // A channel stays active while it has either an unacknowledged message or an acknowledgement to
  // send. The first is settled here, the second is not.
  EXPECT_EQ(a.active_channels.count(6), 1u);  // owes the data's acknowledgement
}

TEST_F(OrvexChannelsTest, UnacknowledgedMessagesGoAgainAfterMoreThanHalfASecond) {
  a.write(pair.a, Bytes{1, 2}, 12);
  a.update(pair.a);
  EXPECT_EQ(take(pair.b).size(), 1u);
  clock.advance(0.5);
  a.update(pair.a);
  EXPECT_TRUE(take(pair.b).empty()) << "0.5 s is not more than 0.5 s";
  clock.advance(0.001);
  a.update(pair.a);
  EXPECT_EQ(aToB().size(), 1u);
  EXPECT_EQ(atB.size(), 1u);
  clock.advance(0.25);
  b.update(pair.b);
  bToA();
  EXPECT_FALSE(a.getChannel(12).hasCurrent);
  // The second send was at 1000.501 and the acknowledgement came at 1000.751, which gives 250 ms.
  // Measured from the first send it would be 751.
  EXPECT_DOUBLE_EQ(DefaultSocket::latency(), 250.0);  // from the latest send
  EXPECT_TRUE(a.active_channels.empty());
  // A settled channel moves to the inactive map instead of being erased.
  EXPECT_EQ(a.inactive_channels.count(12), 1u);
  clock.advance(5);
  a.update(pair.a);
  EXPECT_TRUE(take(pair.b).empty());
}

// When an acknowledgement is lost, the sender repeats its message. Staying silent because the
// message is already known would keep the sender resending, so the receiver acknowledges again
// without a second delivery.
TEST_F(OrvexChannelsTest, ARepeatIsAcknowledgedAgainButNotHandedUp) {
  a.write(pair.a, Bytes{4}, 1);
  a.update(pair.a);
  const std::vector<Bytes> sent = aToB();
  b.update(pair.b);
  take(pair.a);  // the acknowledgement is lost
  EXPECT_TRUE(b.active_channels.empty());
  feed(b, sent[0], atB);
  EXPECT_EQ(atB.size(), 1u);
  b.update(pair.b);
  EXPECT_EQ(hexes(bToA()), std::vector<std::string>{"04 00 01 00 01 00"});
  EXPECT_FALSE(a.getChannel(1).hasCurrent);
}

TEST_F(OrvexChannelsTest, AMessageOfMoreThan32FragmentsIsRefusedAndWithdrawsTheOlderOne) {
  a.write(pair.a, Bytes{1}, 40);
  // 17025 is one byte more than 32 fragments of 532 hold. The refusal also withdraws the message
  // already waiting, so nothing is left for the next update.
  ASSERT_FALSE(a.write(pair.a, pattern(17025), 40));
  EXPECT_FALSE(a.getChannel(40).hasCurrent);
  EXPECT_TRUE(a.active_channels.empty());
  a.update(pair.a);
  EXPECT_TRUE(take(pair.b).empty());
  ASSERT_TRUE(a.write(pair.a, Bytes{2}, 40));  // the channel goes on as before
  a.update(pair.a);
  aToB();
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(atB[0].bytes, Bytes{2});
}

TEST_F(OrvexChannelsTest, ShortDatagramsAndTheUnsequencedMark) {
  // An empty datagram, a bare mark and a lone length are ignored quietly: no message, and no count
  // in dropped.
  feed(b, Bytes{}, atB);
  feed(b, Bytes{0xFF, 0xFF}, atB);
  feed(b, Bytes{4, 0}, atB);
  EXPECT_TRUE(atB.empty());
  // After the mark the rest is payload as it stands, even where 04 00 would read as an entry
  // length. No channel state is created for it either.
  feed(b, Bytes{0xFF, 0xFF, 0x04, 0x00, 0x05}, atB);
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(atB[0].channel, -1);
  EXPECT_EQ(atB[0].bytes, (Bytes{0x04, 0x00, 0x05}));
  EXPECT_EQ(b.dropped, 0);
  EXPECT_TRUE(b.active_channels.empty());
  EXPECT_TRUE(b.inactive_channels.empty());

  // Only the first length marks a datagram unsequenced: later on, FF FF is
  // an entry that runs past the end, and the datagram is not handed up again.
  atB.clear();
  feed(b, join({entry(2, 0, 1, 0, 1, {0x33}), Bytes{0xFF, 0xFF, 0x01}}), atB);
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(atB[0].channel, 2);
  EXPECT_EQ(b.dropped, 1);
}

// A bad entry whose length still fits is skipped and reading goes on with the entry behind it. A
// length running past the end leaves no place to go on from, so that case puts the good entry in
// front. Either way there is one report, and channel 7 must be left untouched.
TEST_F(OrvexChannelsTest, MalformedEntriesAreDroppedWithAReport) {
  struct Case {
    const char* name;
    Bytes datagram;  // the bad entry, then (where it can be reached) a good one on channel 99
    std::string report;
    bool goodAfter;
  };
  const Bytes good = entry(99, 0, 1, 0, 1, {0x99});
  const std::vector<Case> cases = {
      {"33 fragments", join({entry(7, 2, 1, 0, 33, pattern(532)), good}), "more than 32 fragments", true},
      {"index at the total", join({entry(7, 2, 1, 3, 3, {1}), good}), "fragment index not below the total", true},
      {"index far past the total", join({entry(7, 2, 1, 200, 2, {1}), good}), "fragment index not below", true},
      {"533-byte piece", join({entry(7, 2, 1, 0, 2, pattern(533)), good}), "fragment longer than 532 bytes", true},
      {"short first piece", join({entry(7, 2, 1, 0, 2, pattern(100)), good}), "before the last not 532 bytes",
       true},
      {"3-byte entry", join({Bytes{3, 0, 7, 0, 2}, good}), "shorter than an acknowledgement", true},
      {"empty entry", join({Bytes{0, 0}, good}), "shorter than an acknowledgement", true},
      {"entry past the end", join({good, Bytes{100, 0, 7, 0, 2, 0, 1, 0, 0, 1, 5}}), "runs past", true},
      {"inflated first entry", Bytes{0xFE, 0xFF, 7, 0, 2, 0, 1, 0, 0, 1, 5}, "runs past", false},
  };
  for (const Case& c : cases) {
    OrvexChannels receiver;
    // Starting from 1, the write below becomes sequence 2, the very number most of the bad entries
    // carry in their ack field. hasCurrent would turn false if an entry were applied before it was
    // checked.
    receiver.getChannel(7).sequence = 1;
    receiver.getChannel(7).write(Bytes{1});  // outstanding: a dropped entry does not acknowledge it
    std::vector<std::string> told;
    receiver.onDrop = [&told](std::string_view text) { told.emplace_back(text); };
    std::vector<Received> got;
    feed(receiver, c.datagram, got);
    EXPECT_EQ(receiver.dropped, 1) << c.name;
    ASSERT_EQ(told.size(), 1u) << c.name;
    EXPECT_NE(told[0].find(c.report), std::string::npos) << c.name << ": " << told[0];
    EXPECT_EQ(std::string(receiver.lastDropText()), told[0]);
    EXPECT_EQ(got.size(), c.goodAfter ? 1u : 0u) << c.name;
    if (c.goodAfter) {
      EXPECT_EQ(got[0].channel, 99) << c.name;
    }
    const OrvexChannel& seven = receiver.getChannel(7);
    EXPECT_TRUE(seven.hasCurrent) << c.name;
    EXPECT_EQ(seven.lastSeen, 0) << c.name;
    EXPECT_TRUE(seven.hasAcked) << c.name;
    // -1 means that no reassembly was begun, so a rejected fragment neither reserves memory nor
    // blocks later pieces.
    EXPECT_EQ(seven.fragments_sequence, -1) << c.name;
  }
}

TEST_F(OrvexChannelsTest, APieceWhoseTotalDisagreesWithTheReassemblyIsDropped) {
  const Bytes message = pattern(1200, 5);
  a.write(pair.a, message, 7);
  a.update(pair.a);
  const std::vector<Bytes> pieces = take(pair.b);
  feed(b, pieces[0], atB);
  Bytes two = pattern(532);
  feed(b, entry(7, 0, 1, 1, 2, two), atB);  // would complete a 2-piece message of sequence 1
  EXPECT_TRUE(atB.empty());
  EXPECT_EQ(b.dropped, 1);
  EXPECT_NE(std::string(b.lastDropText()).find("being reassembled has 3"), std::string::npos) << b.lastDropText().data();
  // The rejected piece did not disturb the reassembly: the two missing pieces still complete it. A
  // piece of another sequence, in contrast, would have started it afresh.
  feed(b, pieces[1], atB);
  feed(b, pieces[2], atB);
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(atB[0].bytes, message);
}

// Room for the whole message, 32 * 532 = 17024 bytes, is counted as soon as its first piece
// arrives, not piece by piece.
TEST_F(OrvexChannelsTest, ReassembliesStartedOnManyChannelsStopAtTheMemoryCap) {
  // The first piece of a 32-piece message on channel after channel: each
  // holds 17,024 bytes until its message completes.
  const size_t each = 32 * OrvexChannel::kFragmentSize;
  // The division rounds down, so this many reassemblies fit under the cap and one more does not.
  const int room = static_cast<int>(OrvexChannels::kMaxReassembly / each);
  const Bytes piece = pattern(532);
  for (int c = 1; c <= room; ++c) feed(b, entry(c, 0, 1, 0, 32, piece), atB);
  EXPECT_EQ(b.dropped, 0);
  EXPECT_EQ(b.reassembling, static_cast<size_t>(room) * each);
  feed(b, entry(room + 1, 0, 1, 0, 32, piece), atB);  // one more would pass the cap
  EXPECT_EQ(b.dropped, 1);
  EXPECT_NE(std::string(b.lastDropText()).find("being reassembled hold"), std::string::npos) << b.lastDropText().data();
  // The refused piece must not be added to the count, or the room would shrink with every refusal.
  EXPECT_EQ(b.reassembling, static_cast<size_t>(room) * each);
  // Completing one message gives its room back, and the refused channel can start.
  for (int f = 1; f < 32; ++f) feed(b, entry(1, 0, 1, f, 32, piece), atB);
  ASSERT_EQ(atB.size(), 1u);
  EXPECT_EQ(b.reassembling, static_cast<size_t>(room - 1) * each);
  feed(b, entry(room + 1, 0, 1, 0, 32, piece), atB);
  EXPECT_EQ(b.dropped, 1);
  EXPECT_EQ(b.reassembling, static_cast<size_t>(room) * each);
}

TEST_F(OrvexChannelsTest, HostileDatagramsNeverCrashAndLeaveTheSetWorking) {
  // The fixed seed makes every run feed the same 20000 datagrams, so a failure can be repeated.
  std::mt19937 random(20270101);
  a.write(pair.a, pattern(1500), 3);
  a.write(pair.a, Bytes{1, 2, 3}, 4);
  a.update(pair.a);
  const std::vector<Bytes> real = take(pair.b);
  OrvexChannels receiver;
  std::vector<Received> got;
  for (int i = 0; i < 20000; ++i) {
    Bytes d;
    // Even turns send pure noise of 0 to 699 bytes. Odd turns take a real datagram, overwrite one
    // to four of its bytes and cut about a quarter of them short, which gets past the first length
    // checks and into the fragment handling.
    if (i % 2 == 0) {
      d.resize(random() % 700);
      for (uint8_t& x : d) x = static_cast<uint8_t>(random());
    } else {
      d = real[random() % real.size()];
      for (int flips = 1 + static_cast<int>(random() % 4); flips > 0 && !d.empty(); --flips) {
        d[random() % d.size()] = static_cast<uint8_t>(random());
      }
      if (random() % 4 == 0) d.resize(random() % (d.size() + 1));
    }
    feed(receiver, d, got);
  }
  EXPECT_GT(receiver.dropped, 0);
  // Whatever is handed up fits in 32 fragments of 532 bytes, whichever way the datagram was
  // damaged.
  for (const Received& r : got) EXPECT_LE(r.bytes.size(), 32u * 532u);
  // After all that, a fresh message on a fresh channel still arrives whole.
  OrvexChannels sender;
  // The new sender starts at sequence 1, which is newer than the 0 a fresh channel begins with.
  // The 2000 bytes also need a four-piece reassembly, so room for one must still be available.
  sender.write(pair.a, pattern(2000, 9), 60000);
  sender.update(pair.a);
  got.clear();
  for (const Bytes& d : take(pair.b)) feed(receiver, d, got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, pattern(2000, 9));
}

// Each thread runs a pair of channel sets of its own; the record pool is
// the thread's, so neither disturbs the other.
TEST_F(OrvexChannelsTest, TwoThreadsRunChannelSetsSideBySide) {
  // Everything the run uses is local, apart from the result it writes through the pointer. Sizes
  // range from 100 to 3099 bytes, so single entries and messages of up to six fragments both
  // occur.
  auto run = [](int seed, int* delivered) {
    support::MemorySocketPair wire;
    OrvexChannels s, r;
    int got = 0;
    bool intact = true;
    for (int round = 0; round < 300; ++round) {
      for (int c = 0; c < 20; ++c) {
        s.write(wire.a, pattern(static_cast<size_t>(100 + (round * 37 + c * 101) % 3000), uint8_t(seed + round + c)),
                c);
      }
      s.update(wire.a);
      uint8_t buffer[4096];
      while (int n = wire.b.readUnreliable(buffer)) {
        // The expected bytes are rebuilt from the channel and the current round. That works
        // because each message is written, sent and read within one round.
        r.read(std::span<const uint8_t>(buffer, static_cast<size_t>(n)), n,
               [&](std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
                 const Bytes want =
                     pattern(static_cast<size_t>(100 + (round * 37 + channel * 101) % 3000), uint8_t(seed + round + channel));
                 intact = intact && Bytes(bytes.begin() + pos, bytes.begin() + pos + len) == want;
                 ++got;
               });
      }
      // The acknowledgements go back before the next round. They carry no message, so the sender's
      // read below needs no handler.
      r.update(wire.b);
      while (int n = wire.a.readUnreliable(buffer)) s.read(std::span<const uint8_t>(buffer, static_cast<size_t>(n)), n, nullptr);
    }
    *delivered = intact ? got : -1;
  };
  int first = 0, second = 0;
  // The different seeds give the threads different bytes, so a record mixed up between them would
  // show as a mismatch and turn the count into -1.
  std::thread one(run, 1, &first), two(run, 2, &second);
  // Both joins come before the counts are read, since each thread stores its result only at its
  // end.
  one.join();
  two.join();
  EXPECT_EQ(first, 300 * 20);
  EXPECT_EQ(second, 300 * 20);
}

}  // namespace
