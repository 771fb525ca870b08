// The transport's listener: accepting without waiting, and listening again on
// a port whose old connections linger.
#include "platform/net/StreamListener.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/SocketPair.hpp"
#include "runtime/Throw.hpp"

using platform::net::Ipv4;
using platform::net::StreamListener;
using platform::net::StreamSocket;
using testnet::StreamPair;

TEST(StreamListener, AcceptsWithoutWaitingAndHandsOutNonBlockingStreams) {
  StreamListener l;
  l.listen(Ipv4::loopback(), 0, 4);
  EXPECT_NE(l.port(), 0);
  EXPECT_EQ(l.accept(), nullptr);  // none waiting
  auto client = StreamSocket::connect(Ipv4::loopback(), l.port());
  std::unique_ptr<StreamSocket> accepted;
  ASSERT_TRUE(testnet::waitUntil([&] { return (accepted = l.accept()) != nullptr; }));
  uint8_t buf[8];
  size_t n = 0;
  EXPECT_EQ(accepted->read(buf, n), platform::net::SocketIo::Outcome::WouldBlock);
  l.close();
  EXPECT_EQ(l.accept(), nullptr);
  EXPECT_EQ(l.port(), 0);
}

// The host's end closing first leaves its side of the connection waiting out
// its time on the port; a restarted host still listens there.
TEST(StreamListener, ListensAgainOnAPortWhoseOldConnectionLingers) {
  StreamPair p;
  ASSERT_TRUE(p.accepted);
  const uint16_t port = p.listener->port();
  p.accepted->close();
  uint8_t buf[4];
  size_t n = 0;
  testnet::waitUntil([&] { return p.client->read(buf, n) == platform::net::SocketIo::Outcome::End; });
  p.client->close();
  p.listener->close();
  StreamListener again;
  EXPECT_NO_THROW(again.listen(Ipv4::loopback(), port, 4));
  EXPECT_EQ(again.port(), port);
}

TEST(StreamListener, APortInUseIsAClearError) {
  StreamListener first;
  first.listen(Ipv4::loopback(), 0, 4);
  StreamListener second;
  std::string error;
  try {
    second.listen(Ipv4::loopback(), first.port(), 4);
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error.rfind("Unable to listen on 127.0.0.1:" + std::to_string(first.port()) + ": ", 0), 0u) << error;
}
