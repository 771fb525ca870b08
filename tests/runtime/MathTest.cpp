// Math: rounding to Int for every input, kind-keeping abs/max/min, the
// constants and functions as scripts reach them, and the shared generator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"

using namespace rt;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An unregistered class gives a null Dynamic instead of a null pointer being dereferenced, so a
// test can stop on it with an assertion.
Dynamic mathClass() {
  const ClassInfo* ci = ClassInfo::byName("Math");
  return ci ? Dynamic(ci->value()) : Dynamic();
}

// Calls a Math function the way a script does, by name through reflection. The found flag tells a
// missing function from one that returned null. A miss is recorded as a failure but does not stop
// the test, so the caller still gets a value to look at.
Dynamic mathCall(const char* name, std::initializer_list<Dynamic> args) {
  bool found = false;
  Dynamic r = Reflect::callField(mathClass(), name, Args(args.begin(), args.size()), &found);
  EXPECT_TRUE(found) << "Math." << name;
  return r;
}

}  // namespace

TEST(Math, RoundingToIntTable) {
  struct Case {
    double v;
    int32_t floor, ceil, round;
  };
  // Rounding picks the whole number first and then keeps the low 32 bits. For 2147483647.5 the
  // floor is 2147483647 and fits, while the ceiling 2147483648 wraps to INT32_MIN. For
  // -2147483648.5 the floor -2147483649 wraps to INT32_MAX. 1e10 leaves 10000000000 - 2 *
  // 4294967296 = 1410065408. Values beyond 64 bits, NaN and the infinities give 0. The entry just
  // below one half catches rounding done as floor(v + 0.5), because that sum already rounds up to
  // 1.0 in a double.
  const std::vector<Case> cases = {
      {2.5, 2, 3, 3},
      {2.4, 2, 3, 2},
      {-2.5, -3, -2, -2},  // halves go up
      {-0.5, -1, 0, 0},
      {-0.6, -1, 0, -1},
      {0.49999999999999994, 0, 1, 0},  // just below one half
      {-0.0, 0, 0, 0},
      {7.0, 7, 7, 7},
      {1e10, 1410065408, 1410065408, 1410065408},  // low 32 bits of the 64-bit value
      {2147483647.5, INT32_MAX, INT32_MIN, INT32_MIN},
      {-2147483648.5, INT32_MAX, INT32_MIN, INT32_MIN},
      {3e30, 0, 0, 0},
      {kNaN, 0, 0, 0},
      {kInf, 0, 0, 0},
      {-kInf, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math::floor(c.v), c.floor) << "floor " << c.v;
    EXPECT_EQ(Math::ceil(c.v), c.ceil) << "ceil " << c.v;
    EXPECT_EQ(Math::round(c.v), c.round) << "round " << c.v;
  }
  // The kind is checked as well as the number: a Float 3.0 coming back by name would be a failure.
  Dynamic r = mathCall("round", {2.5});
  EXPECT_TRUE(r.isInt());
  EXPECT_EQ(r.rawInt(), 3);
  EXPECT_TRUE(mathCall("floor", {-1.5}).isInt());
}

TEST(Math, RoundingToFloat) {
  EXPECT_EQ(Math::fround(2.5), 3.0);
  EXPECT_EQ(Math::fround(-2.5), -2.0);
  EXPECT_EQ(Math::fround(-0.5), 0.0);
  EXPECT_EQ(Math::fround(1e300), 1e300) << "no Int range limit";
  // Doubles near 1e20 lie thousands apart, so subtracting 0.5 changes nothing and the floor must
  // return its input.
  EXPECT_EQ(Math::ffloor(-1e20 - 0.5), -1e20);
  // 4000000001 is above INT32_MAX, so a detour through Int would show here as a wrapped value.
  EXPECT_EQ(Math::fceil(4e9 + 0.5), 4000000001.0);
  EXPECT_TRUE(std::isnan(Math::fround(kNaN)));
  EXPECT_EQ(Math::fround(kInf), kInf);
  EXPECT_EQ(Math::ffloor(-kInf), -kInf);
  Dynamic r = mathCall("ffloor", {2.7});
  EXPECT_TRUE(r.isFloat());
  EXPECT_EQ(r.rawFloat(), 2.0);
}

