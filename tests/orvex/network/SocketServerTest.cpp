// The host's socket server on loopback: connections filed under their keys,
// datagrams named by their sender, the sweep of dead connections, the shared
// datagram socket, and a failed datagram bind giving the listening port back.
#include "orvex/network/SocketServer.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "orvex/network/TransportLoopback.hpp"
#include "platform/net/DatagramSocket.hpp"
#include "platform/net/Ipv4.hpp"
#include "platform/net/StreamListener.hpp"
#include "runtime/ClassInfo.hpp"

namespace {

using orvex::network::Address;
using orvex::network::DefaultSocket;
using orvex::network::SocketServer;
using testnet::bytes;
using testnet::nextRead;
using testnet::waitFor;

class SocketServerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ClassInfo::resetAllStatics(); }
  void TearDown() override { rt::ClassInfo::resetAllStatics(); }
};

// The mend: with the datagram port taken, start throws and the listener it
// opened is closed again, so the port is free for a later start.
TEST_F(SocketServerTest, AFailedDatagramBindClosesTheListenerOpenedBeforeIt) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    platform::net::DatagramSocket occupant;
    occupant.bind(Address::loopback(), 0);
    const int port = occupant.port() - 1;
    SocketServer server(Address::loopback());
    std::string error;
    try {
      server.start(port);
    } catch (const rt::Throw& t) {
      error = t.value().toString().std();
    }
    if (error.rfind("Unable to listen", 0) == 0) continue;  // the port before was taken: try another pair
    EXPECT_EQ(error.rfind("Unable to bind datagram port " + std::to_string(port + 1) + " on 127.0.0.1: ", 0), 0u)
        << error;
    EXPECT_EQ(server.port(), 0);
    platform::net::StreamListener after;
    EXPECT_NO_THROW(after.listen(Address::loopback(), static_cast<uint16_t>(port), 4)) << "the port was given back";
    return;
  }
  FAIL() << "no pair of loopback ports to try";
}

TEST_F(SocketServerTest, FilesConnectionsUnderTheirKeysAndNamesDatagramsBySender) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  EXPECT_FALSE(server->lastReadAddress().has_value());
  EXPECT_EQ(server->accept(std::nullopt), nullptr) << "none waiting";
  testnet::Joined a = testnet::join(*server);
  testnet::Joined b = testnet::join(*server);
  ASSERT_TRUE(a.accepted && b.accepted);
  EXPECT_EQ(server->connectionCount(), 2u);
  EXPECT_EQ(server->connection(a.key), a.accepted);
  EXPECT_EQ(a.key, SocketServer::key(16777343, a.client->localPort()));

  // Both have stream data (loopback queues it before the send returns):
  // each read serves the first in the table's order (by key), the other once
  // the first has nothing waiting.
  ASSERT_TRUE(a.client->sendReliable(bytes("from a"), 0, 6));
  a.client->flush();
  ASSERT_TRUE(b.client->sendReliable(bytes("from b"), 0, 6));
  b.client->flush();
  const bool aFirst = a.key < b.key;
  EXPECT_EQ(nextRead([&](std::span<uint8_t> buf) { return server->readReliable(buf); }), aFirst ? "from a" : "from b");
  EXPECT_EQ(server->lastReadAddress(), aFirst ? a.key : b.key);
  EXPECT_EQ(nextRead([&](std::span<uint8_t> buf) { return server->readReliable(buf); }), aFirst ? "from b" : "from a");
  EXPECT_EQ(server->lastReadAddress(), aFirst ? b.key : a.key);
  uint8_t none[8];
  EXPECT_EQ(server->readReliable(none), 0);
  EXPECT_EQ(server->lastReadAddress(), aFirst ? b.key : a.key) << "an empty read leaves the key";

  // A datagram from a sender whose port - 1 matches no connection is still
  // read and counted; its key simply names no connection.
  platform::net::DatagramSocket stranger;
  stranger.bind(Address::loopback(), 0);
  DefaultSocket::takeBytesDown();
  ASSERT_TRUE(stranger.sendTo(Address::loopback(), static_cast<uint16_t>(server->port() + 1), bytes("who?")));
  EXPECT_EQ(nextRead([&](std::span<uint8_t> buf) { return server->readUnreliable(buf); }), "who?");
  EXPECT_EQ(server->lastReadAddress(), SocketServer::key(16777343, stranger.port() - 1));
  EXPECT_EQ(server->connection(*server->lastReadAddress()), nullptr);
  EXPECT_EQ(DefaultSocket::takeBytesDown(), 4);
}

