/*
 * Computes the script-facing math functions and serves random numbers from one generator shared by
 * the whole process. Rounding to Int is done in double first and then passed through floatToInt.
 * The generator is built on first use and a mutex guards its engine, so draws and reseeding from
 * several threads take turns; a fixed seed repeats a sequence only when the draws come in the same
 * order.
 */
#include "runtime/Math.hpp"

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <vector>

#include "runtime/ClassBuilder.hpp"

namespace rt {

namespace {

// The program's one generator. Seeded from std::random_device; should the
// device be unavailable, from the clock and an address. Only an explicit
// Math::seed (an unattended run's --seed) makes it repeat a sequence.
class Generator {
 public:
  Generator() : engine_(seed()) {}
  // Seeds 1 and 0x100000000 both fold to 1 in mix; the separate halves (0, 1) and (1, 0) are what
  // keep their sequences apart.
  void reseed(uint64_t value) {
    // Both halves of the value go in, so seeds that differ only in their
    // high bits still give different sequences.
    std::seed_seq seq{mix(value), static_cast<std::seed_seq::result_type>(value >> 32),
                      static_cast<std::seed_seq::result_type>(value)};
    std::lock_guard lock(mutex_);
    engine_.seed(seq);
  }
  uint64_t next() {
    std::lock_guard lock(mutex_);
    return engine_();
  }
  int32_t below(int32_t n) {
    // Both bounds are inclusive, hence n - 1: below(6) gives 0 to 5. Needs n >= 1, which randomInt
    // ensures, since an empty range is undefined for the distribution.
    std::uniform_int_distribution<int32_t> dist(0, n - 1);
    std::lock_guard lock(mutex_);
    return dist(engine_);
  }

