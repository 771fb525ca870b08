// Socket addresses: the IPv4 value of 127.0.0.1 and comparing.
#include "orvex/network/Address.hpp"

#include <gtest/gtest.h>

using orvex::network::Address;

TEST(Address, LoopbackIsTheRawNetworkOrderValue) {
  // 16777343 is 0x0100007F: the lowest byte, 0x7F, is the first part, 127, and the highest, 0x01,
  // is the last.
  EXPECT_EQ(Address::loopback(), 16777343);
  EXPECT_EQ(Address::ANY, 0);
  EXPECT_EQ((Address{16777343, 16125}).toString(), "127.0.0.1:16125");
}

TEST(Address, ComparingIsZeroExactlyWhenHostAndPortAreEqual) {
  const struct {
    Address a, b;
    int result;
  } cases[] = {
      {{16777343, 16125}, {16777343, 16125}, 0},
      {{16777343, 16125}, {16777343, 16126}, -1},
      {{16777343, 16126}, {16777343, 16125}, 1},
      {{16777343, 16125}, {16777344, 16125}, -1},
      {{-939524086, 5}, {16777343, 5}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.compare(c.b), c.result) << c.a.toString() << " " << c.b.toString();
    EXPECT_EQ(c.a == c.b, c.result == 0);
  }
}
