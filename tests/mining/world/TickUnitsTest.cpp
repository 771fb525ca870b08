// Whole units from fractional tick deltas: the fraction is carried, a delta
// that is not positive gives and carries nothing, a huge one is capped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mining/world/TickUnits.hpp"

namespace {

using mining::world::TickUnits;

TEST(TickUnitsTest, FractionsAreCarriedAndBadDeltasGiveNothing) {
  struct Step {
    double delta;
    int32_t units;
  } steps[] = {{0.4, 0}, {0.4, 0}, {0.4, 1}, {0, 0}, {-2, 0}, {std::nan(""), 0}, {0.4, 0}, {1.5, 2}, {3, 3}};
  double partial = 0;
  for (const Step& s : steps) EXPECT_EQ(TickUnits::take(s.delta, partial), s.units) << s.delta;
  EXPECT_NEAR(partial, 0.1, 1e-9);
  EXPECT_EQ(TickUnits::take(std::numeric_limits<double>::infinity(), partial), 1000000000);
  EXPECT_EQ(TickUnits::take(1e300, partial), 1000000000);
}

}  // namespace
