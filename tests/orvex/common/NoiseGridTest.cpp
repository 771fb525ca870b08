// NoiseGrid: the noise over tile positions for one z, bit for bit what
// Noise::noise gives, whatever order the cells come in, with the shipped
// and with a replaced permutation table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "orvex/common/Noise.hpp"
#include "orvex/common/NoiseGrid.hpp"

using orvex::common::Noise;
using orvex::common::NoiseGrid;

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every cell of the box through the grid (rows, then columns, then a
// scattered order, then rows in pieces), each against the noise itself;
// counts the differences.
int differences(double z) {
  int bad = 0;
  auto check = [&](NoiseGrid& g, int32_t x, int32_t y) {
    if (!sameBits(g.at(x, y), Noise::noise(x * 0.1, y * 0.1, z))) ++bad;
  };
  NoiseGrid rows(z), columns(z), scattered(z);
  for (int32_t y = -35; y < 45; ++y)
    for (int32_t x = -61; x < 70; ++x) check(rows, x, y);
  for (int32_t x = -61; x < 70; ++x)
    for (int32_t y = -35; y < 45; ++y) check(columns, x, y);
  uint32_t s = 99;
  for (int i = 0; i < 20000; ++i) {
    s = s * 1664525u + 1013904223u;
    check(scattered, static_cast<int32_t>(s >> 8) % 4001 - 2000, static_cast<int32_t>(s >> 4) % 3001 - 1500);
  }
  // Rows sampled whole by `row`, in pieces of changing lengths (a piece
  // may start or end inside a lattice cell, or repeat the columns kept).
  NoiseGrid pieces(z);
  std::vector<double> out(40);
  for (int32_t y = -35; y < 45; ++y)
    for (int32_t x0 = -61, len = 1; x0 < 70; x0 += len, len = len % 23 + 1) {
      pieces.row(x0, y, len, out.data());
      for (int32_t i = 0; i < len; ++i)
        if (!sameBits(out[static_cast<size_t>(i)], Noise::noise((x0 + i) * 0.1, y * 0.1, z))) ++bad;
    }
  for (const int32_t x0 : {INT32_MIN, -1000003, INT32_MAX - 30}) {
    pieces.row(x0, 3, 30, out.data());
    for (int32_t i = 0; i < 30; ++i)
      if (!sameBits(out[static_cast<size_t>(i)], Noise::noise((x0 + i) * 0.1, 3 * 0.1, z))) ++bad;
  }
  // Far out and at the ends of the coordinates.
  NoiseGrid far(z);
  for (const int32_t v : {INT32_MIN, INT32_MIN + 9, -1000003, 999999, INT32_MAX - 5, INT32_MAX})
    for (const int32_t w : {INT32_MIN, -1, 0, 7, INT32_MAX}) {
      check(far, v, w);
      check(far, w, v);
    }
  return bad;
}

}  // namespace

TEST(NoiseGrid, GivesTheNoiseBitForBit) {
  for (const double z : {0.0, 0.61803398875, 17.25, -3.3, 0.375 * 12345.6789, 12345.6789 * 0.999, -0.0, 1e9 + 0.5})
    EXPECT_EQ(differences(z), 0) << z;
}

TEST(NoiseGrid, FollowsAReplacedTableAfterForget) {
  auto saved = Noise::p_vals;
  NoiseGrid g(4.75);
  const double before = g.at(13, 7);
  std::vector<int32_t> shuffled(512);
  for (int32_t i = 0; i < 512; ++i)
    shuffled[static_cast<size_t>(i)] = saved->items()[static_cast<size_t>((i * 37 + 11) & 255)];
  Noise::p_vals = rt::make<rt::Array<int32_t>>(std::move(shuffled));
  g.forget();
  const double after = g.at(13, 7);
  EXPECT_TRUE(sameBits(after, Noise::noise(13 * 0.1, 7 * 0.1, 4.75)));
  EXPECT_NE(after, before);
  const int bad = differences(2.5);
  // A short table with large entries: lookups stay inside it, as the noise's do.
  Noise::p_vals = rt::makeArray<int32_t>({7, 100000, -5});
  NoiseGrid odd(1.5);
  const bool same = sameBits(odd.at(15, 25), Noise::noise(15 * 0.1, 25 * 0.1, 1.5));
  Noise::p_vals = saved;
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(same);
}

TEST(NoiseGrid, SumsOfAWholeGridAgree) {
  for (double w = 0.37; w < 5; w += 1.0) {
    double byGrid = 0, byCall = 0;
    NoiseGrid grid(w);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) byGrid += grid.at(x, y);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) byCall += Noise::noise(x * 0.1, y * 0.1, w);
    EXPECT_TRUE(sameBits(byGrid, byCall)) << w << " " << byGrid << " " << byCall;
  }
}
