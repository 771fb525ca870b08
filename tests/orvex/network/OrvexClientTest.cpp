// The joining side's poll: one pass per call at t = 0, passes until nothing
// is read or t has passed on the network clock, a closed connection told
// each call, and a stream that ends in the middle of a frame.
#include "orvex/network/OrvexClient.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "PeerFixture.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/TransportLoopback.hpp"
#include "support/MemorySocketPair.hpp"

namespace {

using orvex::network::NetworkClock;
using peer_fixture::Bytes;
using peer_fixture::frame;
using peer_fixture::RecordingClient;
using peer_fixture::unsequenced;

std::shared_ptr<orvex::network::ISocket> borrowed(orvex::network::ISocket& s) {
  return std::shared_ptr<orvex::network::ISocket>(&s, [](auto*) {});
}

TEST(OrvexClientTest, ZeroTimeMakesOnePassAndAnEmptyPassEndsThePoll) {
  NetworkClock::Stepped clock;
  support::MemorySocketPair pair;
  RecordingClient client(borrowed(pair.a));
  for (uint8_t i = 1; i <= 3; ++i) pair.b.sendUnreliable(unsequenced(Bytes{i}), 0, 3);
  const Bytes stream = frame(Bytes{9});
  pair.b.sendReliable(stream, 0, static_cast<int>(stream.size()));

  client.updateTimeout(0);
  EXPECT_EQ(client.record.datagrams.size(), 1u);
  EXPECT_EQ(client.record.messages, std::vector<Bytes>{Bytes{9}});
  EXPECT_EQ(pair.a.waiting(), 2u);

  // The clock stands still: only a pass that reads nothing can end this poll.
  client.updateTimeout(100);
  EXPECT_EQ(client.record.datagrams.size(), 3u);
  EXPECT_EQ(pair.a.waiting(), 0u);
  client.updateTimeout(100);
  EXPECT_EQ(client.record.datagrams.size(), 3u);
}

// A stream that always has a byte and a clock that moves a quarter second per read: the
// poll stops once t has passed.
class EndlessSocket : public peer_fixture::NullSocket {
 public:
  explicit EndlessSocket(NetworkClock::Stepped& clock) : clock_(clock) {}
  int readReliable(std::span<uint8_t> buffer) override {
    ++reads;
    clock_.advance(0.25);
    buffer[0] = 0;  // the pieces of empty frames
    return 1;
  }
  int reads = 0;

 private:
  NetworkClock::Stepped& clock_;
};

TEST(OrvexClientTest, APollUnderLoadEndsOnceItsTimeHasPassed) {
  NetworkClock::Stepped clock;
  auto socket = std::make_shared<EndlessSocket>(clock);
  RecordingClient client(socket);
  client.updateTimeout(1.25);
  EXPECT_EQ(socket->reads, 5);
  EXPECT_EQ(client.record.messages.size(), 2u);  // ten bytes: five lengths of empty frames, the last half
  EXPECT_EQ(client.rolloverByte(), 0);
}

TEST(OrvexClientTest, AClosedConnectionIsToldEveryCallAndNothingIsRead) {
  support::MemorySocketPair pair;
  RecordingClient client(borrowed(pair.a));
  pair.b.sendUnreliable(unsequenced(Bytes{1}), 0, 3);
  pair.a.close();
  client.updateTimeout(0);
  client.updateTimeout(0);
  EXPECT_EQ(client.record.disconnects, 2);
  EXPECT_TRUE(client.record.datagrams.empty());
  EXPECT_EQ(pair.a.waiting(), 1u);

  RecordingClient unconnected;  // before the owner sets the socket
  unconnected.updateTimeout(0);
  EXPECT_EQ(unconnected.record.disconnects, 0);
}

// The host's end sends half a frame and goes away: the client hands nothing
// up, notices the end of the stream and is told once per poll after that.
TEST(OrvexClientTest, APeerThatDisconnectsMidFrameEndsTheConnectionCleanly) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  testnet::Joined joined = testnet::join(*server);
  ASSERT_TRUE(joined.client && joined.accepted);
  std::shared_ptr<orvex::network::ISocket> socket(std::move(joined.client));
  RecordingClient client(socket);
  const Bytes whole = frame(peer_fixture::pattern(70000));
  ASSERT_TRUE(joined.accepted->sendReliable(whole, 0, 40000));
  joined.accepted->close();
  ASSERT_TRUE(testnet::waitFor([&] {
    client.updateTimeout(0);
    return client.record.disconnects > 0;
  }));
  EXPECT_TRUE(client.record.messages.empty());
  EXPECT_FALSE(client.messageOpen());
  EXPECT_FALSE(socket->isConnected());
}

}  // namespace
