#include "platform/net/TcpSocket.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/net/LoopbackServer.hpp"
#include "runtime/Throw.hpp"

using platform::net::TcpSocket;
using testnet::LoopbackServer;

// Past the deadline a read fails even with data waiting, so a peer that
// never pauses (as under TLS, whose layer reads on through records it skips)
// cannot hold a connection past it.
TEST(TcpSocket, ReadsPastTheDeadlineFailWithDataWaiting) {
  LoopbackServer server(
      [](int fd, const testnet::ReceivedRequest&, LoopbackServer& s) {
        LoopbackServer::sendAll(fd, std::string(4096, 'd'));
        s.waitForStop(10);
      },
      1, 20, false);
  auto tcp = TcpSocket::connect("127.0.0.1", server.port(), 5);
  tcp->setTimeout(5);
  uint8_t buf[16];
  ASSERT_EQ(tcp->read(buf, 1), 1u);  // data is there
  tcp->setDeadline(std::chrono::steady_clock::now() - std::chrono::seconds(1));
  size_t done = 0;
  EXPECT_EQ(tcp->readSome(buf, sizeof buf, done), TcpSocket::Io::Timeout);
  EXPECT_EQ(done, 0u);
  std::string error;
  try {
    tcp->read(buf, sizeof buf);
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error, "Request timed out");
}
