// The network-condition relay on plain loopback sockets: a stand-in host (a
// TCP listener on N, datagrams on N + 1) and a stand-in joiner (its datagram
// socket on its stream's port + 1, as the game's sockets are). Through the
// relay the stream arrives whole and in order, the host sees a joiner whose
// datagrams come from its stream's port + 1, datagrams drop at about the
// loss rate, reordered ones arrive out of order, a stall drops what comes
// during it and holds the stream, and nothing outside 127.0.0.0/8 is
// ever addressed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/LossyRelay.hpp"

namespace {

using testsupport::LossyRelay;
using namespace std::chrono_literals;

sockaddr_in at(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}
int bound(int type, int port) {
  const int fd = ::socket(AF_INET, type, 0);
  // Room for a burst of datagrams while the receiving thread waits for a core on a loaded machine.
  if (fd >= 0 && type == SOCK_DGRAM) {
    const int size = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  sockaddr_in a = at(port);
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}
int portOf(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}
// Waits up to `ms` for fd to be readable.
bool readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}
// The sequence numbers of the datagrams that arrive on fd until none has come
// for `quietMs` (and at most `limit` of them).
std::vector<uint32_t> receiveAll(int fd, int quietMs, size_t limit, sockaddr_in* sender = nullptr) {
  std::vector<uint32_t> got;
  while (got.size() < limit && readable(fd, quietMs)) {
    uint32_t seq = 0;
    sockaddr_in from{};
    socklen_t n = sizeof from;
    if (::recvfrom(fd, &seq, sizeof seq, 0, reinterpret_cast<sockaddr*>(&from), &n) == sizeof seq) got.push_back(seq);
    if (sender) *sender = from;
  }
  return got;
}
int inversions(const std::vector<uint32_t>& seqs) {
  int n = 0;
  for (size_t i = 1; i < seqs.size(); ++i) n += seqs[i] < seqs[i - 1];
  return n;
}

// A stand-in host and joiner linked through a relay.
struct Ends {
  int hostListener = -1, hostDatagrams = -1, hostStream = -1;
  int joinerStream = -1, joinerDatagrams = -1;
  int hostPort = -1;
  ~Ends() {
    for (int fd : {hostListener, hostDatagrams, hostStream, joinerStream, joinerDatagrams})
      if (fd >= 0) ::close(fd);
  }
  // The host's port pair (a bounded search for one whose next port is free).
  bool openHost() {
    for (int attempt = 0; attempt < 50 && hostPort < 0; ++attempt) {
      const int tcp = bound(SOCK_STREAM, 0);
      const int p = tcp >= 0 ? portOf(tcp) : -1;
      const int udp = p > 0 && p < 65535 ? bound(SOCK_DGRAM, p + 1) : -1;
      if (udp >= 0 && ::listen(tcp, 4) == 0) {
        hostListener = tcp, hostDatagrams = udp, hostPort = p;
      } else {
        if (tcp >= 0) ::close(tcp);
        if (udp >= 0) ::close(udp);
      }
    }
    return hostPort > 0;
  }
  // The joiner connects to the relay as a game does: its datagram socket on
  // its stream's local port + 1.
  bool join(int relayPort) {
    for (int attempt = 0; attempt < 50 && joinerStream < 0; ++attempt) {
      const int tcp = bound(SOCK_STREAM, 0);
      const int p = tcp >= 0 ? portOf(tcp) : -1;
      const int udp = p > 0 && p < 65535 ? bound(SOCK_DGRAM, p + 1) : -1;
      if (udp >= 0) {
        sockaddr_in relay = at(relayPort);
        if (::connect(tcp, reinterpret_cast<sockaddr*>(&relay), sizeof relay) != 0) {
          ::close(tcp), ::close(udp);
          return false;
        }
        joinerStream = tcp, joinerDatagrams = udp;
      } else if (tcp >= 0) {
        ::close(tcp);
      }
    }
    if (joinerStream < 0 || !readable(hostListener, 5000)) return false;
    hostStream = ::accept(hostListener, nullptr, nullptr);
    return hostStream >= 0;
  }
  int hostSeesJoinerPort() const {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getpeername(hostStream, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
};

void sendSeqs(int fd, const sockaddr_in& to, uint32_t from, uint32_t count) {
  for (uint32_t seq = from; seq < from + count; ++seq) {
    ::sendto(fd, &seq, sizeof seq, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (seq % 50 == 49) std::this_thread::sleep_for(2ms);  // keeps the receive buffers from overflowing
  }
}

// Sends `count` numbered datagrams from `fd` to `to` while another thread
// receives them on `at`: what arrived, in arrival order.
std::vector<uint32_t> exchange(int fd, const sockaddr_in& to, int at, uint32_t count, sockaddr_in* sender) {
  std::vector<uint32_t> got;
  std::thread receiver([&] { got = receiveAll(at, 500, count, sender); });
  sendSeqs(fd, to, 0, count);
  receiver.join();
  return got;
}

// Writes `text` on one stream and reads it whole from the other.
std::string passStream(int from, int to, const std::string& text) {
  size_t off = 0;
  std::string got;
  for (int i = 0; i < 20000 && got.size() < text.size(); ++i) {
    if (off < text.size()) {
      const ssize_t n = ::send(from, text.data() + off, text.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) off += static_cast<size_t>(n);
    }
    if (readable(to, off < text.size() ? 0 : 100)) {
      char buffer[8192];
      const ssize_t n = ::recv(to, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
  }
  return got;
}

// The relay's counts of one direction once it has sent on or dropped every datagram it received (at most 2 s): its
// thread counts a datagram just after sending it, so the last one can reach its receiver before it is counted.
LossyRelay::Counts settledCounts(const LossyRelay& relay, LossyRelay::Direction direction) {
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  LossyRelay::Counts n = relay.counts(direction);
  while ((n.forwarded + n.dropped < n.datagrams || n.forwardedBytes < n.forwarded * sizeof(uint32_t)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
    n = relay.counts(direction);
  }
  return n;
}

std::string patterned(size_t size, int salt) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + static_cast<size_t>(salt)) % 251);
  return s;
}

struct Case {
  const char* name;
  LossyRelay::Conditions conditions;
  double expectedLoss;  // about this share of each direction dropped
  bool reordered;       // some datagrams arrive out of order
};

TEST(LossyRelayTest, StreamsArriveWholeAndDatagramsMeetTheConditions) {
  constexpr uint32_t kDatagrams = 1000;
  const Case cases[] = {
      {"clean", {}, 0.0, false},
      {"5% loss", {.loss = 0.05}, 0.05, false},
      {"20% loss", {.loss = 0.20}, 0.20, false},
      {"reorder with delay and jitter", {.delayMs = 3, .jitterMs = 0, .reorder = 0.25}, 0.0, true},
      {"loss and reorder", {.loss = 0.05, .reorder = 0.1}, 0.05, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ends ends;
    ASSERT_TRUE(ends.openHost());
    LossyRelay relay(ends.hostPort, c.conditions, 7, 60s);
    ASSERT_TRUE(ends.join(relay.port()));

    // The stream, both ways, whole and in order.
    const std::string up = patterned(300000, 1), down = patterned(200000, 2);
    EXPECT_EQ(passStream(ends.joinerStream, ends.hostStream, up), up);
    EXPECT_EQ(passStream(ends.hostStream, ends.joinerStream, down), down);

    // Up: the joiner's datagrams reach the host from the port after the
    // one its stream comes from, as the host names its joiners.
    sockaddr_in sender{};
    const std::vector<uint32_t> atHost =
        exchange(ends.joinerDatagrams, at(relay.port() + 1), ends.hostDatagrams, kDatagrams, &sender);
    ASSERT_FALSE(atHost.empty());
    EXPECT_EQ(ntohs(sender.sin_port), ends.hostSeesJoinerPort() + 1);
    // Down: the host answers at the joiner stream's port + 1.
    const std::vector<uint32_t> atJoiner =
        exchange(ends.hostDatagrams, at(ends.hostSeesJoinerPort() + 1), ends.joinerDatagrams, kDatagrams, &sender);
    ASSERT_FALSE(atJoiner.empty());
    EXPECT_EQ(ntohs(sender.sin_port), relay.port() + 1) << "the joiner hears its host's datagram port";

    for (const auto& [direction, got] : {std::pair{LossyRelay::kToHost, atHost}, std::pair{LossyRelay::kToJoiner, atJoiner}}) {
      const LossyRelay::Counts n = settledCounts(relay, direction);
      EXPECT_EQ(n.datagrams, kDatagrams);
      EXPECT_EQ(n.forwarded, got.size());
      EXPECT_EQ(n.forwardedBytes, got.size() * sizeof(uint32_t)) << "each datagram one 4-byte number";
      EXPECT_EQ(n.forwarded + n.dropped, kDatagrams);
      const double lost = 1.0 - static_cast<double>(got.size()) / kDatagrams;
      EXPECT_NEAR(lost, c.expectedLoss, c.expectedLoss > 0 ? 0.04 : 0.0);
      if (c.reordered) {
        EXPECT_GT(inversions(got), 0);
        EXPECT_GT(n.reordered, 0u);
      } else {
        EXPECT_EQ(inversions(got), 0);
      }
    }
    EXPECT_EQ(relay.counts(LossyRelay::kToHost).streamBytes, up.size());
    EXPECT_EQ(relay.counts(LossyRelay::kToJoiner).streamBytes, down.size());
    for (const std::string& target : relay.addressed()) EXPECT_EQ(target.rfind("127.", 0), 0u) << target;
  }
}

// A stall from the start: datagrams sent during it are dropped, the stream
// written during it arrives whole after it; datagrams after it pass again.
TEST(LossyRelayTest, AStallDropsDatagramsAndHoldsTheStream) {
  Ends ends;
  ASSERT_TRUE(ends.openHost());
  LossyRelay relay(ends.hostPort, {.stallAtMs = 0, .stallForMs = 800}, 3, 60s);
  ASSERT_TRUE(ends.join(relay.port()));
  sendSeqs(ends.joinerDatagrams, at(relay.port() + 1), 0, 20);
  const std::string up = patterned(5000, 3);
  ASSERT_EQ(::send(ends.joinerStream, up.data(), up.size(), MSG_NOSIGNAL), static_cast<ssize_t>(up.size()));
  EXPECT_TRUE(receiveAll(ends.hostDatagrams, 200, 20).empty());
  std::this_thread::sleep_for(900ms);  // past the stall
  std::string got;
  for (int i = 0; i < 100 && got.size() < up.size() && readable(ends.hostStream, 100); ++i) {
    char buffer[8192];
    const ssize_t n = ::recv(ends.hostStream, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, up);
  sendSeqs(ends.joinerDatagrams, at(relay.port() + 1), 20, 20);
  EXPECT_EQ(receiveAll(ends.hostDatagrams, 500, 20).size(), 20u);
  EXPECT_EQ(relay.counts(LossyRelay::kToHost).dropped, 20u);
}

// Only loopback hosts; the relay ends by itself at its deadline and closes
// its ports.
TEST(LossyRelayTest, RefusesHostsOutsideLoopbackAndStopsAtItsDeadline) {
  for (const char* address : {"10.0.0.1", "192.168.1.2", "8.8.8.8", "not an address"})
    EXPECT_THROW(LossyRelay(5000, {}, 1, 1s, address), std::invalid_argument) << address;
  EXPECT_THROW(LossyRelay(0, {}, 1, 1s), std::invalid_argument);
  Ends ends;
  ASSERT_TRUE(ends.openHost());
  LossyRelay relay(ends.hostPort, {}, 1, 200ms, "127.0.0.1");
  const int port = relay.port();
  std::this_thread::sleep_for(400ms);
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = at(port);
  EXPECT_NE(::connect(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "the listener closed at the deadline";
  ::close(probe);
}

}  // namespace
