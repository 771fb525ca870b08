#pragma once
// The arithmetic the gradient noise (Noise) and its grid sampler (NoiseGrid)
// share, so that both give the same values to the last bit: the floor, the
// fade curve, the blend, the table lookup and the gradients.

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/Dynamic.hpp"

namespace orvex::common::noise_math {

// int(floor(v)): exact integer arithmetic inside the 32-bit range (the
// common case, and cheaper than a library floor), rt::floatToInt of the
// floor outside it.
inline int32_t floorToInt(double v) {
  if (v > -2147483648.0 && v < 2147483647.0) {
    const int32_t t = static_cast<int32_t>(v);
    return v < t ? t - 1 : t;
  }
  return rt::floatToInt(std::floor(v));
}

inline double fade(double t) { return ((t * 6 - 15) * t + 10) * (t * t * t); }

inline double lerp(double t, double a, double b) { return a * (1 - t) + b * t; }

// Table lookup that stays inside the array: the shipped table keeps every
// index below 512, a replaced one may not.
inline int32_t at(const std::vector<int32_t>& p, int32_t i) {
  return static_cast<uint32_t>(i) < p.size() ? p[static_cast<size_t>(i)] : 0;
}

// The gradient of hash h at (x, y, z) is (+-a) + (+-b), a and b two of the
// coordinates, both picked and signed by the low four bits of h. The picks
// and signs come from a table instead of branches (which the hashes make
// unpredictable); a coordinate times +-1 is exact, so the sum is the same.
struct GradientPick {
  uint8_t a, b;      // coordinate numbers: 0 x, 1 y, 2 z
  double sa, sb;     // +1 or -1
};
inline constexpr GradientPick kGradients[16] = {
    {0, 1, 1, 1},  {0, 1, -1, 1},  {0, 1, 1, -1},  {0, 1, -1, -1},  // k < 4: x and y
    {0, 2, 1, 1},  {0, 2, -1, 1},  {0, 2, 1, -1},  {0, 2, -1, -1},  // k < 8: x and z
    {1, 2, 1, 1},  {1, 2, -1, 1},  {1, 2, 1, -1},  {1, 2, -1, -1},  // y and z
    {1, 0, 1, 1},  {1, 2, -1, 1},  {1, 0, 1, -1},  {1, 2, -1, -1},  // 12, 14: y and x
};

inline double grad(int32_t h, double x, double y, double z) {
  const GradientPick& g = kGradients[h & 15];
  const double c[3] = {x, y, z};
  return c[g.a] * g.sa + c[g.b] * g.sb;
}

}  // namespace orvex::common::noise_math
