// Noise: the permutation table, zeros on the lattice, the 256 period (also
// below zero, where floor and truncation differ), a known value, and safety
// when scripts replace the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "orvex/common/Noise.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using orvex::common::Noise;
using rt::Dynamic;

namespace {
Dynamic noiseClass() { return Dynamic(rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Noise")->value()); }
}  // namespace

TEST(Noise, PermutationTableWrittenTwice) {
  const std::vector<int32_t>& p = Noise::p_vals->items();
  ASSERT_EQ(p.size(), 512u);
  const std::vector<int32_t> head = {151, 160, 137, 91, 90, 15, 131, 13, 201, 95};
  const std::vector<int32_t> tail = {215, 61, 156, 180};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), p.begin()));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), p.begin() + 252));
  EXPECT_TRUE(std::equal(p.begin(), p.begin() + 256, p.begin() + 256));
  std::vector<int32_t> sorted(p.begin(), p.begin() + 256);
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
}

TEST(Noise, ZeroOnTheLattice) {
  EXPECT_EQ(Noise::noise(0, 0, 0), 0.0);
  EXPECT_EQ(Noise::noise(3, -7, 12), 0.0);
  for (int x = -300; x <= 300; x += 37)
    for (int y = -20; y <= 20; y += 7) EXPECT_EQ(Noise::noise(x, y, x - y), 0.0) << x << "," << y;
}

TEST(Noise, KnownValueAndRange) {
  // The value the reference implementation gives at this point.
  EXPECT_NEAR(Noise::noise(3.14, 42, 7), 0.13691995878400012, 1e-15);
  double lo = 0, hi = 0;
  for (int i = 0; i < 4000; ++i) {
    const double v = Noise::noise(i * 0.173, i * 0.071 - 50, i * 0.029);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, -1.0);
  EXPECT_LE(hi, 1.0);
  EXPECT_LT(lo, -0.3);  // not flat
  EXPECT_GT(hi, 0.3);
}

TEST(Noise, Period256OnEveryAxisAlsoBelowZero) {
  // Binary fractions, so that a shift by 256 keeps the fractional part exact.
  const double pts[][3] = {{0.5, 0.25, 0.75}, {10.375, 4.625, 0.125}, {0.0625, 0.8125, 0.3125}};
  for (const auto& q : pts) {
    const double v = Noise::noise(q[0], q[1], q[2]);
    EXPECT_EQ(Noise::noise(q[0] + 256, q[1], q[2]), v);
    EXPECT_EQ(Noise::noise(q[0], q[1] + 256, q[2]), v);
    EXPECT_EQ(Noise::noise(q[0], q[1], q[2] + 256), v);
    EXPECT_EQ(Noise::noise(q[0] - 256, q[1], q[2] - 512), v);  // negative coordinates floor
  }
}

TEST(Noise, ReachableByNameAndSafeWithAReplacedTable) {
  Dynamic cls = noiseClass();
  Dynamic v = rt::Reflect::callField(cls, "noise", {Dynamic(3.14), Dynamic(42), Dynamic(7)});
  EXPECT_EQ(v.toFloat(), Noise::noise(3.14, 42, 7));
  Dynamic table = rt::Reflect::field(cls, "p_vals");
  ASSERT_TRUE(table.isArray());
  EXPECT_EQ(table.object(), Noise::p_vals.get());

  auto saved = Noise::p_vals;
  // A short table with large entries: lookups stay inside the array.
  rt::Reflect::setField(cls, "p_vals", Dynamic(rt::makeArray<int32_t>({7, 100000, -5})));
  EXPECT_EQ(Noise::p_vals->length(), 3);
  const double odd = Noise::noise(1.5, 2.5, 3.5);
  EXPECT_TRUE(std::isfinite(odd));
  Noise::p_vals = saved;
  EXPECT_NEAR(Noise::noise(3.14, 42, 7), 0.13691995878400012, 1e-15);
}

namespace {

// FNV-1a over the bit patterns of the values, so that a sum of many samples
// still notices a change in the last bit of one of them.
struct BitHash {
  uint64_t h = 1469598103934665603ull;
  void add(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) {
      h ^= (bits >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
};

// The noise over the generator's tile grid (x * 0.1, y * 0.1, w) for a few
// w, with negative tiles, plus a coarse grid of other points.
uint64_t gridHash() {
  BitHash hash;
  for (const double w : {0.0, 0.61803398875, 17.25, -3.3})
    for (int32_t y = -40; y < 160; ++y)
      for (int32_t x = -60; x < 140; ++x) hash.add(Noise::noise(x * 0.1, y * 0.1, w));
  for (int32_t i = 0; i < 5000; ++i) hash.add(Noise::noise(i * 1.37 - 3000, i * -0.77 + 41, i * 0.013));
  return hash.h;
}

}  // namespace

// The values as they were recorded before the noise was made cheaper, to the
// last bit: single points (far out, below zero, on cell edges, tiny), the
// tile grids, and the same with a shuffled table.
TEST(Noise, GivesTheRecordedValuesBitForBit) {
  struct Point {
    double x, y, z, expected;
  };
  const Point points[] = {
      {0.5, 0.25, 0.75, -0x1.a3b74p-2},
      {3.14, 42, 7, 0x1.18697dc92cf35p-3},
      {-0.1, -0.1, 0, -0x1.d4ef540bf4f04p-4},
      {-12.3, 4.5, 0.61803398875, -0x1.b47b17f4d0e26p-2},
      {102.3, 51.2, 0, -0x1.5bff567627088p-4},
      {0.1, 0.1, 0.1, 0x1.7d41d41f9eb9fp-3},
      {1.6, 1.5, 17.25, 0x1.54049ecb31c28p-4},
      {-25.6, -0.1, -3.3, 0x1.2e46f379361dp-1},
      {255.9, 511.9, 1023.9, -0x1.b561b0d350afp-3},
      {-1000.05, 2000.7, 0.3, 0x1.ac8c7870081bp-3},
      {6.5, -0.0, 0.999999, 0x1.0c6f7a0b8001p-21},
      {1e-300, -1e-300, 0.5, 0x1p-1},
      {15.99999999, 16.00000001, -0.5, -0x1.ffffffffffff5p-2},
      {0.3, 0.7, -255.2, -0x1.3791ca670daadp-2},
      {-0.5, -0.5, -0.5, -0x1.cp-1},
      {12.7, 3.1, 4.4, 0x1.82062b2e969cp-4},
      {99.9, 0.0, 41.0, -0x1.961804d9837bdp-4}
  };
  for (const Point& p : points)
    EXPECT_EQ(Noise::noise(p.x, p.y, p.z), p.expected) << std::hexfloat << p.x << ", " << p.y << ", " << p.z;
  EXPECT_EQ(gridHash(), 5384481220463919565ull);

  // Another permutation (as a script may install): every entry moved.
  auto saved = Noise::p_vals;
  std::vector<int32_t> shuffled(512);
  for (int32_t i = 0; i < 512; ++i)
    shuffled[static_cast<size_t>(i)] = saved->items()[static_cast<size_t>((i * 37 + 11) & 255)];
  Noise::p_vals = rt::make<rt::Array<int32_t>>(std::move(shuffled));
  const uint64_t other = gridHash();
  Noise::p_vals = saved;
  EXPECT_EQ(other, 16467685472396851129ull);
}

