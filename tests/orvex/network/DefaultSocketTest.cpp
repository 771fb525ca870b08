// The traffic counters: no byte lost while other threads add and the main
// thread takes, and their reach by name.
#include "orvex/network/DefaultSocket.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

namespace {

using orvex::network::DefaultSocket;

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

}  // namespace
