/*
 * Advances a two-word state, derives that state from a 32-bit seed, and scales outputs to
 * fractions or indexes. Each draw changes the state, so results depend on the number and order of
 * earlier draws.
 */
#include "orvex/common/Random.hpp"

#include <cmath>

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

// Works unsigned so that shifts fill with zeros and sums wrap. The old state1 moves to state0, and
// the result is the sum of the two new words. A state of two zeros would yield 0 forever.
int64_t Random::xorshift128plus() {
  uint64_t s1 = static_cast<uint64_t>(state0);
  const uint64_t s0 = static_cast<uint64_t>(state1);
  state0 = static_cast<int64_t>(s0);
  s1 ^= s1 << 23;
  const uint64_t next = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  state1 = static_cast<int64_t>(next);
  return static_cast<int64_t>(next + s0);
}

int32_t Random::prng(int32_t seed) {
  const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(seed) * 16807u);
  return p % 2147483647;
}

rt::Ref<Random> Random::fromSeed(int32_t seed) {
  int32_t s = seed;
  int32_t a = prng(s);
  int32_t b = prng(a);
  int32_t c = prng(b);
  auto nonZero = [](int32_t v) { return v == 0 ? 1 : v; };
  auto join = [](int32_t high, int32_t low) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint64_t>(static_cast<uint32_t>(low)));
  };
  // Zeros are replaced after the chain is derived: seed 0 gives four ones, while seed 1 gives 1,
  // 16807, 282475249, 1622647863.
  s = nonZero(s);
  a = nonZero(a);
  b = nonZero(b);
  c = nonZero(c);
  return rt::make<Random>(join(s, a), join(b, c));
}

double Random::toFraction(int64_t v) {
  const uint64_t u = static_cast<uint64_t>(v);
  const double low = static_cast<double>(static_cast<uint32_t>(u));
  const double high = static_cast<double>(static_cast<uint32_t>(u >> 32));
  const double f = (low * 0x1.0p-32 + high) * 0x1.0p-32;
  // Outputs with all high bits set can round up to exactly 1; those alone are
  // held at the largest double below 1, every other value is the plain formula.
  return f < 1.0 ? f : 0x1.fffffffffffffp-1;
}

// A fraction of 0.75 with n = 6 gives 4. An n of 0 gives 0 and still advances the state.
int32_t Random::nextInt(int32_t n) { return rt::floatToInt(std::floor(nextFraction() * n)); }

RT_REGISTER(Random, "com.tamsinvoll.orvex.common.Random", rt::Object)
void Random::__reflect(rt::ClassBuilder<Random>& b) {
  b.ctor<int64_t, int64_t>()
      .field("state0", &Random::state0)
      .field("state1", &Random::state1)
      .method("xorshift128plus", &Random::xorshift128plus)
      .staticMethod("prng", &Random::prng);
}

}  // namespace orvex::common