// Closing one connection leaves the shared datagram socket to the others;
// the next accept sweeps the closed one out of the table, an accept with an
// address sweeps nothing.
TEST_F(SocketServerTest, ClosingAConnectionKeepsTheSharedDatagramsAndTheSweepForgetsIt) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  testnet::Joined a = testnet::join(*server);
  testnet::Joined b = testnet::join(*server);
  ASSERT_TRUE(a.accepted && b.accepted);
  a.accepted->close();
  a.accepted->close();
  EXPECT_FALSE(a.accepted->isConnected());

  ASSERT_TRUE(b.accepted->sendUnreliable(bytes("still here"), 0, 10));
  EXPECT_EQ(nextRead([&](std::span<uint8_t> buf) { return b.client->readUnreliable(buf); }), "still here");
  ASSERT_TRUE(b.client->sendUnreliable(bytes("me too"), 0, 6));
  // Loopback queues the datagram before the send returns; the connection
  // leaves it to the server, which reads the shared socket.
  uint8_t buf[8];
  EXPECT_EQ(b.accepted->readUnreliable(buf), 0);
  EXPECT_EQ(nextRead([&](std::span<uint8_t> buf) { return server->readUnreliable(buf); }), "me too");
  EXPECT_EQ(server->lastReadAddress(), b.key);

  EXPECT_EQ(server->accept(std::string(a.key)), nullptr);
  EXPECT_EQ(server->connectionCount(), 2u) << "an accept with an address sweeps nothing";
  EXPECT_EQ(server->accept(std::nullopt), nullptr);
  EXPECT_EQ(server->connectionCount(), 1u);
  EXPECT_EQ(server->connection(a.key), nullptr);
  EXPECT_EQ(server->connection(b.key), b.accepted);
}

// Closing the server ends listening and datagrams; accepted streams stay.
TEST_F(SocketServerTest, ClosingTheServerKeepsAcceptedStreams) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  testnet::Joined a = testnet::join(*server);
  ASSERT_TRUE(a.accepted);
  const int port = server->port();
  server->close();
  EXPECT_EQ(server->port(), 0);
  EXPECT_FALSE(a.accepted->sendUnreliable(bytes("gone"), 0, 4));
  ASSERT_TRUE(a.accepted->sendReliable(bytes("stream"), 0, 6));
  a.accepted->flush();
  EXPECT_EQ(nextRead([&](std::span<uint8_t> buf) { return a.client->readReliable(buf); }), "stream");
  EXPECT_THROW(DefaultSocket::connect("127.0.0.1", port, Address::loopback()), rt::Throw);
}

// A joining game that comes back from the same address and port gets the
// same key: the new connection closes and replaces the old one.
TEST_F(SocketServerTest, ASecondConnectionUnderAnExistingKeyReplacesTheFirst) {
  auto server = testnet::startedServer();
  ASSERT_TRUE(server);
  auto first = platform::net::StreamSocket::connect(Address::loopback(), static_cast<uint16_t>(server->port()));
  int32_t host = 0;
  uint16_t port = 0;
  ASSERT_TRUE(first->localAddress(host, port));
  const std::string key = SocketServer::key(host, port);
  std::shared_ptr<orvex::network::ISocket> old;
  ASSERT_TRUE(waitFor([&] { return (old = server->accept(std::nullopt)) != nullptr; }));
  EXPECT_EQ(server->lastReadAddress(), key);
  // Reset (no lingering end on either side), then connect again from the
  // same source port.
  linger l{1, 0};
  ASSERT_EQ(::setsockopt(first->fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l), 0);
  first->close();
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  platform::net::StreamSocket again(fd);
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in from = platform::net::Ipv4::toSockaddr(Address::loopback(), port);
  sockaddr_in to = platform::net::Ipv4::toSockaddr(Address::loopback(), static_cast<uint16_t>(server->port()));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    GTEST_SKIP() << "the source port could not be used again";
  }
  EXPECT_TRUE(old->isConnected()) << "not read since, so not swept";
  std::shared_ptr<orvex::network::ISocket> replacement;
  ASSERT_TRUE(waitFor([&] { return (replacement = server->accept(std::nullopt)) != nullptr; }));
  EXPECT_EQ(server->lastReadAddress(), key);
  EXPECT_FALSE(old->isConnected()) << "the old connection is closed";
  EXPECT_EQ(server->connectionCount(), 1u);
  EXPECT_EQ(server->connection(key), replacement);
}

}  // namespace
