#include "platform/net/TcpSocket.hpp"

#include <gtest/gtest.h>

#include <netdb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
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

namespace {

// A resolver that holds its answer until the test lets it go, then answers
// with the loopback address: the late answer of a slow name server.
std::mutex lateMutex;
std::condition_variable lateRelease;
bool lateReleased = false;
std::atomic<int> lateAnswered{0};

addrinfo* lateLookup(const std::string&, const std::string& service) {
  {
    std::unique_lock<std::mutex> lock(lateMutex);
    lateRelease.wait(lock, [] { return lateReleased; });
  }
  addrinfo* list = TcpSocket::systemLookup("127.0.0.1", service);
  ++lateAnswered;
  return list;
}

addrinfo* loopbackLookup(const std::string&, const std::string& service) {
  return TcpSocket::systemLookup("127.0.0.1", service);
}

struct LookupSwap {
  explicit LookupSwap(TcpSocket::Lookup l) : saved(std::exchange(TcpSocket::lookup, l)) {}
  ~LookupSwap() { TcpSocket::lookup = saved; }
  TcpSocket::Lookup saved;
};

}  // namespace

// A name that the resolver answers in time connects to what it names.
TEST(TcpSocket, ConnectsToTheAddressANameLooksUpTo) {
  LoopbackServer server([](int, const testnet::ReceivedRequest&, LoopbackServer& s) { s.waitForStop(10); }, 1, 20,
                        false);
  LookupSwap swap(&loopbackLookup);
  auto tcp = TcpSocket::connect("saves.example", server.port(), 5);
  EXPECT_GE(tcp->fd(), 0);
}

// The system's name lookup takes no time limit of its own: a resolver that
// does not answer ends the connect at its time-out, and its late answer is
// freed by the lookup's thread (the leak check sees it).
TEST(TcpSocket, ALookupThatDoesNotAnswerEndsAtTheConnectTimeOut) {
  LookupSwap swap(&lateLookup);
  std::string error;
  try {
    TcpSocket::connect("saves.example", 9, 0.05);
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error, "Connection timed out");
  {
    std::lock_guard<std::mutex> lock(lateMutex);
    lateReleased = true;
  }
  lateRelease.notify_all();
  for (int i = 0; i < 500 && lateAnswered.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(lateAnswered.load(), 1);
  // Give the thread the moment it needs to free the answer and end.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
