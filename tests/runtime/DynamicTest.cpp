// The value rules every part of the program relies on: general equality,
// the text form, and the conversions between kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using namespace rt;

namespace {

// Runs boxed values through tables of cases, each row pairing an input with the result it must
// give, and then checks by reference count how values hold, share and release what they box. The
// table tests share no state: each builds its own objects, and every row carries a label that
// names it on failure. Method lookup, object text and casts need a class known to reflection, so
// Probe is registered before any test runs. The ownership tests wrap their work in a block and
// compare the live object count around it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Both methods have the same signature, so two bound functions made from them on one object differ
// by method alone.
class Probe : public Object {
 public:
  int32_t ping() { return 1; }
  int32_t pong() { return 2; }
  RT_CLASS(Probe)
};

}  // namespace

// The name given here is also the text an instance converts to, so the record and container text
// test depends on it. The method names are the keys Reflect::field looks up.
RT_REGISTER(Probe, "test.dynamic.Probe", Object)
void Probe::__reflect(ClassBuilder<Probe>& b) { b.ctor<>().method("ping", &Probe::ping).method("pong", &Probe::pong); }

TEST(DynamicEquality, Table) {
  auto obj = make<Probe>();
  auto rec1 = anon({{"a", 1}});
  auto rec2 = anon({{"a", 1}});
  struct Case {
    Dynamic a, b;
    bool equal;
    const char* what;
  };
  // Numbers compare across Int, Int64 and Float by value, but a Bool never equals a number, and
  // null equals nothing but null. rec1 and rec2 have the same content and still differ, because
  // records compare by identity.
  const std::vector<Case> cases = {
      {Dynamic(), Dynamic(), true, "null == null"},
      {Dynamic(), 0, false, "null != 0"},
      {Dynamic(), false, false, "null != false"},
      {Dynamic(), "", false, "null != empty string"},
      {Dynamic(), Dynamic(obj), false, "null != object"},
      {1, 1.0, true, "Int 1 == Float 1.0"},
      {1, 1.5, false, "Int 1 != Float 1.5"},
      {Dynamic::int64(5), 5, true, "Int64 == Int of same value"},
      {Dynamic::int64(5), 5.0, true, "Int64 == Float of same value"},
      {1, true, false, "Int 1 != Bool true"},
      {0, false, false, "Int 0 != Bool false"},
      {kNaN, kNaN, false, "NaN != NaN"},
      {true, true, true, "Bool by value"},
      {"abc", String(std::string("ab") + "c"), true, "strings by content, not by buffer"},
      {"abc", "abd", false, "different text"},
      {"1", 1, false, "string never equals a number"},
      {Dynamic(obj), Dynamic(obj), true, "same object"},
      {Dynamic(rec1), Dynamic(rec2), false, "equal content, different objects"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    // Operands of different kinds may take different paths by order, so 1 == 1.0 also runs as 1.0
    // == 1. The != check matters most for NaN, where == is false both ways and != must be true.
    EXPECT_EQ(c.b == c.a, c.equal) << c.what << " (swapped)";
    EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
  }
}

TEST(DynamicEquality, BoundMethodsOfOneObjectAreEqual) {
  auto obj = make<Probe>();
  auto other = make<Probe>();
  Dynamic ping1 = Reflect::field(obj, "ping");
  Dynamic ping2 = Reflect::field(obj, "ping");
  ASSERT_TRUE(ping1.isFunction());
  // Establishes that the two reads gave distinct function objects, so the equality that follows
  // can only come from comparing target and method, not pointers.
  EXPECT_NE(ping1.object(), ping2.object()) << "each read binds afresh";
  EXPECT_TRUE(ping1 == ping2);
  EXPECT_FALSE(ping1 == Reflect::field(obj, "pong")) << "other method";
  EXPECT_FALSE(ping1 == Reflect::field(other, "ping")) << "other object";

  Dynamic native1 = rt::bind(obj, &Probe::ping), native2 = rt::bind(obj, &Probe::ping);
  EXPECT_TRUE(native1 == native2);
  EXPECT_FALSE(native1 == Dynamic(rt::bind(other, &Probe::ping)));

  // The two lambdas have identical bodies, yet nothing but the same function object counts as
  // equal.
  auto f = nativeFunction([](Args) { return Dynamic(); });
  auto g = nativeFunction([](Args) { return Dynamic(); });
  EXPECT_TRUE(Dynamic(f) == Dynamic(f));
  EXPECT_FALSE(Dynamic(f) == Dynamic(g)) << "plain functions compare by identity";
}

TEST(DynamicText, Table) {
  struct Case {
    Dynamic v;
    const char* text;
  };
  // Floats print with at most 15 significant digits: 0.1 + 0.2 is stored as 0.30000000000000004
  // and shows as 0.3. 123456789012345.0 has exactly 15 digits and prints whole, while the 16-digit
  // value is rounded and switches to exponent form.
  const std::vector<Case> cases = {
      {Dynamic(), "null"},
      {true, "true"},
      {false, "false"},
      {0, "0"},
      {-17, "-17"},
      {INT32_MIN, "-2147483648"},
      {INT32_MAX, "2147483647"},
      {Dynamic::int64(INT64_MIN), "-9223372036854775808"},
      {3.0, "3"},
      {0.5, "0.5"},
      {-2.25, "-2.25"},
      {1e21, "1e+21"},
      {1e-7, "1e-07"},
      {1.0 / 3, "0.333333333333333"},  // 15 significant digits
      {0.1 + 0.2, "0.3"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346e+15"},
      {-0.0, "0"},  // the sign of zero is not shown
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
      {"text", "text"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.toString().std(), c.text) << c.text;
}

TEST(DynamicText, ContainersAndRecords) {
  // Strings inside containers appear without quotes, and arrays put no space after a comma while
  // records do.
  auto arr = makeArray<Dynamic>({1, "x", Dynamic(), 2.5, true});
  EXPECT_EQ(Dynamic(arr).toString().std(), "[1,x,null,2.5,true]");
  auto nested = makeArray<Dynamic>({Dynamic(makeArray<Dynamic>({1, 2})), Dynamic(makeArray<Dynamic>())});
  EXPECT_EQ(Dynamic(nested).toString().std(), "[[1,2],[]]");
  EXPECT_EQ(Dynamic(makeArray<int32_t>({3, 4})).toString().std(), "[3,4]");
  EXPECT_EQ(Dynamic(anon({{"a", 1}, {"b", "x"}, {"c", Dynamic()}})).toString().std(), "{a: 1, b: x, c: null}");
  EXPECT_EQ(Dynamic(anon()).toString().std(), "{}");
  EXPECT_EQ(Dynamic(make<Probe>()).toString().std(), "test.dynamic.Probe");
  // toString turns null into the word "null"; toStringOrNull keeps it a null String, so callers
  // can tell the two apart.
  EXPECT_TRUE(Dynamic().toStringOrNull().isNull());
  EXPECT_EQ(Dynamic(String()).kind(), Kind::Null) << "a null String makes a null value";
}

TEST(DynamicConvert, ToInt) {
  struct Case {
    Dynamic v;
    int32_t expected;
    const char* what;
  };
  // A Float is truncated to 64 bits first and then cut to its low 32: 1e10 minus 2 * 4294967296
  // leaves 1410065408. Values that do not fit 64 bits, NaN and the infinities give 0 instead of
  // reaching a C++ cast whose result would be undefined.
  const std::vector<Case> cases = {
      {7, 7, "Int"},
      {2.7, 2, "Float truncates"},
      {-2.7, -2, "toward zero"},
      {1e10, 1410065408, "low 32 bits of the 64-bit truncation"},
      {-1e10, -1410065408, "same, negative"},
      {2147483648.0, INT32_MIN, "2^31 wraps"},
      {4294967296.0, 0, "2^32 wraps to 0"},
      {3e30, 0, "beyond 64 bits"},
      {-3e30, 0, "beyond 64 bits, negative"},
      {kNaN, 0, "NaN"},
      {kInf, 0, "Infinity"},
      {-kInf, 0, "-Infinity"},
      {true, 1, "true"},
      {false, 0, "false"},
      {Dynamic::int64(0x100000005LL), 5, "Int64 low bits"},
      {"42", 0, "strings do not parse"},
      {Dynamic(), 0, "null"},
      {Dynamic(anon()), 0, "object"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.toInt(), c.expected) << c.what;
  EXPECT_EQ(floatToInt(-0.5), 0);
  EXPECT_EQ(floatToInt(9.2233720368547758e18), 0) << "2^63 is out of the 64-bit range";
}

TEST(DynamicConvert, ToFloatAndToBool) {
  EXPECT_EQ(Dynamic().toFloat(), 0.0);
  EXPECT_EQ(Dynamic(true).toFloat(), 1.0);
  EXPECT_EQ(Dynamic(false).toFloat(), 0.0);
  EXPECT_EQ(Dynamic(-3).toFloat(), -3.0);
  EXPECT_EQ(Dynamic(2.5).toFloat(), 2.5);
  EXPECT_EQ(Dynamic::int64(1LL << 40).toFloat(), 1099511627776.0);
  // Strings and objects become NaN here, though toInt gives 0 for them; null gives 0 in both.
  EXPECT_TRUE(std::isnan(Dynamic("1.5").toFloat())) << "strings do not parse";
  EXPECT_TRUE(std::isnan(Dynamic(anon()).toFloat()));

  struct Case {
    Dynamic v;
    bool expected;
    const char* what;
  };
  // A Float is judged after truncation, so 0.5 is false. An Int64 is judged on its full width: 1
  // << 32 is true although its low 32 bits, which toInt would return, are all zero.
  const std::vector<Case> cases = {
      {true, true, "true"},       {false, false, "false"},     {2, true, "2"},
      {0, false, "0"},            {-1, true, "-1"},            {0.5, false, "0.5 truncates to 0"},
      {1.5, true, "1.5"},         {kNaN, false, "NaN"},        {"true", false, "string \"true\""},
      {"", false, "empty string"}, {Dynamic(), false, "null"}, {Dynamic::int64(1LL << 32), true, "Int64 beyond 32 bits"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.toBool(), c.expected) << c.what;
}

TEST(DynamicValue, AValueFromATemporaryReferenceTakesItOver) {
  int64_t live = Object::liveCount();
  {
    auto rec = anon({{"n", 1}});
    Ref<Object> held = rec;
    EXPECT_EQ(rec->refCount(), 2);
    Dynamic taken(std::move(held));
    EXPECT_FALSE(held);
    EXPECT_EQ(rec->refCount(), 2) << "the reference moved, none was added";
    EXPECT_EQ(taken.object(), rec.get());
    // The braces matter: with parentheses, Ref<Object>() would make this line declare a function
    // instead of a value. An empty reference boxes as null.
    Dynamic none(Ref<Object>{});
    EXPECT_TRUE(none.isNull());
  }
  EXPECT_EQ(Object::liveCount(), live);
}

TEST(DynamicValue, CopiesShareAndReleasePayloads) {
  int64_t live = Object::liveCount();
  {
    auto rec = anon({{"n", 1}});
    Dynamic a(rec);
    EXPECT_EQ(rec->refCount(), 2);
    {
      // rec and a hold two references and the ten copies add ten, giving 12. Moving one out
      // empties its slot and leaves the total alone; only overwriting a slot with 5 drops it to
      // 11.
      std::vector<Dynamic> copies(10, a);
      EXPECT_EQ(rec->refCount(), 12);
      Dynamic moved = std::move(copies[0]);
      EXPECT_TRUE(copies[0].isNull());
      EXPECT_EQ(rec->refCount(), 12);
      copies[1] = copies[2];  // assignment over an equal payload
      copies[3] = copies[3];  // self-assignment keeps the count
      EXPECT_EQ(rec->refCount(), 12);
      copies[4] = Dynamic(5);
      EXPECT_EQ(rec->refCount(), 11);
    }
    EXPECT_EQ(rec->refCount(), 2);

    String s(std::string("a string long enough to be its own buffer"));
    Dynamic ds(s);
    // One reference is held by s and one by ds: boxing a String shares its buffer instead of
    // copying the text.
    EXPECT_EQ(s.data()->refs.load(), 2);
    Dynamic dt = ds;
    EXPECT_EQ(s.data()->refs.load(), 3);
    Dynamic fromTemp(String(std::string("temp")));
    EXPECT_EQ(fromTemp.rawString().data()->refs.load(), 2) << "the value plus the String returned here";
    dt = Dynamic();
    EXPECT_EQ(s.data()->refs.load(), 2);
  }
  EXPECT_EQ(Object::liveCount(), live);
}

TEST(DynamicValue, CastsAndKinds) {
  auto p = make<Probe>();
  Dynamic d(p);
  EXPECT_EQ(d.as<Probe>(), p);
  // On a type mismatch as yields a null reference, while cast throws. A null value is no mismatch:
  // cast returns null for it.
  EXPECT_TRUE(d.as<Anon>().isNull());
  EXPECT_EQ(d.cast<Probe>(), p);
  EXPECT_TRUE(Dynamic().cast<Probe>().isNull());
  EXPECT_THROW(d.cast<Anon>(), std::exception);
  EXPECT_TRUE(Dynamic(makeArray<Dynamic>()).isArray());
  EXPECT_TRUE(Dynamic(nativeFunction([](Args) { return Dynamic(); })).isFunction());
  EXPECT_FALSE(Dynamic(1).isArray());
  EXPECT_TRUE(Dynamic(1).isNumber() && Dynamic(1.5).isNumber() && !Dynamic(true).isNumber());
}
