// Utils: bit arithmetic with 32-bit wrap, float helpers, colours and HSV,
// hash noise, tile-cell keys, cumulative distributions, shuffles, normal
// deviates with their shared cache, array helpers with general equality, and
// the operations as scripts reach them by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "orvex/common/Utils.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using orvex::common::Utils;
using rt::Dynamic;

namespace {

// Used as an input that fails every comparison, and as the mark that no normal deviate is held in
// Utils::nextGaussian.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives the class itself as a value, through which Reflect reaches the static methods and fields.
Dynamic utilsClass() { return Dynamic(rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Utils")->value()); }

// Calls a static operation the way a script does. The found flag is needed to tell a missing name
// from a method that returned null.
Dynamic call(const char* name, std::initializer_list<Dynamic> args) {
  bool found = false;
  Dynamic r = rt::Reflect::callField(utilsClass(), name, rt::Args(args.begin(), args.size()), &found);
  EXPECT_TRUE(found) << "Utils." << name;
  return r;
}

rt::Ref<rt::Array<double>> doubles(std::initializer_list<double> v) { return rt::makeArray<double>(v); }

// A source that hands out fixed values in turn and counts its calls.
struct Sequence {
  std::vector<double> values;
  size_t next = 0;
  // Starts over after the last value, while next keeps growing, so tests can read from it how many
  // draws were made.
  double operator()() { return values[next++ % values.size()]; }
};

// nextGaussian is static and outlives a test. It is emptied before, so that a held deviate cannot
// replace a first draw, and after, so that none reaches later tests.
class UtilsGaussian : public ::testing::Test {
 protected:
  void SetUp() override { Utils::nextGaussian = kNaN; }
  void TearDown() override { Utils::nextGaussian = kNaN; }
};

TEST(Utils, BitOperations) {
  // Shifting an unsigned 1 keeps the step to bit 31 well defined; the cast then gives INT32_MIN.
  for (int k = 0; k < 32; ++k) EXPECT_EQ(Utils::numberOfTrailingZeros(static_cast<int32_t>(1u << k)), k) << k;
  // Zero has no set bit, and the result is 0 and not 32, so callers cannot tell it from an odd
  // number.
  EXPECT_EQ(Utils::numberOfTrailingZeros(0), 0);
  EXPECT_EQ(Utils::numberOfTrailingZeros(0x50), 4);
  EXPECT_EQ(Utils::numberOfTrailingZeros(-8), 3);

  struct Case {
    int32_t x, ones, leading, log2floor, log2ceil, pow2up;
  };
  // Negative inputs are read as unsigned bit patterns, so -1 has log2floor 31 and log2ceil 32. Its
  // power of two, 2^32, would need a 33rd bit; the shift count wraps from 32 to 0 and the result
  // is 1. Zero is a case of its own: both logarithms are -1, yet the power is 1.
  const std::vector<Case> cases = {
      {0, 0, 32, -1, -1, 1},
      {1, 1, 31, 0, 0, 1},
      {5, 2, 29, 2, 3, 8},
      {8, 1, 28, 3, 3, 8},
      {9, 2, 28, 3, 4, 16},
      {0x40000000, 1, 1, 30, 30, 0x40000000},
      {0x40000001, 2, 1, 30, 31, INT32_MIN},  // above 2^30: the bit pattern 0x80000000
      {-1, 32, 0, 31, 32, 1},
      {INT32_MIN, 1, 0, 31, 31, INT32_MIN},
      {-6, 30, 0, 31, 32, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utils::numberOfOnes(c.x), c.ones) << c.x;
    EXPECT_EQ(Utils::numberOfLeadingZeros(c.x), c.leading) << c.x;
    EXPECT_EQ(Utils::log2floor(c.x), c.log2floor) << c.x;
    EXPECT_EQ(Utils::log2ceil(c.x), c.log2ceil) << c.x;
    EXPECT_EQ(Utils::nearestPowerOf2(c.x), c.pow2up) << c.x;
  }
  // The shift count is taken modulo 32, so 33 acts as 1.
  EXPECT_EQ(Utils::pow2(33), 2);
  EXPECT_EQ(Utils::pow2(31), INT32_MIN);
  // The magnitude 2^31 does not fit in 32 bits, so the negation wraps back to the same value.
  EXPECT_EQ(Utils::abs(INT32_MIN), INT32_MIN);
  EXPECT_EQ(Utils::abs(-7), 7);
  EXPECT_EQ(Utils::clampi(5, 5, 9), 5);
  EXPECT_EQ(Utils::clampi(10, 0, 9), 9);
  EXPECT_EQ(Utils::clampi(3, 5, 1), 5);  // lo wins when lo >= v
  // Values with the top bit of the width set lose one full range: 200 - 256 is -56, and for 16
  // bits 40000 - 65536 is -25536.
  EXPECT_EQ(Utils::toSigned8(200), -56);
  EXPECT_EQ(Utils::toSigned8(127), 127);
  EXPECT_EQ(Utils::toSigned16(40000), -25536);
  EXPECT_EQ(Utils::toUnsigned32(-1), 4294967295.0);

  // The table is the de Bruijn position table by its definition.
  ASSERT_EQ(Utils::MultiplyDeBruijnBitPosition->length(), 32);
  // Multiplying the constant by a lone bit 1 << k is the same as shifting it by k, and the top
  // five bits then form an index from 0 to 31 that differs for each k. For k = 2 the index is 3,
  // so entry 3 must hold 2.
  for (int k = 0; k < 32; ++k)
    EXPECT_EQ(Utils::MultiplyDeBruijnBitPosition->get(static_cast<int32_t>((0x077CB531u << k) >> 27)), k);
}

TEST(Utils, FloatHelpers) {
  EXPECT_EQ(Utils::mod(5.5, 2), 1.5);
  // The quotient is floored and not cut toward zero, so the result takes the sign of the divisor:
  // -1 - 16 * -1 is 15.
  EXPECT_EQ(Utils::mod(-1, 16), 15);
  EXPECT_EQ(Utils::mod(7, 0), 7);  // a / 0 floors to no integer: a comes back
  // floor(-0.25) is -1, and -0.25 + 1 is 0.75.
  EXPECT_EQ(Utils::fract(-0.25), 0.75);
  // int(floor(x)) keeps the low 32 bits outside the 32-bit range.
  EXPECT_EQ(Utils::fract(4294967296.25), 4294967296.25);
  // The second argument is a dead zone around zero: 0.05 lies within 0.1 and counts as 0.
  EXPECT_EQ(Utils::sign(0.05, 0.1), 0);
  EXPECT_EQ(Utils::sign(-0.2, 0.1), -1);
  EXPECT_EQ(Utils::sign(0.2), 1);
  EXPECT_EQ(Utils::sign(0), 0);
  // NaN comes out as the lower bound, which callers such as the colour conversion can rely on for
  // a value in range.
  EXPECT_EQ(Utils::clamp(kNaN, 0, 1), 0);
  EXPECT_EQ(Utils::clamp(2, 0, 1), 1);
  EXPECT_EQ(Utils::clamp(0.5, 0, 1), 0.5);
  EXPECT_EQ(Utils::smoothstep(0, 1, 0.5), 0.5);
  EXPECT_EQ(Utils::smoothstep(0, 1, 2), 1);
  EXPECT_EQ(Utils::smoothstep(1, 1, 2), 1);  // equal edges: 1 above them, 0 otherwise
  EXPECT_EQ(Utils::smoothstep(1, 1, 0), 0);
  EXPECT_EQ(Utils::interp(2, 4, 0.25), 2.5);
  EXPECT_DOUBLE_EQ(Utils::toRadians(180), M_PI);
  EXPECT_DOUBLE_EQ(Utils::toDegrees(M_PI / 2), 90);
}

TEST(Utils, ColoursAndHsv) {
  struct Case {
    double h, s, v;
    int32_t rgb;
  };
  // Hue is clamped to 0..360 and not wrapped: -10 and 400 give pure red, where 350 and 40 would
  // give other colours. Saturation and value are clamped to 0..1, and a NaN saturation counts as
  // 0, which gives white. Channels are rounded: at hue 30 green is 0.5 * 255 = 127.5 and becomes
  // 0x80.
  const std::vector<Case> cases = {
      {0, 1, 1, 0xFF0000},   {120, 1, 1, 0x00FF00}, {240, 1, 1, 0x0000FF},  {360, 1, 1, 0xFF0000},
      {-10, 1, 1, 0xFF0000}, {60, 0.5, 1, 0xFFFF80}, {30, 1, 1, 0xFF8000},  {300, 1, 0.5, 0x800080},
      {0, 0, 0.5, 0x808080}, {0, 0, 1.5, 0xFFFFFF},  {400, 2, 1, 0xFF0000}, {180, kNaN, 1, 0xFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::HSVtoRGB(c.h, c.s, c.v), c.rgb) << c.h << " " << c.s << " " << c.v;

  // The bytes from the top are alpha 0x80, red 0xFF, green 0x40 and blue 0x00. The cast is needed
  // because the literal is above the int32_t range.
  const int32_t c = static_cast<int32_t>(0x80FF4000u);
  EXPECT_EQ(Utils::getColor(c, Utils::RED), 1.0);
  EXPECT_EQ(Utils::getColor(c, Utils::GREEN), 64 / 255.0);
  EXPECT_EQ(Utils::getColor(c, Utils::BLUE), 0.0);
  EXPECT_EQ(Utils::getColor(c, Utils::ALPHA), 128 / 255.0);
  // Channels are ORed in, so a colour is built from 0 channel by channel.
  int32_t built = Utils::setColor(0, Utils::ALPHA, 1);
  built = Utils::setColor(built, Utils::RED, 0.5);
  EXPECT_EQ(static_cast<uint32_t>(built), 0xFF800000u);
  EXPECT_EQ(Utils::setColor(0x10, Utils::BLUE, 0), 0x10);  // not cleared first
  EXPECT_DOUBLE_EQ(Utils::luminance(1, 1, 1), 1.0);
  EXPECT_EQ(Utils::luminancei(0xFF0000), Utils::luminance(1, 0, 0));
}

TEST(Utils, HashNoiseIsRepeatable) {
  // With zero inputs the sine is 0, so the noise is 0 at the origin whatever the scale factors
  // are.
  EXPECT_EQ(Utils::frand(0), 0);
  EXPECT_EQ(Utils::frand2(0, 0), 0);
  EXPECT_EQ(Utils::frand3(0, 0, 0), 0);
  EXPECT_EQ(Utils::frand4(0, 0, 0, 0), 0);
  EXPECT_EQ(Utils::frand2(3, 4), Utils::frand2(3, 4));
  EXPECT_EQ(Utils::frand2(3, 4), Utils::fract(std::sin(3 * Utils::RAND_X + 4 * Utils::RAND_Y) * Utils::RAND_SCALAR));
  // The sine is negative for some of these inputs; flooring in fract still brings the result into
  // [0, 1).
  for (int i = 1; i < 50; ++i) {
    const double v = Utils::frand3(i, -i, i * 0.5);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
}

// A key holds two 15-bit fields, each coordinate moved up by 16384 to make it non-negative: (y +
// 16384) * 32768 + (x + 16384). For (0, 0) that is 0x20000000 + 0x4000. At y = 65536 the extra
// part is 65536 * 32768 = 2^31, which sets the sign bit.
TEST(Utils, TileCellKeys) {
  EXPECT_EQ(Utils::getIdx(0, 0), 0x20004000);
  EXPECT_EQ(Utils::getIdx(0, 0), 536887296);
  // Both coordinates run from -16384 to 16383. The upper corner gives 32767 * 32768 + 32767 = 2^30
  // - 1, the largest key in range.
  const int32_t corners[][2] = {{-3, 7}, {-16384, -16384}, {16383, 16383}, {0, -1}, {-1, 0}};
  for (const auto& p : corners) {
    const int32_t k = Utils::getIdx(p[0], p[1]);
    EXPECT_GE(k, 0);
    EXPECT_LT(k, 1 << 30);
    EXPECT_EQ(Utils::getX(k), p[0]);
    EXPECT_EQ(Utils::getY(k), p[1]);
  }
  // Far outside the range the key wraps to 32 bits rather than failing.
  EXPECT_EQ(Utils::getIdx(0, 65536), static_cast<int32_t>(0x20004000u + 0x80000000u));
}

// drawCDF gives the first index whose running total is at least r. When scaled, r is first
// multiplied by the last total: 0.5 * 6 is 3, which entry 1 reaches. Unscaled, an r above the last
// total gives the length, here 3, which is not a valid index.
TEST(Utils, CumulativeDistributions) {
  auto cdf = doubles({1, 3, 6});
  struct Case {
    double r;
    bool scaled;
    int32_t index;
  };
  const std::vector<Case> cases = {{0.5, false, 0}, {1, false, 0}, {1.5, false, 1}, {7, false, 3},
                                   {6, false, 2},   {0.5, true, 1}, {0, true, 0},    {0.99, true, 2}};
  for (const Case& c : cases) EXPECT_EQ(Utils::drawCDF(cdf, c.r, c.scaled), c.index) << c.r << " " << c.scaled;
  // An empty table gives 0 in both modes, so callers must check for emptiness before using the
  // index.
  EXPECT_EQ(Utils::drawCDF(doubles({})), 0);
  EXPECT_EQ(Utils::drawCDF(doubles({}), 5, false), 0);

  // Lower bound over equal runs: the first of them.
  EXPECT_EQ(Utils::drawCDF(doubles({1, 2, 2, 2, 5}), 2, false), 1);

  // Drawn from the global source: zero-width entries never come out.
  auto gaps = doubles({0, 2, 2, 5});
  for (int i = 0; i < 200; ++i) {
    const int32_t k = Utils::drawCDF(gaps);
    EXPECT_TRUE(k == 1 || k == 3 || k == 0) << k;  // 0 only for a draw of exactly 0
  }

  auto a = doubles({1, 3, 6});
  // The entry's own weight, 3 - 1 = 2, is taken off it and those after it. The length stays the
  // same, and the entry is left with zero width so that the other indices keep their meaning.
  Utils::removeCDF(a, 1);
  EXPECT_EQ(a->items(), (std::vector<double>{1, 1, 4}));
  auto b = doubles({1, 3, 6});
  Utils::removeCDF(b, 0);
  EXPECT_EQ(b->items(), (std::vector<double>{0, 2, 5}));
  auto w = doubles({1, 2, 3});
  // The weights become running totals in place, and the return value is the last of them.
  EXPECT_EQ(Utils::pdfToCDF(w), 6);
  EXPECT_EQ(w->items(), (std::vector<double>{1, 3, 6}));

  // Script arrays (Dynamic elements) are changed in place too.
  auto dyn = rt::makeArray<Dynamic>({Dynamic(1), Dynamic(2.5), Dynamic(3)});
  EXPECT_EQ(Utils::pdfToCDF(dyn), 6.5);
  EXPECT_EQ(dyn->get(1).toFloat(), 3.5);
  Utils::removeCDF(dyn, 2);
  EXPECT_EQ(dyn->get(2).toFloat(), 3.5);
  // After the removal entries 1 and 2 both hold 3.5, and the search stops at the first.
  EXPECT_EQ(Utils::drawCDF(dyn, 3.5, false), 1);
}

// The walk goes from the last place down, swapping each with a drawn place at or before it. With
// draws of 0 that place is the first: a b c d becomes d b c a, then c b d a, then b c d a.
TEST(Utils, ShufflesSwapFromTheEnd) {
  auto zero = [] { return 0.0; };
  auto letters = rt::makeArray<Dynamic>({"a", "b", "c", "d"});
  Utils::shuffle(letters, zero);
  EXPECT_EQ(letters->toString(), "[b,c,d,a]");

  // The same through the function-value form on a typed array.
  auto ints = rt::makeArray<int32_t>({1, 2, 3, 4});
  // The base-class reference hides the element type, so the swaps have to work without knowing it.
  Utils::shuffle(rt::Ref<rt::ArrayBase>(ints), Dynamic(rt::nativeFunction([](rt::Args) { return Dynamic(0.0); })));
  EXPECT_EQ(ints->items(), (std::vector<int32_t>{2, 3, 4, 1}));

  auto pairs = rt::makeArray<Dynamic>({"a1", "a2", "b1", "b2", "c1", "c2", "x"});
  // Groups of two move as units: a b c becomes c b a, then b c a. The seventh element does not
  // fill a group and keeps its place.
  Utils::shuffleN(pairs, 2, zero);
  EXPECT_EQ(pairs->toString(), "[b1,b2,c1,c2,a1,a2,x]");
  // A group size of 0 leaves the array as it is.
  Utils::shuffleN(pairs, 0, zero);
  EXPECT_EQ(pairs->toString(), "[b1,b2,c1,c2,a1,a2,x]");

  // A source outside [0, 1) never changes the length.
  auto one = rt::makeArray<int32_t>({1, 2, 3});
  Utils::shuffle(one, [] { return 1.0; });
  EXPECT_EQ(one->length(), 3);
  EXPECT_EQ(one->items(), (std::vector<int32_t>{1, 2, 3}));
}

// Each draw u is mapped to 2u - 1, so 0.75 and 0.25 become 0.5 and -0.5. Their squares sum to 0.5,
// and both are multiplied by sqrt(-2 * ln(0.5) / 0.5), the value of c. A draw of 0.99 becomes
// 0.98, and two of them have a sum of squares of about 1.92, which is outside the circle.
TEST_F(UtilsGaussian, PolarPairAndSharedCache) {
  // The first pair (0.99, 0.99) lies outside the unit circle and is drawn again.
  Sequence seq{{0.99, 0.99, 0.75, 0.25}};
  const double c = std::sqrt((std::log(0.5) * -2) / 0.5);
  auto pair = Utils::getGaussian2(seq);
  EXPECT_EQ(seq.next, 4u);
  EXPECT_DOUBLE_EQ(pair->get("first").toFloat(), c * 0.5);
  EXPECT_DOUBLE_EQ(pair->get("second").toFloat(), c * -0.5);

  Sequence s2{{0.75, 0.25}};
  // getGaussian returns the first of the pair and holds the second. That it draws here at all
  // shows that getGaussian2 above left the cache empty.
  EXPECT_DOUBLE_EQ(Utils::getGaussian(s2), c * 0.5);
  EXPECT_DOUBLE_EQ(Utils::nextGaussian, c * -0.5);
  // The held deviate is served to any caller, whatever source it passes.
  Sequence other{{0.5}};
  EXPECT_DOUBLE_EQ(Utils::getGaussian(other), c * -0.5);
  EXPECT_EQ(other.next, 0u);
  EXPECT_TRUE(std::isnan(Utils::nextGaussian));
  Utils::getGaussian(s2);
  EXPECT_EQ(s2.next, 4u);  // the third call drew a new pair
}

TEST_F(UtilsGaussian, ReachableByNameWithAFunctionValue) {
  int calls = 0;
  // Odd calls give 0.75 and even ones 0.25. A pair takes two draws, so each new pair starts at
  // 0.75 again and repeats the same deviates.
  Dynamic rand = Dynamic(rt::nativeFunction([&calls](rt::Args) { return Dynamic(++calls % 2 ? 0.75 : 0.25); }));
  const double first = call("getGaussian", {rand}).toFloat();
  EXPECT_EQ(calls, 2);
  EXPECT_DOUBLE_EQ(rt::Reflect::field(utilsClass(), "nextGaussian").toFloat(), -first);
  // Empties the cache by name, as a script would do to make the next call draw afresh.
  rt::Reflect::setField(utilsClass(), "nextGaussian", Dynamic(kNaN));
  Dynamic rec = call("getGaussian2", {rand});
  EXPECT_EQ(calls, 4);
  EXPECT_DOUBLE_EQ(rt::Reflect::field(rec, "first").toFloat(), first);
  // The cache is empty at this point, so the call cannot be served from it and has to use its
  // source.
  EXPECT_THROW(call("getGaussian", {Dynamic()}), rt::Throw);  // null source: "Null Function Pointer"
}

TEST(Utils, ArrayHelpers) {
  auto item = rt::makeArray<Dynamic>();
  auto arr = rt::makeArray<Dynamic>({Dynamic(1.0), Dynamic("x"), Dynamic(item), Dynamic()});
  EXPECT_TRUE(Utils::contains(arr, Dynamic(1)));  // numbers by value
  EXPECT_TRUE(Utils::contains(arr, Dynamic(rt::String(std::string("x")))));  // strings by text
  EXPECT_TRUE(Utils::contains(arr, Dynamic(item)));  // objects by identity
  EXPECT_FALSE(Utils::contains(arr, Dynamic(rt::makeArray<Dynamic>())));
  EXPECT_TRUE(Utils::contains(arr, Dynamic()));  // null equals only null
  // Zero and null stay distinct, although null often converts to 0 elsewhere.
  EXPECT_FALSE(Utils::contains(rt::makeArray<Dynamic>({Dynamic(0)}), Dynamic()));
  EXPECT_TRUE(Utils::contains(rt::makeArray<int32_t>({4, 5}), Dynamic(5.0)));

  auto nums = rt::makeArray<double>({1, 2});
  // New places take the default of the element type, 0 for numbers and null for Dynamic; shrinking
  // cuts from the end.
  Utils::resizeArray(nums, 4);
  EXPECT_EQ(nums->items(), (std::vector<double>{1, 2, 0, 0}));
  Utils::resizeArray(nums, 1);
  EXPECT_EQ(nums->items(), (std::vector<double>{1}));
  auto dyn = rt::makeArray<Dynamic>({Dynamic(1)});
  Utils::resizeArray(dyn, 3);
  EXPECT_EQ(dyn->toString(), "[1,null,null]");
  Utils::clear(dyn);
  EXPECT_EQ(dyn->length(), 0);

  EXPECT_THROW(Utils::clear(nullptr), rt::Throw);
  try {
    Utils::contains(nullptr, Dynamic(1));
    // Reached only if the call above did not throw.
    FAIL();
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), "Null Object Reference");
  }
}

TEST(Utils, ScriptsReachEveryOperationByName) {
  const std::vector<std::string> names = {
      "abs", "min", "max", "clampi", "pow2", "numberOfOnes", "numberOfLeadingZeros", "numberOfTrailingZeros",
      "log2floor", "log2ceil", "nearestPowerOf2", "toSigned8", "toSigned16", "toUnsigned32", "sign", "fract", "mod",
      "clamp", "interp", "smoothstep", "toRadians", "toDegrees", "getColor", "setColor", "luminance", "luminancei",
      "HSVtoRGB", "frand", "frand2", "frand3", "frand4", "getGaussian2", "getGaussian", "getIdx", "getX", "getY",
      "contains", "clear", "resizeArray", "shuffle", "shuffleN", "pdfToCDF", "drawCDF", "removeCDF", "addCommas",
      "digits4", "largeNumberFormat", "largeNumberFormat2", "oneDecimal", "twoDigits", "printStackTrace",
      "printExceptionTrace", "nextGaussian", "MultiplyDeBruijnBitPosition"};
  // One class value serves the whole test, since reads and writes through it act on the shared
  // statics.
  Dynamic cls = utilsClass();
  for (const std::string& n : names) EXPECT_TRUE(rt::Reflect::hasField(cls, rt::Atom(n.c_str()))) << n;
  // The constants stay C++ only.
  EXPECT_FALSE(rt::Reflect::hasField(cls, "RED"));
  EXPECT_FALSE(rt::Reflect::hasField(cls, "RAND_X"));

  EXPECT_EQ(call("sign", {Dynamic(0.05)}).toInt(), 1);  // eps absent: 0
  EXPECT_EQ(call("HSVtoRGB", {Dynamic(120), Dynamic(1), Dynamic(1)}).toInt(), 0x00FF00);
  EXPECT_EQ(call("getIdx", {Dynamic(0), Dynamic(0)}).toInt(), 0x20004000);
  auto cdf = rt::makeArray<Dynamic>({Dynamic(1), Dynamic(3), Dynamic(6)});
  EXPECT_EQ(call("drawCDF", {Dynamic(cdf), Dynamic(0.5)}).toInt(), 1);  // scaled by default
  EXPECT_EQ(call("drawCDF", {Dynamic(cdf), Dynamic(1.5), Dynamic(false)}).toInt(), 1);
  // The weights 1, 3, 6 become 1, 4, 10. The shuffle below starts from these totals.
  EXPECT_EQ(call("pdfToCDF", {Dynamic(cdf)}).toFloat(), 10);
  EXPECT_EQ(cdf->get(2).toFloat(), 10);  // changed in place, not a converted copy
  // The source returns an integer, which has to be accepted as a float. With draws of 0, [1,4,10]
  // becomes [10,4,1] and then [4,10,1].
  call("shuffle", {Dynamic(cdf), Dynamic(rt::nativeFunction([](rt::Args) { return Dynamic(0); }))});
  EXPECT_EQ(cdf->toString(), "[4,10,1]");
  EXPECT_TRUE(call("contains", {Dynamic(cdf), Dynamic(4)}).toBool());
  EXPECT_EQ(call("largeNumberFormat", {Dynamic(1500)}).toString(), "1500");

  // A replaced table is read from by name, within its 32 entries.
  Dynamic table = rt::Reflect::field(cls, "MultiplyDeBruijnBitPosition");
  ASSERT_TRUE(table.isArray());
  // The table is shared by the whole program, so it is kept here and put back at the end. The
  // assertion comes before the swap, so leaving early cannot leave the short table in place.
  auto saved = Utils::MultiplyDeBruijnBitPosition;
  rt::Reflect::setField(cls, "MultiplyDeBruijnBitPosition", Dynamic(rt::makeArray<int32_t>({9})));
  EXPECT_EQ(Utils::numberOfTrailingZeros(1), 9);
  // For bit 20 the index works out as 10, which lies outside a table of one entry.
  EXPECT_EQ(Utils::numberOfTrailingZeros(1 << 20), 0);  // beyond the replaced table: 0
  Utils::MultiplyDeBruijnBitPosition = saved;
}

}  // namespace
