// Std: type checks against the five type objects and class values, the
// number conversions and parsers, and the names scripts reach them by.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"
#include "runtime/StringMembers.hpp"
#include "runtime/TypeObjects.hpp"

using namespace rt;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Square reaches this class only through implements(), not through C++ inheritance, and Shape does
// not list it at all.
class Drawable : public Object {
 public:
  RT_CLASS(Drawable)
};

class Shape : public Object {
 public:
  RT_CLASS(Shape)
};

class Square : public Shape {
 public:
  RT_CLASS(Square)
};

// Looks Std up by its registered name, as scripts do, and gives null if no such class is
// registered.
Dynamic stdClass() {
  const ClassInfo* ci = ClassInfo::byName("Std");
  return ci ? Dynamic(ci->value()) : Dynamic();
}

// Goes through Reflect instead of calling Std directly, so the registered names and argument
// handling are tested too. found starts as false and is checked here, because a null result alone
// could be a valid answer.
Dynamic call(const char* name, std::initializer_list<Dynamic> args) {
  bool found = false;
  Dynamic r = Reflect::callField(stdClass(), name, Args(args.begin(), args.size()), &found);
  EXPECT_TRUE(found) << "Std." << name;
  return r;
}

}  // namespace

RT_REGISTER(Drawable, "test.std.Drawable", Object)
void Drawable::__reflect(ClassBuilder<Drawable>&) {}
RT_REGISTER(Shape, "test.std.Shape", Object)
void Shape::__reflect(ClassBuilder<Shape>&) {}
RT_REGISTER(Square, "test.std.Square", Shape)
void Square::__reflect(ClassBuilder<Square>& b) { b.implements(Drawable::__staticClass()); }

TEST(StdIs, BuiltInTypesTable) {
  // Columns: Int, Float, String, Bool, Array.
  struct Case {
    Dynamic v;
    bool isInt, isFloat, isString, isBool, isArray;
    const char* what;
  };
  // Int is decided by value, not by how the number is stored: 3.0 and Int64 5 pass, while
  // 2147483648.0, one above the largest 32-bit integer, and 1 << 40 count only as Float. Whatever
  // passes as Int here passes as Float as well. Arrays match whatever their element type, and null
  // matches nothing.
  const std::vector<Case> cases = {
      {7, true, true, false, false, false, "Int"},
      {INT32_MIN, true, true, false, false, false, "INT32_MIN"},
      {3.0, true, true, false, false, false, "whole Float"},
      {-0.0, true, true, false, false, false, "-0.0"},
      {2147483647.0, true, true, false, false, false, "Float at the top of the Int range"},
      {-2147483648.0, true, true, false, false, false, "Float at the bottom"},
      {2147483648.0, false, true, false, false, false, "whole Float beyond 32 bits"},
      {1.5, false, true, false, false, false, "fraction"},
      {kNaN, false, true, false, false, false, "NaN"},
      {std::numeric_limits<double>::infinity(), false, true, false, false, false, "Infinity"},
      {Dynamic::int64(5), true, true, false, false, false, "Int64 in range"},
      {Dynamic::int64(1LL << 40), false, true, false, false, false, "Int64 beyond 32 bits"},
      {true, false, false, false, true, false, "Bool"},
      {"12", false, false, true, false, false, "numeric text is a String"},
      {"", false, false, true, false, false, "empty String"},
      {Dynamic(makeArray<Dynamic>({1})), false, false, false, false, true, "Array<Dynamic>"},
      {Dynamic(makeArray<int32_t>({1})), false, false, false, false, true, "typed array"},
      {Dynamic(anon({{"a", 1}})), false, false, false, false, false, "record"},
      {Dynamic(), false, false, false, false, false, "null never passes"},
  };
  // Each value is tried against all five types, so a check that accepts too much fails as well as
  // one that accepts too little.
  for (const Case& c : cases) {
    EXPECT_EQ(Std::is(c.v, TypeObjects::Int()), c.isInt) << c.what << " is Int";
    EXPECT_EQ(Std::is(c.v, TypeObjects::Float()), c.isFloat) << c.what << " is Float";
    EXPECT_EQ(Std::is(c.v, TypeObjects::String()), c.isString) << c.what << " is String";
    EXPECT_EQ(Std::is(c.v, TypeObjects::Bool()), c.isBool) << c.what << " is Bool";
    EXPECT_EQ(Std::is(c.v, TypeObjects::Array()), c.isArray) << c.what << " is Array";
  }
}

TEST(StdIs, ClassValuesFollowTheHierarchy) {
  Dynamic shape(make<Shape>()), square(make<Square>());
  Dynamic shapeClass(Shape::__staticClass().value()), squareClass(Square::__staticClass().value());
  // Drawable is tested with both objects: square passes through its registered interface, and
  // shape fails because its class does not implement it.
  Dynamic drawableClass(Drawable::__staticClass().value());
  EXPECT_TRUE(Std::is(square, squareClass));
  EXPECT_TRUE(Std::is(square, shapeClass)) << "subclass";
  EXPECT_TRUE(Std::is(square, drawableClass)) << "interface";
  EXPECT_FALSE(Std::is(shape, squareClass));
  EXPECT_FALSE(Std::is(shape, drawableClass));
  EXPECT_FALSE(Std::is(Dynamic(), shapeClass));
  EXPECT_FALSE(Std::is(square, TypeObjects::String()));
  EXPECT_FALSE(Std::is(5, shapeClass));

  // Not a type: never passes.
  for (const Dynamic& notAType : {Dynamic(), Dynamic("Int"), Dynamic(1), square})
    EXPECT_FALSE(Std::is(square, notAType) || Std::is(1, notAType)) << notAType.toString().std();

  // instance() hands back the value itself when the check passes and null when it does not.
  EXPECT_EQ(Std::instance(square, shapeClass), square);
  EXPECT_TRUE(Std::instance(shape, squareClass).isNull());
  EXPECT_EQ(Std::instance(3.0, TypeObjects::Int()).rawFloat(), 3.0) << "the value itself, not converted";
  EXPECT_TRUE(Std::instance(1.5, TypeObjects::Int()).isNull());
}

