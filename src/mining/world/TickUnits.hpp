#pragma once
// Whole time units from an area tick's fractional delta: what is below one
// unit is carried in the caller's `partial` to the next tick, so that ticks
// of 0.4 make one unit every two and a half. A delta that is not positive
// (or not a number) gives nothing and carries nothing; a huge one is capped
// at 1e9 units, so the count always fits in 32 bits.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mining::world {

class TickUnits {
 public:
  static int32_t take(double delta, double& partial) {
    if (!(delta > 0)) return 0;
    delta = std::min(delta, 1e9);
    double n = std::floor(delta);
    partial += delta - n;
    if (partial >= 1) {
      partial -= 1;
      n += 1;
    }
    return static_cast<int32_t>(n);
  }
};

}  // namespace mining::world
