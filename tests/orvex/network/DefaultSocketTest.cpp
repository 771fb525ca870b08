// A joining game's connection over loopback (stream and datagrams both ways,
// strangers' datagrams dropped, closing for good, a failed datagram bind
// leaving nothing open, local ports chosen so that the datagram port after
// the stream's is free) and the traffic counters: no byte lost while other
// threads add and the main thread takes, and their reach by name.
#include "orvex/network/DefaultSocket.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orvex/network/SocketServer.hpp"
#include "orvex/network/TransportLoopback.hpp"
#include "platform/net/DatagramSocket.hpp"
#include "platform/net/StreamListener.hpp"
#include "platform/net/StreamSocket.hpp"

#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

namespace {

using orvex::network::Address;
using orvex::network::DefaultSocket;
using orvex::network::ISocket;
using testnet::bytes;
using testnet::nextRead;
using testnet::waitFor;

// A stream port S the system would give out, with S + 1 held for datagrams
// by `holder` (another program's socket on the joiner's next port); S itself
// is free again. 0 when no such port turned up in a bounded search.
uint16_t portWithItsNextHeld(platform::net::DatagramSocket& holder) {
  for (int i = 0; i < 50; ++i) {
    auto probe = platform::net::StreamSocket::bound(Address::loopback(), 0);
    int32_t host = 0;
    uint16_t port = 0;
    if (!probe->localAddress(host, port) || port >= 65535) continue;
    try {
      holder.bind(Address::loopback(), static_cast<uint16_t>(port + 1));
      return port;
    } catch (const rt::Throw&) {
      // that one's next port is taken already: another
    }
  }
  return 0;
}

class DefaultSocketTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ClassInfo::resetAllStatics(); }
  void TearDown() override { rt::ClassInfo::resetAllStatics(); }
};

TEST_F(DefaultSocketTest, TakingWhileOtherThreadsAddLosesNothing) {
  constexpr int kThreads = 6;
  constexpr int kAdds = 50000;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([t, &running] {
      for (int i = 0; i < kAdds; ++i) {
        DefaultSocket::addBytesUp(t + 1);
        DefaultSocket::addBytesDown(2);
      }
      running.fetch_sub(1);
    });
  }
  int64_t up = 0, down = 0;
  while (running.load() > 0) {
    up += DefaultSocket::takeBytesUp();
    down += DefaultSocket::takeBytesDown();
  }
  for (auto& s : senders) s.join();
  up += DefaultSocket::takeBytesUp();
  down += DefaultSocket::takeBytesDown();
  EXPECT_EQ(up, int64_t(kAdds) * (1 + 2 + 3 + 4 + 5 + 6));
  EXPECT_EQ(down, int64_t(kAdds) * 2 * kThreads);
  EXPECT_EQ(DefaultSocket::__bytes_up.load(), 0);
}

TEST_F(DefaultSocketTest, ReachableByNameAndResetWithTheStatics) {
  auto* ci = rt::ClassInfo::byName("com.tamsinvoll.orvex.network.DefaultSocket");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic cls(ci->value());
  DefaultSocket::addBytesUp(int64_t(5) << 32);  // beyond 32 bits
  DefaultSocket::setLatency(42.5);
  rt::Dynamic up = rt::Reflect::field(cls, rt::Atom("__bytes_up"));
  ASSERT_TRUE(up.isInt64());
  EXPECT_EQ(up.rawInt64(), int64_t(5) << 32);
  EXPECT_EQ(rt::Reflect::field(cls, rt::Atom("__latency")).toFloat(), 42.5);

  rt::Reflect::setField(cls, rt::Atom("__bytes_down"), rt::Dynamic(700));
  rt::Reflect::setField(cls, rt::Atom("__latency"), rt::Dynamic(3));
  EXPECT_EQ(DefaultSocket::takeBytesDown(), 700);
  EXPECT_EQ(DefaultSocket::latency(), 3);

  rt::ClassInfo::resetAllStatics();
  EXPECT_EQ(DefaultSocket::takeBytesUp(), 0);
  EXPECT_EQ(DefaultSocket::latency(), 0);
}

