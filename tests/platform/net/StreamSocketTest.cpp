// The transport's stream socket: reads that never wait and tell nothing-ready,
// the peer's end and errors apart; writes that send every byte; no Nagle's
// delay, and writes marked "more" that share segments until a push; a stream
// bound before it connects, from the port it was bound to, and a connect
// given up when the host never answers.
#include "platform/net/StreamSocket.hpp"

#include <gtest/gtest.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/SocketPair.hpp"
#include "platform/net/StreamListener.hpp"
#include "runtime/Throw.hpp"

using platform::net::Ipv4;
using platform::net::StreamSocket;
using Outcome = platform::net::SocketIo::Outcome;
using testnet::StreamPair;
using testnet::waitUntil;

namespace {

// The first outcome other than WouldBlock, within the bounded wait (or
// WouldBlock when none came).
Outcome nextOutcome(StreamSocket& s, std::span<uint8_t> buffer, size_t& n, int tries = 2000) {
  Outcome o = Outcome::WouldBlock;
  waitUntil([&] { return (o = s.read(buffer, n)) != Outcome::WouldBlock; }, tries);
  return o;
}

// The system's count of segments the socket sent.
uint32_t segmentsOut(const StreamSocket& s) {
  tcp_info info{};
  socklen_t len = sizeof info;
  if (::getsockopt(s.fd(), IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return 0;
  return info.tcpi_segs_out;
}

}  // namespace

// Both ends of a connection run without Nagle's delay; twenty small messages
// written as "more" leave in a segment or two at the push (each alone would
// take a segment of its own), and the peer reads them all.
TEST(StreamSocket, MessagesMarkedMoreShareSegmentsUntilThePush) {
  StreamPair p;
  ASSERT_TRUE(p.accepted);
  for (StreamSocket* s : {p.client.get(), p.accepted.get()}) {
    int on = 0;
    socklen_t len = sizeof on;
    ASSERT_EQ(::getsockopt(s->fd(), IPPROTO_TCP, TCP_NODELAY, &on, &len), 0);
    EXPECT_NE(on, 0);
  }
  const std::string message = "one message of a pass;";
  const auto bytesOf = [&] { return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(message.data()), message.size()); };
  auto sentAlone = [&](bool more) {
    const uint32_t before = segmentsOut(*p.client);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(p.client->writeAll(bytesOf(), more));
    p.client->push();
    const uint32_t segments = segmentsOut(*p.client) - before;
    std::string got;
    uint8_t buf[4096];
    size_t n = 0;
    waitUntil([&] {
      while (p.accepted->read(buf, n) == Outcome::Data) got.append(reinterpret_cast<char*>(buf), n);
      return got.size() >= 20 * message.size();
    });
    EXPECT_EQ(got.size(), 20 * message.size());
    return segments;
  };
  EXPECT_GE(sentAlone(false), 20u);
  EXPECT_LE(sentAlone(true), 2u);
}

TEST(StreamSocket, ExchangesBytesBothWaysAndKnowsBothAddresses) {
  StreamPair p;
  ASSERT_TRUE(p.accepted);
  const std::string hello = "hello", back = "and back";
  ASSERT_TRUE(p.client->writeAll({reinterpret_cast<const uint8_t*>(hello.data()), hello.size()}));
  ASSERT_TRUE(p.accepted->writeAll({reinterpret_cast<const uint8_t*>(back.data()), back.size()}));
  uint8_t buf[64];
  size_t n = 0;
  ASSERT_EQ(nextOutcome(*p.accepted, buf, n), Outcome::Data);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), hello);
  ASSERT_EQ(nextOutcome(*p.client, buf, n), Outcome::Data);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), back);

  int32_t host = 0, peerHost = 0;
  uint16_t port = 0, peerPort = 0;
  ASSERT_TRUE(p.client->localAddress(host, port));
  ASSERT_TRUE(p.accepted->peerAddress(peerHost, peerPort));
  EXPECT_EQ(host, Ipv4::loopback());
  EXPECT_EQ(peerHost, 16777343);
  EXPECT_EQ(peerPort, port);
  ASSERT_TRUE(p.client->peerAddress(peerHost, peerPort));
  EXPECT_EQ(peerPort, p.listener->port());
}

// Reads never wait, also on a blocking descriptor; each way the other end
// can behave gives its own outcome.
TEST(StreamSocket, ReadsTellNothingReadyEndOfStreamAndErrorApart) {
  enum class Peer { Silent, Closes, Resets };
  const struct {
    Peer peer;
    Outcome outcome;
  } cases[] = {{Peer::Silent, Outcome::WouldBlock}, {Peer::Closes, Outcome::End}, {Peer::Resets, Outcome::Error}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.peer));
    StreamPair p;
    ASSERT_TRUE(p.accepted);
    if (c.peer == Peer::Resets) {
      linger l{1, 0};  // closing with no linger time resets the connection
      ASSERT_EQ(::setsockopt(p.accepted->fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l), 0);
    }
    if (c.peer != Peer::Silent) p.accepted->close();
    uint8_t buf[16];
    size_t n = 99;
    // The client is in blocking mode; a silent peer is given a short while.
    EXPECT_EQ(nextOutcome(*p.client, buf, n, c.peer == Peer::Silent ? 20 : 2000), c.outcome);
    EXPECT_EQ(n, 0u);
    // An empty buffer reads nothing, so it never looks like the end.
    EXPECT_EQ(p.client->read(std::span<uint8_t>(), n), Outcome::WouldBlock);
  }
}

