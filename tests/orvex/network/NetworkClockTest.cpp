#include "orvex/network/NetworkClock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using orvex::network::NetworkClock;

TEST(NetworkClockTest, ReadsTheWallClockInWholeMilliseconds) {
  const double t = NetworkClock::now();
  EXPECT_GT(t, 1.6e9);  // seconds since 1970, not milliseconds or a monotonic origin
  EXPECT_EQ(std::round(t * 1000.0), t * 1000.0);
  EXPECT_NEAR(t, NetworkClock::wall(), 1.0);
}

TEST(NetworkClockTest, ASteppedClockMovesOnlyWhenToldAndIsSharedAcrossThreads) {
  {
    NetworkClock::Stepped clock;
    EXPECT_EQ(NetworkClock::now(), 1000.0);
    clock.advance(0.5);
    EXPECT_EQ(NetworkClock::now(), 1000.5);
    clock.set(20.0004);
    EXPECT_EQ(NetworkClock::now(), 20.0);  // still whole milliseconds
    double seen = 0;
    std::thread([&] { seen = NetworkClock::now(); }).join();
    EXPECT_EQ(seen, 20.0);
  }
  EXPECT_GT(NetworkClock::now(), 1.6e9);  // the wall clock is back
}

}  // namespace
