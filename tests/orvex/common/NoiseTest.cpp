// Noise: the permutation table, zeros on the lattice, the 256 period (also
// below zero, where floor and truncation differ), a known value, and safety
// when scripts replace the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