TEST_F(DefaultSocketTest, ConnectsAndCarriesStreamAndDatagramsBothWays) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  testnet::Joined j = testnet::join(*server);
  ASSERT_TRUE(j.client && j.accepted);
  EXPECT_TRUE(j.client->isConnected());
  // Datagrams go to the host's listening port + 1, from the joining side's
  // own stream port + 1.
  EXPECT_EQ(j.client->getPeerAddress().compare(Address{Address::loopback(), server->port() + 1}), 0);
  EXPECT_EQ(j.key, std::to_string(16777343) + ":" + std::to_string(j.client->localPort()));
  DefaultSocket::takeBytesUp();
  DefaultSocket::takeBytesDown();

  ASSERT_TRUE(j.client->sendReliable(bytes("xxhello"), 2, 5));
  j.client->flush();
  EXPECT_EQ(nextRead([&](std::span<uint8_t> b) { return server->readReliable(b); }), "hello");
  EXPECT_EQ(server->lastReadAddress(), j.key);
  ASSERT_TRUE(j.accepted->sendReliable(bytes("stream back"), 0, 11));
  j.accepted->flush();
  EXPECT_EQ(nextRead([&](std::span<uint8_t> b) { return j.client->readReliable(b); }), "stream back");

  ASSERT_TRUE(j.client->sendUnreliable(bytes("ping"), 0, 4));
  EXPECT_EQ(nextRead([&](std::span<uint8_t> b) { return server->readUnreliable(b); }), "ping");
  EXPECT_EQ(server->lastReadAddress(), j.key) << "a datagram names the connection accept filed";
  ASSERT_TRUE(j.accepted->sendUnreliable(bytes("pong!"), 0, 5));
  EXPECT_EQ(nextRead([&](std::span<uint8_t> b) { return j.client->readUnreliable(b); }), "pong!");

  EXPECT_EQ(DefaultSocket::takeBytesUp(), 5 + 11 + 4 + 5);
  EXPECT_EQ(DefaultSocket::takeBytesDown(), 5 + 11 + 4 + 5);
}

// Only the host's datagram address is heard: a datagram from another port is
// consumed and dropped, the next one is still read, and each read takes one.
TEST_F(DefaultSocketTest, TakesOneDatagramAtATimeAndDropsStrangers) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  testnet::Joined j = testnet::join(*server);
  ASSERT_TRUE(j.client && j.accepted);
  platform::net::DatagramSocket stranger;
  stranger.bind(Address::loopback(), 0);
  const uint16_t clientDatagrams = static_cast<uint16_t>(j.client->localPort() + 1);
  ASSERT_TRUE(stranger.sendTo(Address::loopback(), clientDatagrams, bytes("intruder")));
  ASSERT_TRUE(j.accepted->sendUnreliable(bytes("first"), 0, 5));
  ASSERT_TRUE(j.accepted->sendUnreliable(bytes("second"), 0, 6));
  DefaultSocket::takeBytesDown();
  EXPECT_EQ(nextRead([&](std::span<uint8_t> b) { return j.client->readUnreliable(b); }), "first");
  EXPECT_EQ(nextRead([&](std::span<uint8_t> b) { return j.client->readUnreliable(b); }), "second");
  EXPECT_EQ(DefaultSocket::takeBytesDown(), 11) << "the stranger's bytes are not counted";
  EXPECT_TRUE(j.client->isConnected());
}

// Closed for good: sends return false and count nothing, reads give 0, and a
// second close is harmless. The peer closing its end closes the socket at
// its next stream read.
TEST_F(DefaultSocketTest, ClosesForGoodByItsOwnerOrWhenThePeerCloses) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  testnet::Joined j = testnet::join(*server);
  ASSERT_TRUE(j.client && j.accepted);
  uint8_t buf[16];
  EXPECT_EQ(j.client->readReliable(buf), 0) << "nothing waiting";
  EXPECT_TRUE(j.client->isConnected());

  j.accepted->close();
  EXPECT_FALSE(j.accepted->isConnected());
  waitFor([&] { return j.client->readReliable(buf) == 0 && !j.client->isConnected(); });
  EXPECT_FALSE(j.client->isConnected());

  DefaultSocket::takeBytesUp();
  EXPECT_FALSE(j.client->sendReliable(bytes("late"), 0, 4));
  EXPECT_FALSE(j.client->sendUnreliable(bytes("late"), 0, 4));
  EXPECT_EQ(DefaultSocket::takeBytesUp(), 0);
  EXPECT_EQ(j.client->readUnreliable(buf), 0);
  j.client->close();
  EXPECT_FALSE(j.client->isConnected());
}

