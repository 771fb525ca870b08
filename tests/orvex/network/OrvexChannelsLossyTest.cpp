// Two channel sets over a seeded lossy, reordering wire (a fifth of the
// datagrams lost, the rest shuffled) on the stepped clock: the newest
// message of every channel arrives, a replaced message never arrives after a
// newer one, and the active channels do not pile up.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ChannelsFixture.hpp"
#include "support/LossySocket.hpp"

namespace {

using channels_fixture::Bytes;
using orvex::network::OrvexChannels;

// A message of channel c, round r: its round in the first 4 bytes, padded to
// a size that puts some channels in fragments.
Bytes stamped(int c, int r) {
  const size_t size = c % 5 == 0 ? 600 + static_cast<size_t>(c) * 37 : 8 + static_cast<size_t>(c % 7) * 10;
  Bytes b = channels_fixture::pattern(size, static_cast<uint8_t>(c + r));
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(r >> (8 * i));
  return b;
}

class OrvexChannelsLossyTest : public channels_fixture::ChannelsFixture, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(OrvexChannelsLossyTest, NewestMessagesArriveInOrderAndTheActiveMapStaysSmall) {
  constexpr int kChannels = 40;
  constexpr int kWritingRounds = 200;
  support::LossySocket toB(pair.a, GetParam(), 20, 6);
  support::LossySocket toA(pair.b, GetParam() * 7919u + 1, 20, 6);

  std::map<int, int> newestWritten, newestSeen;
  int outOfOrder = 0, corrupt = 0;
  size_t largestActive = 0;
  auto handler = [&](std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
    ASSERT_GE(len, 4);
    const int r = bytes[pos] | bytes[pos + 1] << 8 | bytes[pos + 2] << 16 | bytes[pos + 3] << 24;
    if (Bytes(bytes.begin() + pos, bytes.begin() + pos + len) != stamped(channel, r)) ++corrupt;
    auto seen = newestSeen.find(channel);
    if (seen != newestSeen.end() && r <= seen->second) ++outOfOrder;
    newestSeen[channel] = r;
  };
  auto round = [&](int r) {
    clock.advance(0.1);
    if (r < kWritingRounds) {
      for (int c = 0; c < kChannels; ++c) {
        if ((c * 13 + r * 7) % 3 != 0) continue;  // each round writes about a third of the channels
        ASSERT_TRUE(a.write(toB, stamped(c, r), c));
        newestWritten[c] = r;
      }
    }
    a.update(toB);
    uint8_t buffer[4096];
    while (int n = pair.b.readUnreliable(buffer)) b.read(std::span<const uint8_t>(buffer, size_t(n)), n, handler);
    b.update(toA);
    while (int n = pair.a.readUnreliable(buffer)) a.read(std::span<const uint8_t>(buffer, size_t(n)), n, nullptr);
    largestActive = std::max({largestActive, a.active_channels.size(), b.active_channels.size()});
  };
  for (int r = 0; r < kWritingRounds + 150; ++r) round(r);
  // Whatever is still held on the wire arrives late, then the sets settle.
  toB.flush();
  toA.flush();
  for (int r = 0; r < 100; ++r) round(kWritingRounds + 150 + r);

  EXPECT_GT(toB.dropped, 0);
  EXPECT_EQ(corrupt, 0);
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(newestSeen, newestWritten) << "a channel's newest message did not arrive";
  EXPECT_LE(largestActive, static_cast<size_t>(kChannels));
  EXPECT_TRUE(a.active_channels.empty());
  EXPECT_TRUE(b.active_channels.empty());
  EXPECT_EQ(a.dropped + b.dropped, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, OrvexChannelsLossyTest, ::testing::Values(1u, 77u, 20270101u));

}  // namespace
