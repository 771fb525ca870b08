#pragma once
// Three-dimensional gradient noise over the 256-entry permutation of Ken
// Perlin's improved noise, written twice so that lattice lookups never wrap.
// The world generator samples it at (x * 0.1, y * 0.1, w) for tile positions.
// The result lies in about [-1, 1] and is 0 at every integer lattice point;
// it repeats with period 256 along each axis.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Noise : public rt::Object {
  Noise() = default;  // statics only

 public:
  // The permutation table, 512 entries (entries 256..511 repeat 0..255).
  // Scripts may replace it; lookups stay inside the array whatever it holds
  // (a read beyond its end counts as 0).
  static rt::Ref<rt::Array<int32_t>> p_vals;

  static double noise(double x, double y, double z);

  RT_CLASS(Noise)
};

}  // namespace orvex::common
