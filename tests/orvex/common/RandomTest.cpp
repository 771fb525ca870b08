// common.Random: the 32-bit wrapping prng step, the xorshift128+ sequence,
// the seeding and fraction rules every caller uses, and access by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "orvex/common/Random.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using orvex::common::Random;
using rt::Dynamic;

namespace {

// prng from its definition: the product wrapped to 32 bits, then the
// remainder of truncating division (sign of the dividend), computed through
// 64-bit products and fmod rather than the generator's own arithmetic.
int32_t referencePrng(int32_t seed) {
  const int64_t wide = static_cast<int64_t>(seed) * 16807;
  const int64_t low = wide & 0xFFFFFFFFLL;
  const int64_t wrapped = low >= 0x80000000LL ? low - 0x100000000LL : low;
  return static_cast<int32_t>(std::fmod(static_cast<double>(wrapped), 2147483647.0));
}

// xorshift128+ from its definition, over a plain pair of words.
struct ReferenceXorshift {
  uint64_t s[2];
  uint64_t next() {
    uint64_t x = s[0];
    const uint64_t y = s[1];
    s[0] = y;
    x ^= x << 23;
    s[1] = x ^ y ^ (x >> 17) ^ (y >> 26);
    return s[1] + y;
  }
};

Dynamic randomClass() { return Dynamic(rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Random")->value()); }

}  // namespace

TEST(Random, PrngWrapsTo32BitsBeforeTheRemainder) {
  // 1 -> 16807 -> ... ; the third value differs from the textbook 64-bit step,
  // the fourth is negative.
  const std::vector<int32_t> expected = {16807, 282475249, 1622647863, -1199696159, 1578110407};
  int32_t s = 1;
  for (int32_t want : expected) {
    const int32_t textbook = static_cast<int32_t>(static_cast<int64_t>(s) * 16807 % 2147483647);
    s = Random::prng(s);
    EXPECT_EQ(s, want);
    if (want == 1622647863) {
      EXPECT_EQ(textbook, 1622650073);
    }
  }
  EXPECT_EQ(Random::prng(0), 0);
  EXPECT_EQ(Random::prng(-1), -16807);

  for (int32_t seed : {1, -1, 2, 127773, 2147483647, INT32_MIN, -2147483647, 1234567890, -987654321})
    EXPECT_EQ(Random::prng(seed), referencePrng(seed)) << seed;
  int32_t chain = 42;
  for (int i = 0; i < 10000; ++i) {
    const int32_t next = Random::prng(chain);
    ASSERT_EQ(next, referencePrng(chain)) << "step " << i;
    chain = next;
  }
}

TEST(Random, XorshiftFromAKnownState) {
  auto r = rt::make<Random>(1, 2);
  EXPECT_EQ(r->xorshift128plus(), 0x800045);
  EXPECT_EQ(r->state0, 2);
  EXPECT_EQ(r->state1, 0x800043);
  EXPECT_EQ(r->xorshift128plus(), 0x2000104);

  // Long run against the reference, from a state with the high bits in use.
  auto g = rt::make<Random>(static_cast<int64_t>(0x9E3779B97F4A7C15ULL), static_cast<int64_t>(0xD1B54A32D192ED03ULL));
  ReferenceXorshift ref{{0x9E3779B97F4A7C15ULL, 0xD1B54A32D192ED03ULL}};
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(static_cast<uint64_t>(g->xorshift128plus()), ref.next()) << "step " << i;

  auto zero = rt::make<Random>(0, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zero->xorshift128plus(), 0);
}

TEST(Random, SeedingAndFractions) {
  auto r = Random::fromSeed(1);
  EXPECT_EQ(static_cast<uint64_t>(r->state0), 0x1000041A7ULL);
  EXPECT_EQ(static_cast<uint64_t>(r->state1), 0x10D63AF160B7A437ULL);
  const uint64_t outputs[] = {0x212C7585E761543FULL, 0x8886AA155F2ABC8DULL, 0x9A559C59B9962A74ULL};
  const double fractions[] = {0.1296, 0.5333, 0.6029};
  for (int i = 0; i < 3; ++i) {
    const int64_t v = r->xorshift128plus();
    EXPECT_EQ(static_cast<uint64_t>(v), outputs[i]);
    const double f = Random::toFraction(v);
    EXPECT_NEAR(f, fractions[i], 5e-5);
    // (low * 2^-32 + high) * 2^-32 with both halves unsigned.
    EXPECT_DOUBLE_EQ(f, (std::ldexp(static_cast<double>(outputs[i] & 0xFFFFFFFFu), -32) +
                         static_cast<double>(outputs[i] >> 32)) / 4294967296.0);
  }
  EXPECT_EQ(Random::toFraction(0), 0.0);
  // All ones would round up to exactly 1; it is held just below, so a
  // choice never lands one past the last entry.
  EXPECT_EQ(Random::toFraction(-1), std::nextafter(1.0, 0.0));
  EXPECT_EQ(Random::toFraction(static_cast<int64_t>(0xFFFFFFFF00000000ULL)), std::ldexp(4294967295.0, -32));

  // Seed 0 gives zero words everywhere; each is replaced by 1.
  auto z = Random::fromSeed(0);
  EXPECT_EQ(static_cast<uint64_t>(z->state0), 0x100000001ULL);
  EXPECT_EQ(static_cast<uint64_t>(z->state1), 0x100000001ULL);

  // A negative step keeps its unsigned 32-bit pattern in the low half.
  auto n = Random::fromSeed(282475249);  // a = 1622647863, b = -1199696159, c = 1578110407
  EXPECT_EQ(static_cast<uint64_t>(n->state1), (0xB87E16E1ULL << 32) | 1578110407ULL);

  auto pick = Random::fromSeed(7);
  for (int i = 0; i < 200; ++i) {
    const int32_t k = pick->nextInt(5);
    EXPECT_GE(k, 0);
    EXPECT_LT(k, 5);
  }
}

TEST(Random, ReachableByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Random");
  ASSERT_NE(ci, nullptr);
  Dynamic args[] = {Dynamic(1), Dynamic(2)};
  Dynamic r = Dynamic(ci->create(rt::Args(args, 2)));
  Dynamic s0 = rt::Reflect::field(r, "state0");
  ASSERT_TRUE(s0.isInt64());
  EXPECT_EQ(s0.rawInt64(), 1);

  // The method read by name is a function value that advances the state.
  Dynamic next = rt::Reflect::field(r, "xorshift128plus");
  ASSERT_TRUE(next.isFunction());
  Dynamic out = rt::callFunction(next, rt::Args());
  ASSERT_TRUE(out.isInt64());
  EXPECT_EQ(out.rawInt64(), 0x800045);
  EXPECT_EQ(rt::Reflect::field(r, "state1").rawInt64(), 0x800043);

  rt::Reflect::setField(r, "state0", Dynamic::int64(1));
  rt::Reflect::setField(r, "state1", Dynamic::int64(2));
  EXPECT_EQ(rt::Reflect::callField(r, "xorshift128plus", {}).rawInt64(), 0x800045);

  EXPECT_EQ(rt::Reflect::callField(randomClass(), "prng", {Dynamic(1622647863)}).toInt(), -1199696159);
}