// A failed stream write closes the socket; a failed datagram send does not.
// Both count the bytes they were handed.
TEST_F(DefaultSocketTest, FailedSendsCountTheirBytesAndOnlyAStreamFailureCloses) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  testnet::Joined j = testnet::join(*server);
  ASSERT_TRUE(j.client && j.accepted);
  DefaultSocket::takeBytesUp();
  const std::vector<uint8_t> tooLarge(70000);  // more than one datagram holds
  EXPECT_FALSE(j.client->sendUnreliable(tooLarge, 0, 70000));
  EXPECT_TRUE(j.client->isConnected());
  EXPECT_EQ(DefaultSocket::takeBytesUp(), 70000);

  // The host closes its end: the first write after it draws a reset, and
  // writing on then fails.
  j.accepted->close();
  const std::vector<uint8_t> chunk(1024);
  int sends = 0;
  waitFor([&] {
    ++sends;
    return !j.client->sendReliable(chunk, 0, 1024);
  });
  EXPECT_FALSE(j.client->isConnected());
  EXPECT_EQ(DefaultSocket::takeBytesUp(), int64_t(sends) * 1024);
  EXPECT_THROW(j.client->sendReliable(chunk, 1000, 100), rt::Throw) << "a range outside the bytes";
}

// The mend: when the datagram port (the stream's port + 1) is taken, the
// stream opened before it is closed, so the host does not keep a connection
// that can never carry datagrams, and the error says why.
TEST_F(DefaultSocketTest, AFailedDatagramBindClosesTheStreamOpenedBeforeIt) {
  platform::net::StreamListener host;
  host.listen(Address::loopback(), 0, 4);
  auto stream = platform::net::StreamSocket::connect(Address::loopback(), host.port());
  int32_t localHost = 0;
  uint16_t localPort = 0;
  ASSERT_TRUE(stream->localAddress(localHost, localPort));
  std::unique_ptr<platform::net::StreamSocket> accepted;
  ASSERT_TRUE(waitFor([&] { return (accepted = host.accept()) != nullptr; }));
  platform::net::DatagramSocket occupant;
  try {
    occupant.bind(Address::loopback(), static_cast<uint16_t>(localPort + 1));
  } catch (const rt::Throw&) {
    GTEST_SKIP() << "the port after the stream's was taken by another process";
  }

  std::string error;
  try {
    DefaultSocket::pair(std::move(stream), Address{Address::loopback(), host.port() + 1}, Address::loopback());
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error.rfind("Unable to bind datagram port " + std::to_string(localPort + 1) + " on 127.0.0.1: ", 0), 0u)
      << error;
  uint8_t buf[8];
  size_t n = 0;
  platform::net::SocketIo::Outcome o = platform::net::SocketIo::Outcome::WouldBlock;
  waitFor([&] { return (o = accepted->read(buf, n)) != platform::net::SocketIo::Outcome::WouldBlock; }, 2000);
  EXPECT_EQ(o, platform::net::SocketIo::Outcome::End) << "the host sees the stream end";
}

