// The packet half of the lobby service: the two-byte handshake per remote
// user, the channels and send types, and what reads hand on, between two
// scripted users of one Galaxy service in this process.
#include "gog/GoGNetwork.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gog/GalaxyTestSupport.hpp"
#include "platform/galaxy/IUser.hpp"
#include "platform/galaxy/ScriptedService.hpp"

using gog::GoGNetwork;
using platform::galaxy::Galaxy;
using platform::galaxy::ScriptedBackend;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int64_t kLobby = 31;

class GoGNetworkPacketsTest : public galaxytest::GalaxyFixture {
 protected:
  void SetUp() override {
    GalaxyFixture::SetUp();
    guest = std::make_shared<ScriptedBackend>(sdk->service());
    guest->userId = 555;
    for (auto& b : {sdk, guest}) {
      Galaxy::setBackend(b);
      Galaxy::init(platform::galaxy::InitOptions{});
      Galaxy::user().signInGalaxy();
      Galaxy::processData();
    }
    Galaxy::setBackend(sdk);
    host = static_cast<int64_t>(sdk->userId);
    // Both games are in the lobby (the one set of statics serves both).
    GoGNetwork::state = 1;
    GoGNetwork::gogLobby = kLobby;
  }
  void TearDown() override {
    GoGNetwork::shutdown();
    GalaxyFixture::TearDown();
  }
  template <class F>
  auto asGuest(F f) {
    Galaxy::setBackend(guest);
    auto r = f();
    Galaxy::setBackend(sdk);
    return r;
  }
  // What the pipe carried, as (from, channel, bytes), then forgotten.
  struct Sent {
    int64_t from;
    int channel;
    Bytes bytes;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent() {
    std::vector<Sent> out;
    for (auto& p : sdk->service()->sent())
      out.push_back({static_cast<int64_t>(p.from), p.channel, p.bytes});
    sdk->service()->clearSent();
    return out;
  }
  // One read as (length, bytes read).
  std::pair<int, Bytes> readOne(bool reliable) {
    Bytes buf(64);
    const int n = GoGNetwork::read(buf, reliable);
    buf.resize(static_cast<size_t>(std::max(n, 0)));
    return {n, buf};
  }

