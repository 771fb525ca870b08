// One GOG user as a transport connection: the stream cut into packets of
// 1024 bytes, datagrams whole, reads of that user only, the traffic counters,
// and closing by hand, by a failed packet and by the lobby's member notice.
#include "mining/network/gog/GoGSocket.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "mining/network/gog/GalaxyPair.hpp"
#include "orvex/network/DefaultSocket.hpp"

using gog::GoGNetwork;
using mining::network::gog::GoGSocket;
using orvex::network::DefaultSocket;
using Bytes = std::vector<uint8_t>;

namespace {

class GoGSocketTest : public goggtest::GalaxyPair {
 protected:
  void SetUp() override {
    GalaxyPair::SetUp();
    inLobby();
    DefaultSocket::takeBytesUp();
    DefaultSocket::takeBytesDown();
  }
};

TEST_F(GoGSocketTest, TheStreamGoesInPacketsOfAtMost1024Bytes) {
  GoGSocket s(guestId);
  EXPECT_TRUE(s.isConnected());
  Bytes stream(2 * 1024 + 452 + 10, 7);
  EXPECT_TRUE(s.sendReliable(stream, 10, 2 * 1024 + 452));
  EXPECT_EQ(sentSizes(), (std::vector<size_t>{2, 1024, 1024, 452}));  // the marker first
  EXPECT_EQ(DefaultSocket::takeBytesUp(), 2 * 1024 + 452);
  EXPECT_TRUE(s.sendReliable(stream, 0, 0));
  EXPECT_TRUE(sentSizes().empty());
  EXPECT_THROW(s.sendReliable(stream, 1, static_cast<int>(stream.size())), rt::Throw);

  // The guest's end reads them one packet per read, after the marker.
  auto n = asGuest([&] {
    GoGSocket g(hostId);
    Bytes buf(4096);
    std::vector<int> reads;
    for (int i = 0; i < 5; ++i) reads.push_back(g.readReliable(buf));
    return reads;
  });
  EXPECT_EQ(n, (std::vector<int>{0, 1024, 1024, 452, 0}));
  EXPECT_EQ(DefaultSocket::takeBytesDown(), 2 * 1024 + 452);
}

TEST_F(GoGSocketTest, AFailedReliablePacketClosesTheSocket) {
  GoGSocket s(guestId);
  host->sendsBeforeFailure = 2;  // the marker and the first packet
  Bytes stream(3000, 1);
  EXPECT_FALSE(s.sendReliable(stream, 0, 3000));
  EXPECT_EQ(sentSizes(), (std::vector<size_t>{2, 1024}));
  EXPECT_FALSE(s.isConnected());  // the rest of the stream would arrive with a hole
  EXPECT_FALSE(GoGNetwork::handshake(guestId));
  host->sendsBeforeFailure = -1;
  DefaultSocket::takeBytesUp();
  EXPECT_FALSE(s.sendReliable(stream, 0, 10));
  EXPECT_FALSE(s.sendUnreliable(stream, 0, 10));
  EXPECT_EQ(DefaultSocket::takeBytesUp(), 0);
  EXPECT_TRUE(sentSizes().empty());
}

TEST_F(GoGSocketTest, DatagramsWaitForTheHandshakeAndAFailedOneKeepsTheSocket) {
  GoGSocket s(guestId);
  Bytes d(542, 3);
  EXPECT_FALSE(s.sendUnreliable(d, 0, 542));  // no handshake yet
  EXPECT_EQ(DefaultSocket::takeBytesUp(), 542);
  EXPECT_TRUE(s.isConnected());
  ASSERT_TRUE(s.sendReliable(d, 0, 1));
  asGuest([&] {
    GoGSocket g(hostId);
    Bytes buf(600);
    return g.readReliable(buf) + g.readReliable(buf);
  });
  Bytes buf(600);
  EXPECT_EQ(s.readReliable(buf), 0);  // the guest's answer
  sentSizes();
  EXPECT_TRUE(s.sendUnreliable(d, 0, 542));
  EXPECT_EQ(sentSizes(), std::vector<size_t>{542});
}

TEST_F(GoGSocketTest, PacketsFromAnotherUserAreTakenAndDropped) {
  // The guest and the host complete a handshake; a joining socket toward someone else reads nothing of it.
  GoGSocket toGuest(guestId);
  ASSERT_TRUE(toGuest.sendReliable(Bytes{1}, 0, 1));
  asGuest([&] {
    GoGSocket g(hostId);
    Bytes buf(8);
    g.readReliable(buf);
    g.readReliable(buf);
    return g.sendReliable(Bytes{9, 9}, 0, 2);
  });
  Bytes buf(8);
  EXPECT_EQ(toGuest.readReliable(buf), 0);  // the answer marker
  GoGSocket toOther(999);
  DefaultSocket::takeBytesDown();
  EXPECT_EQ(toOther.readReliable(buf), 0);
  EXPECT_EQ(DefaultSocket::takeBytesDown(), 0);
  EXPECT_EQ(toGuest.readReliable(buf), 0);  // consumed by the other socket's read
}

TEST_F(GoGSocketTest, TheLobbysNoticeClosesTheSocketOfThatUserOnce) {
  auto s = std::make_unique<GoGSocket>(guestId);
  ASSERT_TRUE(s->sendReliable(Bytes{1}, 0, 1));
  GoGNetwork::OnLeave(999);  // someone else
  EXPECT_TRUE(s->isConnected());
  GoGNetwork::OnLeave(guestId);
  EXPECT_FALSE(s->isConnected());
  EXPECT_FALSE(GoGNetwork::handshake(guestId));
  ASSERT_TRUE(GoGNetwork::send(guestId, Bytes{1}, 0, 1, true));  // a new handshake meanwhile
  s->close();  // nothing: already closed
  EXPECT_EQ(GoGNetwork::handshake(guestId), 0);
  Bytes buf(8);
  EXPECT_EQ(s->readReliable(buf), 0);
  // A socket gone away hears nothing more.
  auto t = std::make_unique<GoGSocket>(guestId);
  t.reset();
  GoGNetwork::OnLeave(guestId);
}

TEST_F(GoGSocketTest, TheLeaveNoticeOnTheMainThreadClosesASocketInUseOnTheNetworkThread) {
  auto s = std::make_shared<GoGSocket>(guestId);
  std::atomic<bool> started{false};
  std::thread network([&] {
    const Bytes one{1};
    Bytes buf(16);
    for (int i = 0; i < 200000 && s->isConnected(); ++i) {
      s->sendReliable(one, 0, 1);
      s->readReliable(buf);
      started = true;
    }
  });
  while (!started) std::this_thread::yield();
  GoGNetwork::OnLeave(guestId);
  network.join();
  EXPECT_FALSE(s->isConnected());
  s.reset();  // gone from the leave watchers
  GoGNetwork::OnLeave(guestId);
}

}  // namespace