TEST(Math, AbsMaxMinKeepTheKind) {
  struct Case {
    Dynamic got;
    Kind kind;
    double value;
    const char* what;
  };
  // One Float operand makes the result Float even when the Int wins: max(-1, -1.5) is -1 as a
  // Float. The absolute value of INT32_MIN, 2147483648, has no Int form, so it stays INT32_MIN.
  const std::vector<Case> cases = {
      {Math::abs(-3), Kind::Int, 3, "abs Int"},
      {Math::abs(INT32_MIN), Kind::Int, INT32_MIN, "abs INT32_MIN wraps"},
      {Math::abs(-2.5), Kind::Float, 2.5, "abs Float"},
      {Math::abs(4.0), Kind::Float, 4, "whole Float stays Float"},
      {Math::abs(-0.0), Kind::Float, 0, "abs -0"},
      {Math::max(1, 2), Kind::Int, 2, "max Int Int"},
      {Math::max(-1, -1.5), Kind::Float, -1, "max Int Float"},
      {Math::min(3, -7), Kind::Int, -7, "min Int Int"},
      {Math::min(2.5, 3), Kind::Float, 2.5, "min Float Int"},
      {Math::max(kInf, 1), Kind::Float, kInf, "max with Infinity"},
      {mathCall("abs", {-5}), Kind::Int, 5, "abs by name"},
      {mathCall("max", {1, 2}), Kind::Int, 2, "max by name"},
      {mathCall("min", {1.5, 2}), Kind::Float, 1.5, "min by name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.kind(), c.kind) << c.what;
    // Comparing as Float loses nothing, since a double holds every 32-bit Int exactly.
    EXPECT_EQ(c.got.toFloat(), c.value) << c.what;
  }
  // NaN must win from either side, even against an infinity. A bare a > b ? a : b would return 1
  // for max(NaN, 1), because comparisons with NaN are false.
  for (const Dynamic& d : {Math::max(kNaN, 1), Math::max(1, kNaN), Math::min(kNaN, kInf), Math::min(-kInf, kNaN)})
    EXPECT_TRUE(std::isnan(d.toFloat()));
}

TEST(Math, ConstantsAndFunctionsByName) {
  Dynamic m = mathClass();
  ASSERT_FALSE(m.isNull());
  EXPECT_DOUBLE_EQ(Reflect::field(m, "PI").toFloat(), 3.14159265358979323846);
  EXPECT_TRUE(std::isnan(Reflect::field(m, "NaN").toFloat()));
  EXPECT_EQ(Reflect::field(m, "POSITIVE_INFINITY").toFloat(), kInf);
  EXPECT_EQ(Reflect::field(m, "NEGATIVE_INFINITY").toFloat(), -kInf);
  EXPECT_ANY_THROW(Reflect::setField(m, "PI", 3)) << "constants are read-only";

  EXPECT_DOUBLE_EQ(mathCall("sqrt", {2}).toFloat(), std::sqrt(2.0));
  EXPECT_EQ(mathCall("pow", {2, 10}).toFloat(), 1024.0);
  EXPECT_DOUBLE_EQ(mathCall("atan2", {1, 1}).toFloat(), Math::PI / 4);
  EXPECT_DOUBLE_EQ(mathCall("log", {mathCall("exp", {1})}).toFloat(), 1.0);
  EXPECT_DOUBLE_EQ(mathCall("sin", {Math::PI / 2}).toFloat(), 1.0);
  EXPECT_DOUBLE_EQ(mathCall("cos", {0}).toFloat(), 1.0);
  EXPECT_DOUBLE_EQ(mathCall("tan", {0}).toFloat(), 0.0);
  EXPECT_DOUBLE_EQ(mathCall("asin", {1}).toFloat(), Math::PI / 2);
  EXPECT_DOUBLE_EQ(mathCall("acos", {1}).toFloat(), 0.0);
  EXPECT_DOUBLE_EQ(mathCall("atan", {1}).toFloat(), Math::PI / 4);
  // Input outside a function's domain yields NaN or an infinity as a value, not an exception.
  EXPECT_TRUE(std::isnan(mathCall("sqrt", {-1}).toFloat()));
  EXPECT_EQ(mathCall("log", {0}).toFloat(), -kInf);

  EXPECT_TRUE(mathCall("isNaN", {kNaN}).toBool());
  EXPECT_FALSE(mathCall("isNaN", {1}).toBool());
  EXPECT_FALSE(mathCall("isFinite", {kInf}).toBool());
  EXPECT_FALSE(mathCall("isFinite", {kNaN}).toBool());
  EXPECT_TRUE(mathCall("isFinite", {1e308}).toBool());
}

TEST(Math, RandomStaysInRangeAndVaries) {
  std::set<double> seen;
  for (int i = 0; i < 2000; ++i) {
    double r = Math::random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    seen.insert(r);
  }
  // Allows at most nine repeats among the 2000 draws.
  EXPECT_GT(seen.size(), 1990u);
  Dynamic byName = mathCall("random", {});
  EXPECT_TRUE(byName.isFloat());

  std::set<int32_t> faces;
  for (int i = 0; i < 600; ++i) {
    int32_t f = Math::randomInt(6);
    ASSERT_GE(f, 0);
    ASSERT_LT(f, 6);
    faces.insert(f);
  }
  // With even odds, the chance that 600 draws miss one of six faces is about 10^-47, so this does
  // not fail by luck.
  EXPECT_EQ(faces.size(), 6u);
  // A bound of zero or less yields 0 and does not throw; a bound of 1 leaves 0 as the only result.
  EXPECT_EQ(Math::randomInt(0), 0);
  EXPECT_EQ(Math::randomInt(-5), 0);
  EXPECT_EQ(Math::randomInt(1), 0);
  EXPECT_LT(Math::randomInt(INT32_MAX), INT32_MAX);
}

TEST(Math, RandomIsSafeAcrossThreads) {
  std::vector<std::thread> threads;
  // Workers only count bad draws here, and the total is read after every thread has been joined.
  std::atomic<int> bad{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        double r = Math::random();
        int32_t n = Math::randomInt(10);
        // The range test is written negated so that a NaN, which fails both comparisons, counts as
        // bad too.
        if (!(r >= 0 && r < 1) || n < 0 || n >= 10) bad.fetch_add(1);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST(Math, ASeedRepeatsTheSequenceOfEveryDraw) {
  // Both kinds of draw, interleaved as a game would, also through Std.random.
  auto draws = [](uint64_t seed) {
    // Each run starts by reseeding, so its 150 values depend on the seed alone and not on draws
    // made by earlier tests.
    Math::seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(Math::random());
      // Int draws are stored as doubles without loss, which lets one vector hold the whole
      // interleaved order.
      out.push_back(Math::randomInt(1000));
      out.push_back(Dynamic(mathCall("random", {})).toFloat());
    }
    return out;
  };
  const std::vector<double> first = draws(12345);
  EXPECT_EQ(draws(12345), first);
  EXPECT_NE(draws(12346), first);
  // Adding 2^40 leaves the low 32 bits at 12345, so a seed cut to 32 bits would repeat the first
  // sequence.
  EXPECT_NE(draws(12345 + (uint64_t(1) << 40)), first);  // the high bits count too
  EXPECT_EQ(draws(0), draws(0));
  Math::seed(std::random_device()());  // later tests draw unseeded numbers again
}
