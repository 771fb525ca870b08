// The transport's datagram socket: one datagram per receive with its sender,
// never waiting, and never a datagram cut short.
#include "platform/net/DatagramSocket.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/SocketPair.hpp"
#include "runtime/Throw.hpp"

using platform::net::DatagramSocket;
using platform::net::Ipv4;
using Outcome = platform::net::SocketIo::Outcome;

namespace {

struct Received {
  Outcome outcome = Outcome::WouldBlock;
  std::string bytes;
  int32_t host = 0;
  uint16_t port = 0;
};

Received receive(DatagramSocket& s, size_t room = 64) {
  Received r;
  std::vector<uint8_t> buf(room);
  size_t n = 0;
  testnet::waitUntil([&] { return (r.outcome = s.receive(buf, n, r.host, r.port)) != Outcome::WouldBlock; }, 2000);
  r.bytes.assign(reinterpret_cast<char*>(buf.data()), n);
  return r;
}

std::span<const uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

}  // namespace

TEST(DatagramSocket, OneDatagramPerReceiveWithItsSender) {
  DatagramSocket a, b;
  a.bind(Ipv4::loopback(), 0);
  b.bind(Ipv4::loopback(), 0);
  ASSERT_NE(a.port(), 0);
  uint8_t buf[8];
  size_t n = 0;
  int32_t host = 0;
  uint16_t port = 0;
  EXPECT_EQ(b.receive(buf, n, host, port), Outcome::WouldBlock);
  ASSERT_TRUE(a.sendTo(Ipv4::loopback(), b.port(), bytes("one")));
  ASSERT_TRUE(a.sendTo(Ipv4::loopback(), b.port(), bytes("two!")));
  Received first = receive(b);
  EXPECT_EQ(first.outcome, Outcome::Data);
  EXPECT_EQ(first.bytes, "one");
  EXPECT_EQ(first.host, 16777343);
  EXPECT_EQ(first.port, a.port());
  EXPECT_EQ(receive(b).bytes, "two!");
  ASSERT_TRUE(b.sendTo(Ipv4::loopback(), a.port(), bytes("back")));
  EXPECT_EQ(receive(a).bytes, "back");
}

// A datagram that does not fit is dropped whole rather than handed out cut
// short, and the next one is still read; one that fills the buffer exactly
// is whole.
TEST(DatagramSocket, ADatagramLargerThanTheBufferIsDroppedNotCut) {
  DatagramSocket a, b;
  a.bind(Ipv4::loopback(), 0);
  b.bind(Ipv4::loopback(), 0);
  ASSERT_TRUE(a.sendTo(Ipv4::loopback(), b.port(), bytes(std::string(9, 'x'))));
  ASSERT_TRUE(a.sendTo(Ipv4::loopback(), b.port(), bytes(std::string(8, 'y'))));
  Received big = receive(b, 8);
  EXPECT_EQ(big.outcome, Outcome::Oversized);
  EXPECT_EQ(big.bytes, "");
  EXPECT_EQ(big.port, a.port());
  Received exact = receive(b, 8);
  EXPECT_EQ(exact.outcome, Outcome::Data);
  EXPECT_EQ(exact.bytes, std::string(8, 'y'));
}

TEST(DatagramSocket, BindFailuresAndClosedSocketsAreClear) {
  DatagramSocket a, b;
  a.bind(Ipv4::loopback(), 0);
  std::string error;
  try {
    b.bind(Ipv4::loopback(), a.port());
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error.rfind("Unable to bind datagram port " + std::to_string(a.port()) + " on 127.0.0.1: ", 0), 0u)
      << error;
  a.close();
  a.close();
  EXPECT_FALSE(a.sendTo(Ipv4::loopback(), 9, bytes("x")));
  uint8_t buf[4];
  size_t n = 0;
  int32_t host = 0;
  uint16_t port = 0;
  EXPECT_EQ(a.receive(buf, n, host, port), Outcome::Error);
  EXPECT_EQ(a.port(), 0);
}

// A burst larger than one system call's batch, from two senders and sent in
// batches itself: every datagram arrives once, in each sender's order, with
// its sender, whatever the receiving buffer's size.
TEST(DatagramSocket, BurstsGoAndComeInBatchesOneDatagramAtATime) {
  DatagramSocket a, c, b;
  a.bind(Ipv4::loopback(), 0);
  c.bind(Ipv4::loopback(), 0);
  b.bind(Ipv4::loopback(), 0);
  const size_t count = DatagramSocket::kBatch + DatagramSocket::kReceiveBatch + 3;
  std::vector<std::string> texts;
  for (size_t i = 0; i < count; ++i) texts.push_back("d" + std::to_string(i));
  std::vector<std::span<const uint8_t>> batch;
  for (const std::string& t : texts) batch.push_back(bytes(t));
  ASSERT_EQ(a.sendBatchTo(Ipv4::loopback(), b.port(), batch), count);
  ASSERT_TRUE(c.sendTo(Ipv4::loopback(), b.port(), bytes("from c")));
  std::vector<std::string> fromA;
  int fromC = 0;
  for (size_t i = 0; i < count + 1; ++i) {
    // Buffers of both kinds take turns: one a slot holds, one larger.
    Received r = receive(b, i % 2 == 0 ? 64 : DatagramSocket::kSlot + 100);
    ASSERT_EQ(r.outcome, Outcome::Data) << i;
    if (r.port == a.port()) {
      fromA.push_back(r.bytes);
    } else {
      EXPECT_EQ(r.port, c.port());
      EXPECT_EQ(r.bytes, "from c");
      ++fromC;
    }
  }
  EXPECT_EQ(fromA, texts);
  EXPECT_EQ(fromC, 1);
  uint8_t buf[8];
  size_t n = 0;
  int32_t host = 0;
  uint16_t port = 0;
  EXPECT_EQ(b.receive(buf, n, host, port), Outcome::WouldBlock);
  b.close();
  EXPECT_EQ(b.receive(buf, n, host, port), Outcome::Error);
  EXPECT_EQ(b.sendBatchTo(Ipv4::loopback(), a.port(), batch), 0u);
}

// A datagram longer than a batch slot is still whole in a buffer that holds
// it, and Oversized (dropped) in one that does not, as any other.
TEST(DatagramSocket, ADatagramLongerThanASlotIsWholeOrDropped) {
  DatagramSocket a, b;
  a.bind(Ipv4::loopback(), 0);
  b.bind(Ipv4::loopback(), 0);
  const std::string big(DatagramSocket::kSlot + 10, 'z');
  ASSERT_TRUE(a.sendTo(Ipv4::loopback(), b.port(), bytes(big)));
  ASSERT_TRUE(a.sendTo(Ipv4::loopback(), b.port(), bytes(big)));
  ASSERT_TRUE(a.sendTo(Ipv4::loopback(), b.port(), bytes(std::string(DatagramSocket::kSlot, 'w'))));
  Received whole = receive(b, DatagramSocket::kSlot + 10);
  EXPECT_EQ(whole.outcome, Outcome::Data);
  EXPECT_EQ(whole.bytes, big);
  Received dropped = receive(b, 64);
  EXPECT_EQ(dropped.outcome, Outcome::Oversized);
  Received exact = receive(b, DatagramSocket::kSlot);
  EXPECT_EQ(exact.outcome, Outcome::Data);
  EXPECT_EQ(exact.bytes.size(), DatagramSocket::kSlot);
}
