#pragma once
// A small deterministic generator for content that must come out the same
// from the same seed (world generation, appearance defaults): xorshift128+
// over two 64-bit words, plus the 32-bit multiplicative step `prng` that
// derives the seed words.
//
// prng wraps its product to 32 bits before taking the remainder, so its
// sequence leaves the textbook Park-Miller one as soon as the product
// overflows (prng(1622647863) is negative); saved worlds depend on exactly
// this sequence.

#include <cstdint>

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Random : public rt::Object {
 public:
  explicit Random(int64_t state0 = 0, int64_t state1 = 0) : state0(state0), state1(state1) {}

  int64_t state0;
  int64_t state1;

  // The next 64-bit output; advances the state.
  int64_t xorshift128plus();

  // The next 32-bit seed: seed * 16807 wrapped to 32 bits, then the
  // truncating remainder by 2147483647 (keeps the sign of the product).
  static int32_t prng(int32_t seed);

  // The seeding every caller uses: a = prng(s), b = prng(a), c = prng(b),
  // each zero replaced by one; state0 = s:a, state1 = b:c (high:low halves).
  static rt::Ref<Random> fromSeed(int32_t seed);
  // An output as a fraction in [0, 1): (low * 2^-32 + high) * 2^-32, both
  // halves unsigned (the few outputs that would round up to 1 give the
  // largest double below 1).
  static double toFraction(int64_t v);
  // The next output as a fraction, and as a choice among n entries
  // (int(floor(fraction * n))).
  double nextFraction() { return toFraction(xorshift128plus()); }
  int32_t nextInt(int32_t n);

  RT_CLASS(Random)
};

}  // namespace orvex::common