TEST(StdIs, TypeObjectsAreTheClassValuesScriptsGet) {
  for (const char* name : {"Int", "Float", "String", "Array", "Bool"}) {
    Ref<ClassValue> t = TypeObjects::byName(name);
    ASSERT_TRUE(t) << name;
    const ClassInfo* ci = ClassInfo::byName(name);
    ASSERT_NE(ci, nullptr) << name;
    // Looking up by type name and by class name must lead to the same class value, or a check
    // could depend on which way a script got its type.
    EXPECT_EQ(t, ci->value()) << name;
    EXPECT_EQ(Dynamic(t).toString().std(), name);
  }
  EXPECT_EQ(TypeObjects::String()->info(), StringMembers::classInfo());
  EXPECT_EQ(TypeObjects::Array()->info(), &ArrayBase::__staticClass());
  // Only names that have a type object are found; the others give a null reference.
  EXPECT_FALSE(TypeObjects::byName("Dynamic"));
  EXPECT_EQ(Reflect::classOf("text"), TypeObjects::stringInfo());
  EXPECT_THROW(TypeObjects::intInfo()->create(Args()), std::exception) << "type objects create nothing";
  EXPECT_FALSE(TypeObjects::boolInfo()->canCreateEmpty());

  EXPECT_TRUE(call("is", {1, Dynamic(TypeObjects::Int())}).toBool());
  // "1" looks like a number, but is() does not parse text.
  EXPECT_FALSE(call("is", {"1", Dynamic(TypeObjects::Int())}).toBool());
  EXPECT_TRUE(call("instance", {"s", Dynamic(TypeObjects::Int())}).isNull());
}

TEST(StdConvert, IntStringAndParsing) {
  struct IntCase {
    Dynamic v;
    int32_t expected;
  };
  // Fractions are cut toward zero. Large values wrap to 32 bits: 1e10 - 2 * 4294967296 =
  // 1410065408. 3e30 gives 0, which fits wrapping, since a double of that size is a multiple of
  // 2^49. NaN and null give 0, and so does the text "5", because only parseInt reads digits.
  const std::vector<IntCase> ints = {
      {2.7, 2}, {-2.7, -2}, {1e10, 1410065408}, {kNaN, 0}, {3e30, 0}, {9, 9}, {true, 1}, {Dynamic(), 0}, {"5", 0},
  };
  for (const IntCase& c : ints) {
    EXPECT_EQ(Std::toInt(c.v), c.expected) << c.v.toString().std();
    // Repeats the conversion through the registered name and also checks that the result is an
    // Int, not a Float of equal value.
    Dynamic byName = call("int", {c.v});
    EXPECT_TRUE(byName.isInt());
    EXPECT_EQ(byName.rawInt(), c.expected);
  }

  EXPECT_EQ(Std::string(Dynamic()).std(), "null");
  // A whole Float is printed without ".0", unlike in the Serializer's text, where 2.0 must stay
  // apart from 2.
  EXPECT_EQ(Std::string(2.0).std(), "2");
  EXPECT_EQ(Std::string(makeArray<Dynamic>({1, "a"})).std(), "[1,a]");
  EXPECT_EQ(call("string", {false}).toString().std(), "false");

  // parseInt accepts a hex prefix, skips leading space and stops at the first character that does
  // not fit, so " -12px" gives -12. With no digits at all it returns null, which cannot be
  // mistaken for a parsed 0.
  EXPECT_EQ(Std::parseInt("0x1F"), Dynamic(31));
  EXPECT_TRUE(Std::parseInt(" -12px").isInt());
  EXPECT_EQ(Std::parseInt(" -12px").rawInt(), -12);
  EXPECT_TRUE(Std::parseInt("px").isNull());
  EXPECT_TRUE(Std::parseInt(String()).isNull());
  EXPECT_EQ(call("parseInt", {"42"}).rawInt(), 42);
  EXPECT_TRUE(call("parseInt", {""}).isNull());

  EXPECT_EQ(Std::parseFloat("1.5e3x"), 1500.0);
  // parseFloat returns a plain double, so it reports failure as NaN where parseInt gives null.
  EXPECT_TRUE(std::isnan(Std::parseFloat("x")));
  EXPECT_TRUE(std::isnan(Std::parseFloat(String())));
  EXPECT_EQ(call("parseFloat", {"-.5"}).toFloat(), -0.5);
}

TEST(StdRandom, InRange) {
  // The upper bound is exclusive: random(3) may give 0, 1 or 2. Repeated draws make a rare value
  // outside the range more likely to show.
  for (int i = 0; i < 500; ++i) {
    int32_t r = Std::random(3);
    ASSERT_TRUE(r >= 0 && r < 3) << r;
  }
  // A bound of zero or less leaves no range to draw from and gives 0.
  EXPECT_EQ(Std::random(0), 0);
  EXPECT_EQ(Std::random(-1), 0);
  Dynamic r = call("random", {100});
  EXPECT_TRUE(r.isInt());
  EXPECT_TRUE(r.rawInt() >= 0 && r.rawInt() < 100);
}