TEST(StreamSocket, WriteAllSendsALargeBufferWhole) {
  StreamPair p;
  ASSERT_TRUE(p.accepted);
  std::vector<uint8_t> data(8 << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  // The accepted end is non-blocking: its write waits for room by itself
  // while the reader drains the far end.
  std::atomic<bool> wrote{false};
  std::thread writer([&] { wrote = p.accepted->writeAll(data); });
  std::vector<uint8_t> got;
  got.reserve(data.size());
  std::vector<uint8_t> buf(65536);
  waitUntil(
      [&] {
        size_t n = 0;
        while (p.client->read(buf, n) == Outcome::Data) got.insert(got.end(), buf.begin(), buf.begin() + n);
        return got.size() >= data.size();
      },
      20000);
  writer.join();
  EXPECT_TRUE(wrote);
  EXPECT_TRUE(got == data);
}

TEST(StreamSocket, ClosedSocketsAndRefusedConnectionsFailClearly) {
  StreamPair p;
  ASSERT_TRUE(p.accepted);
  const uint16_t port = p.listener->port();
  p.client->close();
  p.client->close();  // a second close is harmless
  uint8_t buf[4] = {1, 2, 3, 4};
  size_t n = 0;
  EXPECT_EQ(p.client->read(buf, n), Outcome::Error);
  EXPECT_FALSE(p.client->writeAll(buf));
  EXPECT_FALSE(p.client->setBlocking(false));

  p.listener->close();
  std::string error;
  try {
    StreamSocket::connect(Ipv4::loopback(), port);
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error.rfind("Unable to connect to 127.0.0.1:" + std::to_string(port) + ": ", 0), 0u) << error;
}

// Writing on after the peer has gone fails with false; the process gets no
// SIGPIPE (which would end it).
TEST(StreamSocket, WritingToAPeerThatHasGoneFailsWithoutASignal) {
  StreamPair p;
  ASSERT_TRUE(p.accepted);
  linger l{1, 0};
  ASSERT_EQ(::setsockopt(p.accepted->fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l), 0);
  p.accepted->close();
  const uint8_t chunk[1024] = {};
  bool failed = false;
  waitUntil([&] { return failed = !p.client->writeAll(chunk); }, 2000);
  EXPECT_TRUE(failed);
}

// A stream bound first connects from the port it was bound to (the host sees
// that port), and a port another stream holds cannot be bound again.
TEST(StreamSocket, ABoundStreamConnectsFromItsOwnPort) {
  platform::net::StreamListener listener;
  listener.listen(Ipv4::loopback(), 0, 4);
  auto client = StreamSocket::bound(Ipv4::loopback(), 0);
  int32_t host = 0;
  uint16_t port = 0;
  ASSERT_TRUE(client->localAddress(host, port));
  ASSERT_GT(port, 0);
  std::string error;
  try {
    StreamSocket::bound(Ipv4::loopback(), port);
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error.rfind("Unable to bind stream port " + std::to_string(port) + " on 127.0.0.1: ", 0), 0u) << error;

  client->connectTo(Ipv4::loopback(), listener.port(), 5);
  std::unique_ptr<StreamSocket> accepted;
  ASSERT_TRUE(waitUntil([&] { return (accepted = listener.accept()) != nullptr; }, 3000));
  int32_t peerHost = 0;
  uint16_t peerPort = 0;
  ASSERT_TRUE(accepted->peerAddress(peerHost, peerPort));
  EXPECT_EQ(peerPort, port);
  const uint8_t hello[5] = {'h', 'e', 'l', 'l', 'o'};
  ASSERT_TRUE(client->writeAll(hello));
  uint8_t buf[8];
  size_t n = 0;
  EXPECT_EQ(nextOutcome(*accepted, buf, n), Outcome::Data);
  EXPECT_EQ(n, 5u);
}

// A host whose queue of connections waiting to be accepted is full drops
// further attempts unanswered: the connect gives up at its deadline with a
// clear error (the system alone would try for about two minutes), and a
// refused one fails at once.
TEST(StreamSocket, AConnectNobodyAnswersEndsAtItsDeadline) {
  platform::net::StreamListener listener;
  listener.listen(Ipv4::loopback(), 0, 0);  // never accepted: the queue fills at once
  std::vector<std::unique_ptr<StreamSocket>> queued;
  std::string error;
  for (int i = 0; i < 16 && error.empty(); ++i) {
    auto s = StreamSocket::bound(Ipv4::loopback(), 0);
    try {
      s->connectTo(Ipv4::loopback(), listener.port(), 0.25);
      queued.push_back(std::move(s));
    } catch (const rt::Throw& t) {
      error = t.value().toString().std();
    }
  }
  EXPECT_EQ(error, "Unable to connect to 127.0.0.1:" + std::to_string(listener.port()) + ": no answer within 0.25 s");

  const uint16_t gone = listener.port();
  listener.close();
  std::string refused;
  try {
    StreamSocket::bound(Ipv4::loopback(), 0)->connectTo(Ipv4::loopback(), gone, 5);
  } catch (const rt::Throw& t) {
    refused = t.value().toString().std();
  }
  EXPECT_EQ(refused.rfind("Unable to connect to 127.0.0.1:" + std::to_string(gone) + ": ", 0), 0u) << refused;
  EXPECT_EQ(refused.find("no answer"), std::string::npos) << refused;
}