  std::shared_ptr<ScriptedBackend> guest;
  int64_t host = 0;
  const int64_t kGuest = 555;
  const Bytes marker{0xFF, 0xFF};
};

TEST_F(GoGNetworkPacketsTest, TheFirstReliableSendCarriesTheMarkerAndTheHandshakeCompletesBothWays) {
  const Bytes data{1, 2, 3};
  EXPECT_FALSE(GoGNetwork::send(kGuest, data, 0, 3, false));  // no datagrams before the handshake
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(GoGNetwork::send(kGuest, data, 1, 2, true));
  EXPECT_EQ(sent(), (std::vector<Sent>{{host, 0, marker}, {host, 0, {2, 3}}}));
  EXPECT_EQ(GoGNetwork::handshake(kGuest), 0);
  EXPECT_TRUE(GoGNetwork::send(kGuest, data, 0, 1, true));
  EXPECT_EQ(sent(), (std::vector<Sent>{{host, 0, {1}}}));  // one packet from now on

  // The guest takes the marker (nothing for the session) and answers it.
  EXPECT_EQ(asGuest([&] { return readOne(true).first; }), 0);
  EXPECT_EQ(GoGNetwork::handshake(host), 1);  // the guest's state for the host
  EXPECT_EQ(sent(), (std::vector<Sent>{{kGuest, 0, marker}}));
  EXPECT_EQ(asGuest([&] { return readOne(true); }), (std::pair<int, Bytes>{2, {2, 3}}));
  EXPECT_EQ(GoGNetwork::readFromUser(), host);
  EXPECT_EQ(asGuest([&] { return readOne(true); }), (std::pair<int, Bytes>{1, {1}}));
  // The host takes the answer without answering back; datagrams flow both ways.
  EXPECT_EQ(readOne(true).first, 0);
  EXPECT_EQ(GoGNetwork::handshake(kGuest), 1);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(GoGNetwork::send(kGuest, data, 0, 3, false));
  EXPECT_EQ(sent(), (std::vector<Sent>{{host, 1, data}}));
  EXPECT_EQ(asGuest([&] { return readOne(false); }), (std::pair<int, Bytes>{3, data}));
  EXPECT_TRUE(asGuest([&] { return GoGNetwork::send(host, data, 0, 2, false); }));
  EXPECT_EQ(readOne(false), (std::pair<int, Bytes>{2, {1, 2}}));
  EXPECT_EQ(GoGNetwork::readFromUser(), kGuest);
}

TEST_F(GoGNetworkPacketsTest, OnlyAMarkerOnTheReliableChannelAdvancesTheHandshake) {
  // From the guest, with no handshake: data and a marker-shaped datagram are dropped.
  asGuest([&] {
    Galaxy::networking().sendP2PPacket(host, Bytes{7}, platform::galaxy::P2PSendType::Reliable, 0);
    return Galaxy::networking().sendP2PPacket(host, marker, platform::galaxy::P2PSendType::Unreliable, 1);
  });
  EXPECT_EQ(readOne(true).first, 0);
  EXPECT_EQ(readOne(false).first, 0);
  EXPECT_FALSE(GoGNetwork::handshake(kGuest));
  EXPECT_EQ(sdk->service()->waiting(host, 0) + sdk->service()->waiting(host, 1), 0u);  // consumed
  asGuest([&] { return Galaxy::networking().sendP2PPacket(host, marker, platform::galaxy::P2PSendType::Reliable, 0); });
  sent();
  EXPECT_EQ(readOne(true).first, 0);
  EXPECT_EQ(GoGNetwork::handshake(kGuest), 1);
  EXPECT_EQ(sent(), (std::vector<Sent>{{host, 0, marker}}));  // answered
}

TEST_F(GoGNetworkPacketsTest, BothSidesSendingFirstReachTheEndWithoutAnswers) {
  const Bytes a{1}, b{2};
  EXPECT_TRUE(GoGNetwork::send(kGuest, a, 0, 1, true));
  EXPECT_TRUE(asGuest([&] { return GoGNetwork::send(host, b, 0, 1, true); }));
  sent();
  EXPECT_EQ(readOne(true).first, 0);  // the guest's marker
  EXPECT_EQ(readOne(true), (std::pair<int, Bytes>{1, b}));
  EXPECT_EQ(asGuest([&] { return readOne(true).first; }), 0);
  EXPECT_EQ(asGuest([&] { return readOne(true); }), (std::pair<int, Bytes>{1, a}));
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(GoGNetwork::handshake(kGuest), 1);
  EXPECT_EQ(GoGNetwork::handshake(host), 1);
}

TEST_F(GoGNetworkPacketsTest, CloseStartsANewHandshakeAndAFailedMarkerIsNotSentTwice) {
  const Bytes a{5};
  ASSERT_TRUE(GoGNetwork::send(kGuest, a, 0, 1, true));
  GoGNetwork::close(kGuest);
  EXPECT_FALSE(GoGNetwork::handshake(kGuest));
  sent();
  ASSERT_TRUE(GoGNetwork::send(kGuest, a, 0, 1, true));
  EXPECT_EQ(sent(), (std::vector<Sent>{{host, 0, marker}, {host, 0, a}}));

  GoGNetwork::close(kGuest);
  sdk->sendsBeforeFailure = 0;
  EXPECT_FALSE(GoGNetwork::send(kGuest, a, 0, 1, true));
  EXPECT_EQ(GoGNetwork::handshake(kGuest), 0);
  sdk->sendsBeforeFailure = -1;
  ASSERT_TRUE(GoGNetwork::send(kGuest, a, 0, 1, true));
  EXPECT_EQ(sent(), (std::vector<Sent>{{host, 0, a}}));
}

TEST_F(GoGNetworkPacketsTest, TwoBytesOfDataThatLookLikeTheMarkerNeverTravelAsOnePacket) {
  // Handshake done both ways.
  ASSERT_TRUE(GoGNetwork::send(kGuest, Bytes{0}, 0, 1, true));
  asGuest([&] { return readOne(true).first + readOne(true).first; });
  readOne(true);
  ASSERT_EQ(GoGNetwork::handshake(kGuest), 1);
  sent();
  // The stream happens to hold FF FF on its own: two one-byte packets.
  const Bytes stream{9, 0xFF, 0xFF, 9};
  ASSERT_TRUE(GoGNetwork::send(kGuest, stream, 1, 2, true));
  EXPECT_EQ(sent(), (std::vector<Sent>{{host, 0, {0xFF}}, {host, 0, {0xFF}}}));
  // Datagrams are never taken for a marker: they go whole.
  ASSERT_TRUE(GoGNetwork::send(kGuest, stream, 1, 2, false));
  EXPECT_EQ(sent(), (std::vector<Sent>{{host, 1, marker}}));
  // The guest, having forgotten the host (a new socket), still reads no
  // handshake into those bytes: they are dropped as a stranger's data.
  GoGNetwork::close(host);
  EXPECT_EQ(asGuest([&] { return readOne(true).first + readOne(true).first; }), 0);
  EXPECT_FALSE(GoGNetwork::handshake(host));
}

TEST_F(GoGNetworkPacketsTest, OutsideALobbyNothingIsRead) {
  asGuest([&] { return GoGNetwork::send(host, Bytes{1}, 0, 1, true); });
  GoGNetwork::state = -1;
  EXPECT_EQ(readOne(true).first, 0);
  GoGNetwork::state = 1;
  GoGNetwork::gogLobby = 0;
  EXPECT_EQ(readOne(true).first, 0);
  EXPECT_EQ(sdk->service()->waiting(host, 0), 2u);  // left where they were
  EXPECT_THROW(GoGNetwork::send(kGuest, Bytes{1}, 1, 1, true), rt::Throw);
}

}  // namespace