TEST_F(DefaultSocketTest, ConnectingFailsClearly) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  const int port = server->port();
  server.reset();  // nothing listens there now
  const struct {
    std::string host;
    int port;
    std::string message;
  } cases[] = {
      {"127.0.0.1", port, "Unable to connect to 127.0.0.1:" + std::to_string(port) + ": "},
      {"", port, "Unable to resolve host: "},
      {"127.0.0.1", 0, "Invalid port: 0"},
      {"127.0.0.1", 65535, "Invalid port: 65535"},
  };
  for (const auto& c : cases) {
    std::string error;
    try {
      DefaultSocket::connect(c.host, c.port, Address::loopback());
    } catch (const rt::Throw& t) {
      error = t.value().toString().std();
    }
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

// The port after the stream's is held by another socket: the joiner binds
// its stream elsewhere, its datagram socket beside it, connects from there,
// and the host's datagrams (sent to the joiner's stream port + 1) reach it,
// not the holder. A port whose next is free is taken as asked.
TEST_F(DefaultSocketTest, AJoinerWhoseNextPortIsHeldConnectsFromAFreePair) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  platform::net::DatagramSocket holder;
  const uint16_t held = portWithItsNextHeld(holder);
  ASSERT_GT(held, 0) << "no port whose next could be held";

  const uint16_t asked[] = {held};
  DefaultSocket::LocalPair local = DefaultSocket::bindLocalPair(Address::loopback(), asked);
  ASSERT_TRUE(local.stream && local.datagrams);
  int32_t localHost = 0;
  uint16_t streamPort = 0;
  ASSERT_TRUE(local.stream->localAddress(localHost, streamPort));
  EXPECT_NE(streamPort, held);
  EXPECT_EQ(local.datagrams->port(), streamPort + 1);

  std::unique_ptr<DefaultSocket> client = DefaultSocket::connectFrom(std::move(local), Address::loopback(), server->port());
  ASSERT_TRUE(client && client->isConnected());
  EXPECT_EQ(client->localPort(), streamPort);
  const std::string key = orvex::network::SocketServer::key(Address::loopback(), streamPort);
  std::shared_ptr<ISocket> accepted;
  ASSERT_TRUE(waitFor([&] { return (accepted = server->accept(std::nullopt)) != nullptr; }));
  EXPECT_EQ(server->lastReadAddress(), key);
  ASSERT_TRUE(accepted->sendUnreliable(bytes("to the joiner"), 0, 13));
  EXPECT_EQ(nextRead([&](std::span<uint8_t> b) { return client->readUnreliable(b); }), "to the joiner");
  ASSERT_TRUE(client->sendUnreliable(bytes("to the host"), 0, 11));
  EXPECT_EQ(nextRead([&](std::span<uint8_t> b) { return server->readUnreliable(b); }), "to the host");
  EXPECT_EQ(server->lastReadAddress(), key);
  uint8_t buf[32];
  size_t n = 0;
  int32_t from = 0;
  uint16_t fromPort = 0;
  EXPECT_NE(holder.receive(buf, n, from, fromPort), platform::net::SocketIo::Outcome::Data) << "the holder got nothing";

  // A port whose next is free: the stream is bound there.
  holder.close();
  const uint16_t freeNow[] = {held};
  DefaultSocket::LocalPair there = DefaultSocket::bindLocalPair(Address::loopback(), freeNow);
  ASSERT_TRUE(there.stream);
  uint16_t port = 0;
  ASSERT_TRUE(there.stream->localAddress(localHost, port));
  EXPECT_EQ(port, held);
  EXPECT_EQ(there.datagrams->port(), held + 1);
}

// Every port tried has its next held: the search ends after its tries with a
// clear error and leaves none of the streams it tried bound.
TEST_F(DefaultSocketTest, ALocalPairSearchThatFindsNoneFailsClearly) {
  std::vector<std::unique_ptr<platform::net::DatagramSocket>> holders;
  std::vector<uint16_t> ports;
  for (int i = 0; i < DefaultSocket::kPairTries; ++i) {
    holders.push_back(std::make_unique<platform::net::DatagramSocket>());
    const uint16_t p = portWithItsNextHeld(*holders.back());
    ASSERT_GT(p, 0);
    ports.push_back(p);
  }
  std::string error;
  try {
    DefaultSocket::bindLocalPair(Address::loopback(), ports);
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error.rfind("Unable to bind a datagram port beside the stream's on 127.0.0.1 (" +
                            std::to_string(DefaultSocket::kPairTries) + " ports tried): Unable to bind datagram port ",
                        0),
            0u)
      << error;
  // The streams the search tried are closed again.
  EXPECT_NO_THROW(platform::net::StreamSocket::bound(Address::loopback(), ports.front()));
}

}  // namespace
