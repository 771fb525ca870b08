#pragma once
// The script class "Math": the usual functions of floats, the rounding
// functions that give Int, and the program's one random generator.
//
// Rounding to Int (floor, ceil, round) is defined for every input: the
// rounded value goes through rt::floatToInt, so NaN and the infinities give
// 0 and values beyond the 32-bit range wrap to the low 32 bits of their
// 64-bit truncation (beyond 64 bits: 0). `round` rounds halves up (towards
// positive infinity): round(2.5) = 3, round(-0.5) = 0, round(-2.5) = -2.
//
// abs, max and min keep the kind of their arguments: Int in gives Int out
// (abs of INT32_MIN wraps to INT32_MIN), anything else gives Float. max and
// min give NaN when either argument is NaN.
//
// The random generator is seeded once from the system's entropy source; it
// is shared by Math.random and Std.random and safe to use from any thread.
// `seed` (C++ only; the program's --seed option) restarts it from a fixed
// value, after which the same calls give the same numbers on every run of
// the same build.

#include <cstdint>

#include "runtime/ClassInfo.hpp"

namespace rt {

class Math : public Object {
  Math() = default;  // statics only

 public:
  static constexpr double PI = 3.141592653589793238462643383279502884;

  static Dynamic abs(const Dynamic& v);
  static Dynamic max(const Dynamic& a, const Dynamic& b);
  static Dynamic min(const Dynamic& a, const Dynamic& b);

  static double acos(double v);
  static double asin(double v);
  static double atan(double v);
  static double atan2(double y, double x);
  static double cos(double v);
  static double sin(double v);
  static double tan(double v);
  static double exp(double v);
  static double log(double v);  // natural logarithm
  static double pow(double v, double e);
  static double sqrt(double v);

  static int32_t floor(double v);
  static int32_t ceil(double v);
  static int32_t round(double v);
  static double ffloor(double v);
  static double fceil(double v);
  static double fround(double v);  // halves up, like round; NaN and infinities unchanged

  static bool isFinite(double v);
  static bool isNaN(double v);

  // Uniform Float in [0, 1).
  static double random();
  // Uniform Int in [0, n); 0 when n <= 0.
  static int32_t randomInt(int32_t n);
  // Restarts the generator from `value`: what follows repeats exactly.
  static void seed(uint64_t value);

  RT_CLASS(Math)
};

}  // namespace rt
