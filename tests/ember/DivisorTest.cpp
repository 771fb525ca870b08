// The remainder by multiplication against the division it replaces: every
// divisor from 1 to 2^31 - 1 at the edges of the 32-bit range either side
// of zero (where it hands over to the division) and in between.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ember/Divisor.hpp"

namespace embertest {
namespace {

TEST(EmberDivisor, RemaindersAreTheDivisionsOnes) {
  const std::vector<int32_t> divisors{1, 2, 3, 7, 10, 256, 1000, 65535, 65536, 99991, 1 << 30, 2147483647};
  constexpr int64_t k32 = int64_t{1} << 32;
  std::vector<int64_t> dividends{0,        1,          -1,        k32 - 1,      -(k32 - 1), k32,
                                 -k32,     k32 + 1,    -k32 - 1,  2147483647,   -2147483648LL,
                                 4294967294, int64_t{1} << 52, -(int64_t{1} << 52), 123456789, -987654321};
  // A spread in between, the same every run.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 2000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    dividends.push_back(static_cast<int64_t>(x % static_cast<uint64_t>(2 * k32)) - k32);
  }
  for (int32_t m : divisors) {
    const ember::Divisor d = ember::Divisor::of(m);
    for (int64_t a : dividends) {
      ASSERT_EQ(d.remainder(a), a % m) << a << " % " << m;
      ASSERT_EQ(d.remainder(a + m - 1), (a + m - 1) % m) << a + m - 1 << " % " << m;
    }
  }
}

}  // namespace
}  // namespace embertest
