#pragma once
// Static helpers used throughout the game: 32-bit integer and bit arithmetic,
// clamps and interpolation, packed colour channels and HSV conversion,
// repeatable hash noise, normal deviates, tile-cell keys, weighted sampling
// over cumulative distributions, array helpers, the short number formats of
// the interface, and the two trace operations that log a value with a call
// stack.
//
// Conventions: integers are 32-bit and wrap; int(floor(x)) goes through
// rt::floatToInt (low 32 bits of the 64-bit truncation, 0 for NaN); round(x)
// is int(floor(x + 0.5)), halves up also below zero. Colours are 0xAARRGGBB.
//
// Scripts reach every operation by name (class value "Utils"), and the
// variables nextGaussian and MultiplyDeBruijnBitPosition; the channel and
// hash constants are C++ only.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Utils : public rt::Object {
  Utils() = default;  // statics only

 public:
  // --- constants -------------------------------------------------------------
  static constexpr int32_t RED = 16;
  static constexpr int32_t GREEN = 8;
  static constexpr int32_t BLUE = 0;
  static constexpr int32_t ALPHA = 24;
  static constexpr double RAND_X = 9106.966345;
  static constexpr double RAND_Y = 3742.931314;
  static constexpr double RAND_Z = 8046.780733;
  static constexpr double RAND_W = 2574.684771;
  static constexpr double RAND_SCALAR = 49824.21294;
  static constexpr int32_t WIDTH = 0x8000;
  static constexpr int32_t OFF = 0x4000;

  // Bit positions for the de Bruijn multiplier 0x077CB531 (read by
  // numberOfTrailingZeros; scripts may replace it).
  static rt::Ref<rt::Array<int32_t>> MultiplyDeBruijnBitPosition;
  // The held second deviate of the last pair; NaN when none is held. One
  // variable for every caller, whatever source they pass.
  static double nextGaussian;

  // --- integers and bits -----------------------------------------------------
  static int32_t abs(int32_t a);
  static int32_t min(int32_t a, int32_t b);
  static int32_t max(int32_t a, int32_t b);
  static int32_t clampi(int32_t v, int32_t lo, int32_t hi);
  static int32_t pow2(int32_t a);
  static int32_t numberOfOnes(int32_t x);
  static int32_t numberOfLeadingZeros(int32_t x);
  static int32_t numberOfTrailingZeros(int32_t x);
  static int32_t log2floor(int32_t x);
  static int32_t log2ceil(int32_t x);
  static int32_t nearestPowerOf2(int32_t x);
  static int32_t toSigned8(int32_t a);
  static int32_t toSigned16(int32_t a);
  static double toUnsigned32(int32_t a);

  // --- floats ----------------------------------------------------------------
  static int32_t sign(double x, double eps = 0);
  static double fract(double x);
  static double mod(double a, double b);
  static double clamp(double v, double lo, double hi);
  static double interp(double a, double b, double t);
  static double smoothstep(double e0, double e1, double x);
  static double toRadians(double x);
  static double toDegrees(double x);

  // --- colours ---------------------------------------------------------------
  static double getColor(int32_t c, int32_t shift);
  static int32_t setColor(int32_t c, int32_t shift, double v);
  static double luminance(double r, double g, double b);
  static double luminancei(int32_t rgb);
  static int32_t HSVtoRGB(double h, double s, double v);

  // --- hash noise --------------------------------------------------------------
  static double frand(double x);
  static double frand2(double x, double y);
  static double frand3(double x, double y, double z);
  static double frand4(double x, double y, double z, double w);

  // --- normal deviates (polar method) ----------------------------------------
  // `rand` is a function value returning a number in [0, 1).
  static rt::Ref<rt::Anon> getGaussian2(const rt::Dynamic& rand);
  static double getGaussian(const rt::Dynamic& rand);
  template <class F>
    requires std::invocable<F&>
  static rt::Ref<rt::Anon> getGaussian2(F&& rand);
  template <class F>
    requires std::invocable<F&>
  static double getGaussian(F&& rand);

  // --- tile-cell keys ----------------------------------------------------------
  static int32_t getIdx(int32_t x, int32_t y);
  static int32_t getX(int32_t i);
  static int32_t getY(int32_t i);

  // --- arrays and sampling ---------------------------------------------------
  // Arrays of any element type; a null array throws "Null Object Reference".
  static bool contains(const rt::Ref<rt::ArrayBase>& arr, const rt::Dynamic& v);
  static void clear(const rt::Ref<rt::ArrayBase>& arr);
  static void resizeArray(const rt::Ref<rt::ArrayBase>& arr, int32_t n);
  // Shuffles in place (swaps from the end). A draw outside [0, 1) is pulled
  // back to the nearest slot, so the array never changes length.
  static void shuffle(const rt::Ref<rt::ArrayBase>& arr, const rt::Dynamic& rand);
  static void shuffleN(const rt::Ref<rt::ArrayBase>& arr, int32_t n, const rt::Dynamic& rand);
  template <class T, class F>
    requires std::invocable<F&>
  static void shuffle(const rt::Ref<rt::Array<T>>& arr, F&& rand);
  template <class T, class F>
    requires std::invocable<F&>
  static void shuffleN(const rt::Ref<rt::Array<T>>& arr, int32_t n, F&& rand);
  // Number arrays (elements read as floats; past the end reads 0).
  static double pdfToCDF(const rt::Ref<rt::ArrayBase>& arr);
  // r < 0 draws from the global uniform source; scaled multiplies r by the
  // total (last element). The lower bound of r: smallest i with cdf[i] >= r.
  static int32_t drawCDF(const rt::Ref<rt::ArrayBase>& cdf, double r = -1, bool scaled = true);
  static void removeCDF(const rt::Ref<rt::ArrayBase>& cdf, int32_t i);

  // --- number formats ----------------------------------------------------------
  static rt::String addCommas(double x);
  static rt::String digits4(int32_t a, int32_t b);
  static rt::String largeNumberFormat(int32_t a);
  static rt::String largeNumberFormat2(int32_t a);
  // Negative values are written as "-" and the format of the magnitude.
  static rt::String oneDecimal(double x);
  static rt::String twoDigits(int32_t a);

  // --- traces ----------------------------------------------------------------
  // Writes the text form of e followed by the current call stack through the
  // program's trace function (position "Utils", line 119).
  static void printStackTrace(const rt::Dynamic& e);
  // Writes the text form of e followed by the stack of the exception being
  // handled, from its throw to the handler (position "Utils", line 120).
  // Outside a handler, or for an exception without a recorded stack, the
  // text alone.
  static void printExceptionTrace(const rt::Dynamic& e);
  // The stack text: "\nCalled from " and the frame, for every frame that
  // names a class and method.
  static rt::String stackText(const std::vector<std::string>& frames);

  RT_CLASS(Utils)

 private:
  static std::vector<std::string> callerFrames(const char* self);
  static double callRand(const rt::Dynamic& rand);
  template <class F>
  static std::pair<double, double> gaussianPair(F& rand);
  static rt::Ref<rt::Anon> pairRecord(std::pair<double, double> p);
  // floor(n * r) as a slot in [0, n).
  static int32_t slot(int32_t n, double r);
  template <class Swap, class F>
  static void shuffleBlocks(int32_t length, int32_t n, F& rand, Swap swap);
};

