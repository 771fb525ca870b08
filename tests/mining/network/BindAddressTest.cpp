// Where the game's sockets bind: every interface unless CRAGMERE_BIND_ADDRESS
// names a dotted IPv4 address, 127.0.0.1 for a value that is none; and the
// host's default socket server binding there.
#include "mining/network/BindAddress.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "mining/network/ServerThread.hpp"
#include "orvex/network/ISocketServer.hpp"
#include "orvex/network/SocketServer.hpp"
#include "platform/net/Ipv4.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::network::BindAddress;
using platform::net::Ipv4;

// Sets the variable for one test and puts the value before it back.
class BindAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv(BindAddress::kVariable)) before_ = v;
  }
  void TearDown() override {
    if (before_) {
      setenv(BindAddress::kVariable, before_->c_str(), 1);
    } else {
      unsetenv(BindAddress::kVariable);
    }
  }
  std::optional<std::string> before_;
};

TEST_F(BindAddressTest, OnlyADottedQuadParses) {
  const struct {
    const char* text;
    std::optional<int32_t> host;
  } cases[] = {
      {"127.0.0.1", Ipv4::loopback()},
      {"0.0.0.0", Ipv4::kAny},
      {"127.4.5.200", Ipv4::fromBytes(127, 4, 5, 200)},
      {"localhost", std::nullopt},
      {"127.1", std::nullopt},
      {"127.0.0.256", std::nullopt},
      {" 127.0.0.1", std::nullopt},
      {"::1", std::nullopt},
      {"", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(BindAddress::parse(c.text), c.host) << (c.text ? c.text : "(null)");
}

TEST_F(BindAddressTest, UnsetBindsEveryInterfaceAndAMistypedValueLoopback) {
  unsetenv(BindAddress::kVariable);
  EXPECT_EQ(BindAddress::host(), Ipv4::kAny);
  setenv(BindAddress::kVariable, "", 1);
  EXPECT_EQ(BindAddress::host(), Ipv4::kAny);
  setenv(BindAddress::kVariable, "127.0.0.1", 1);
  EXPECT_EQ(BindAddress::host(), Ipv4::loopback());
  setenv(BindAddress::kVariable, "every-interface", 1);
  EXPECT_EQ(BindAddress::host(), Ipv4::loopback());
}

// The host's own socket server, bound to 127.0.0.1, takes no connection
// through 127.0.0.2 (another address of the loopback range, which a server
// on every interface would answer) and leaves the datagram port free there.
TEST_F(BindAddressTest, TheHostsSocketServerListensOnTheNamedAddressAlone) {
  setenv(BindAddress::kVariable, "127.0.0.1", 1);
  std::unique_ptr<orvex::network::ISocketServer> server;
  for (int attempt = 0; attempt < 50 && !server; ++attempt) {
    server = mining::network::ServerThread::makeSocketServer();
    try {
      server->start(0);
    } catch (const rt::Throw&) {
      server.reset();
    }
  }
  ASSERT_TRUE(server) << "no free pair of loopback ports";
  auto* sockets = dynamic_cast<orvex::network::SocketServer*>(server.get());
  ASSERT_NE(sockets, nullptr);
  const int port = sockets->port();
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  auto connects = [&a](uint32_t host) {
    a.sin_addr.s_addr = htonl(host);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
  };
  EXPECT_TRUE(connects(INADDR_LOOPBACK));
  EXPECT_FALSE(connects(INADDR_LOOPBACK + 1));
  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
  a.sin_port = htons(static_cast<uint16_t>(port + 1));
  EXPECT_EQ(::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "errno " << errno;
  ::close(udp);
  server->close();
}

}  // namespace