 private:
  static std::seed_seq::result_type mix(uint64_t v) { return static_cast<std::seed_seq::result_type>(v ^ (v >> 32)); }
  // The clock and the address go in even when the device works. If it throws part way, the words
  // read so far are dropped and those two alone seed the engine.
  static std::mt19937_64 seed() {
    std::vector<std::seed_seq::result_type> words;
    try {
      std::random_device rd;
      for (int i = 0; i < 8; ++i) words.push_back(rd());
    } catch (...) {
      words.clear();
    }
    auto now = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    words.push_back(mix(now));
    words.push_back(mix(reinterpret_cast<uintptr_t>(&words)));
    std::seed_seq seq(words.begin(), words.end());
    return std::mt19937_64(seq);
  }
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

Generator& generator() {
  static Generator* g = new Generator;  // lives to the end of the process
  return *g;
}

// Whole part after rounding halves up. Computed from floor and the exact
// distance to it, so 0.49999999999999994 stays 0 (adding 0.5 first would
// round it up to 1).
double roundHalfUp(double v) {
  // For -2.5 the floor is -3 and the distance 0.5, so the result is -2; for 2.4 the distance is
  // about 0.4 and the result stays 2. An infinity gives a NaN distance, the comparison fails, and
  // the infinity is returned.
  double f = std::floor(v);
  return v - f >= 0.5 ? f + 1.0 : f;
}

}  // namespace

Dynamic Math::abs(const Dynamic& v) {
  if (v.isInt()) {
    // Negated as unsigned because negating INT32_MIN as a signed value would overflow, which is
    // undefined. -5 is 0xFFFFFFFB, and 0 minus that is 5; 0x80000000 maps to itself.
    uint32_t u = static_cast<uint32_t>(v.rawInt());
    return Dynamic(static_cast<int32_t>(v.rawInt() < 0 ? 0u - u : u));
  }
  if (v.isInt64()) {
    uint64_t u = static_cast<uint64_t>(v.rawInt64());
    return Dynamic::int64(static_cast<int64_t>(v.rawInt64() < 0 ? 0u - u : u));
  }
  return Dynamic(std::fabs(v.toFloat()));
}

Dynamic Math::max(const Dynamic& a, const Dynamic& b) {
  if (a.isInt() && b.isInt()) return Dynamic(a.rawInt() > b.rawInt() ? a.rawInt() : b.rawInt());
  double x = a.toFloat(), y = b.toFloat();
  // Comparisons with NaN are false, so without this check max(NaN, 1) would give 1 while max(1,
  // NaN) gave NaN. min needs the same check.
  if (std::isnan(x) || std::isnan(y)) return Dynamic(std::numeric_limits<double>::quiet_NaN());
  return Dynamic(x > y ? x : y);
}

Dynamic Math::min(const Dynamic& a, const Dynamic& b) {
  if (a.isInt() && b.isInt()) return Dynamic(a.rawInt() < b.rawInt() ? a.rawInt() : b.rawInt());
  double x = a.toFloat(), y = b.toFloat();
  if (std::isnan(x) || std::isnan(y)) return Dynamic(std::numeric_limits<double>::quiet_NaN());
  return Dynamic(x < y ? x : y);
}

// Arguments outside a function's domain do not throw: acos(2) and sqrt(-1) give NaN.
double Math::acos(double v) { return std::acos(v); }
double Math::asin(double v) { return std::asin(v); }
double Math::atan(double v) { return std::atan(v); }
double Math::atan2(double y, double x) { return std::atan2(y, x); }
double Math::cos(double v) { return std::cos(v); }
double Math::sin(double v) { return std::sin(v); }
double Math::tan(double v) { return std::tan(v); }
double Math::exp(double v) { return std::exp(v); }
double Math::log(double v) { return std::log(v); }
double Math::pow(double v, double e) { return std::pow(v, e); }
double Math::sqrt(double v) { return std::sqrt(v); }

// std::floor must come before the conversion, which truncates: -1.5 has to become -2, not -1.
int32_t Math::floor(double v) { return floatToInt(std::floor(v)); }
int32_t Math::ceil(double v) { return floatToInt(std::ceil(v)); }
int32_t Math::round(double v) { return floatToInt(roundHalfUp(v)); }
double Math::ffloor(double v) { return std::floor(v); }
double Math::fceil(double v) { return std::ceil(v); }
double Math::fround(double v) { return std::isfinite(v) ? roundHalfUp(v) : v; }

bool Math::isFinite(double v) { return std::isfinite(v); }
bool Math::isNaN(double v) { return std::isnan(v); }

double Math::random() {
  // The top 53 bits as a fraction: every value in [0, 1) on a 2^-53 grid,
  // never 1 (distributions over doubles may round up to it).
  return static_cast<double>(generator().next() >> 11) * 0x1.0p-53;
}

// For n <= 0 nothing is drawn, so the sequence does not advance.
int32_t Math::randomInt(int32_t n) { return n <= 0 ? 0 : generator().below(n); }

void Math::seed(uint64_t value) { generator().reseed(value); }

RT_REGISTER(Math, "Math", Object)
void Math::__reflect(ClassBuilder<Math>& b) {
  b.staticValue("PI", Dynamic(PI))
      .staticValue("NaN", Dynamic(std::numeric_limits<double>::quiet_NaN()))
      .staticValue("POSITIVE_INFINITY", Dynamic(std::numeric_limits<double>::infinity()))
      .staticValue("NEGATIVE_INFINITY", Dynamic(-std::numeric_limits<double>::infinity()))
      .staticMethod("abs", &Math::abs)
      .staticMethod("max", &Math::max)
      .staticMethod("min", &Math::min)
      .staticMethod("acos", &Math::acos)
      .staticMethod("asin", &Math::asin)
      .staticMethod("atan", &Math::atan)
      .staticMethod("atan2", &Math::atan2)
      .staticMethod("cos", &Math::cos)
      .staticMethod("sin", &Math::sin)
      .staticMethod("tan", &Math::tan)
      .staticMethod("exp", &Math::exp)
      .staticMethod("log", &Math::log)
      .staticMethod("pow", &Math::pow)
      .staticMethod("sqrt", &Math::sqrt)
      .staticMethod("floor", &Math::floor)
      .staticMethod("ceil", &Math::ceil)
      .staticMethod("round", &Math::round)
      .staticMethod("ffloor", &Math::ffloor)
      .staticMethod("fceil", &Math::fceil)
      .staticMethod("fround", &Math::fround)
      .staticMethod("isFinite", &Math::isFinite)
      .staticMethod("isNaN", &Math::isNaN)
      .staticMethod("random", &Math::random);
}

}  // namespace rt