// --- templates -----------------------------------------------------------------

template <class F>
std::pair<double, double> Utils::gaussianPair(F& rand) {
  double x1, x2, w;
  do {
    x1 = 2 * static_cast<double>(rand()) - 1;
    x2 = 2 * static_cast<double>(rand()) - 1;
    w = x2 * x2 + x1 * x1;
  } while (!(w < 1) || w == 0);
  const double c = std::sqrt((std::log(w) * -2) / w);
  return {c * x1, c * x2};
}

template <class F>
  requires std::invocable<F&>
rt::Ref<rt::Anon> Utils::getGaussian2(F&& rand) {
  return pairRecord(gaussianPair(rand));
}

template <class F>
  requires std::invocable<F&>
double Utils::getGaussian(F&& rand) {
  if (std::isnan(nextGaussian)) {
    auto p = gaussianPair(rand);
    nextGaussian = p.second;
    return p.first;
  }
  const double v = nextGaussian;
  nextGaussian = std::numeric_limits<double>::quiet_NaN();
  return v;
}

template <class Swap, class F>
void Utils::shuffleBlocks(int32_t length, int32_t n, F& rand, Swap swap) {
  if (n == 0) return;  // no blocks: nothing moves
  for (int32_t m = length / n; m >= 2;) {
    const int32_t k = slot(m, static_cast<double>(rand()));
    --m;
    for (int32_t j = 0; j < n; ++j) swap(m * n + j, k * n + j);
  }
}

template <class T, class F>
  requires std::invocable<F&>
void Utils::shuffle(const rt::Ref<rt::Array<T>>& arr, F&& rand) {
  auto& items = arr->items();
  shuffleBlocks(arr->length(), 1, rand, [&](int32_t a, int32_t b) {
    using std::swap;
    swap(items[static_cast<size_t>(a)], items[static_cast<size_t>(b)]);
  });
}

template <class T, class F>
  requires std::invocable<F&>
void Utils::shuffleN(const rt::Ref<rt::Array<T>>& arr, int32_t n, F&& rand) {
  auto& items = arr->items();
  shuffleBlocks(arr->length(), n, rand, [&](int32_t a, int32_t b) {
    using std::swap;
    swap(items[static_cast<size_t>(a)], items[static_cast<size_t>(b)]);
  });
}

}  // namespace orvex::common
