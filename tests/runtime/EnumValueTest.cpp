/*
 * Checks enum values built at run time from a table of constructors: their text, identity,
 * equality, hashing and access by name. The tests share one definition, which the helper registers
 * on first use and returns by reference afterwards. Values are made from it by constructor name or
 * by index, then compared directly or wrapped in a Dynamic and read through Reflect.
 */
#include <gtest/gtest.h>

#include "runtime/ClassValue.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;

namespace {

EnumInfo& err() {
  // List position is the constructor index and the number beside each name is its argument count,
  // so EUnterminatedString is index 2 and EAt is index 3. Reordering the list breaks the tests
  // that use indices.
  static EnumInfo& e = EnumInfo::define(
      "test.enums.Error", {{"EInvalidChar", 1}, {"EUnexpected", 1}, {"EUnterminatedString", 0}, {"EAt", 2}});
  return e;
}

}  // namespace

TEST(EnumValueTest, TextForms) {
  EnumInfo& E = err();
  struct Case {
    Ref<EnumValue> v;
    const char* text;
  };
  const Case cases[] = {
      {E.make("EInvalidChar", {35}), "EInvalidChar(35)"},
      {E.make("EUnexpected", {"else"}), "EUnexpected(else)"},
      {E.make("EUnterminatedString"), "EUnterminatedString"},
      {E.make("EAt", {Dynamic(E.make("EUnexpected", {"x"})), 1.5}), "EAt(EUnexpected(x),1.5)"},
      {E.make("EAt", {"only"}), "EAt(only,null)"},  // missing arguments are null
  };
  for (const Case& c : cases) EXPECT_EQ(Dynamic(c.v).toString().std(), c.text);
}

TEST(EnumValueTest, ZeroArgumentValuesAreSingletons) {
  EnumInfo& E = err();
  EXPECT_EQ(E.make("EUnterminatedString"), E.make(2, {}));
  EXPECT_EQ(E.instance(2), E.make(2));
  // Constructor 0 takes an argument, so it has no shared instance to return.
  EXPECT_EQ(E.instance(0), nullptr);
  EXPECT_TRUE(Dynamic(E.make(2)) == Dynamic(E.make(2)));
  EXPECT_FALSE(Dynamic(E.make(0, {1})) == Dynamic(E.make(0, {1})));  // identity
  EXPECT_EQ(E.allInstances().size(), 1u);
  EXPECT_EQ(&EnumInfo::define("test.enums.Error", {}), &E);  // defined once
  EXPECT_EQ(EnumInfo::byName("test.enums.Error"), &E);
}

TEST(EnumValueTest, StructuralEquality) {
  EnumInfo& E = err();
  static EnumInfo& Other = EnumInfo::define("test.enums.Other", {{"EInvalidChar", 1}});
  auto nested = [&](const char* s) { return E.make("EAt", {Dynamic(E.make("EUnexpected", {s})), 1}); };
  EXPECT_TRUE(nested("a")->equals(*nested("a")));
  EXPECT_EQ(nested("a")->hashCode(), nested("a")->hashCode());
  EXPECT_FALSE(nested("a")->equals(*nested("b")));
  // Arguments compare by numeric value, so the integer 1 matches the float 1.0.
  EXPECT_TRUE(E.make(0, {1})->equals(*E.make(0, {1.0})));
  EXPECT_FALSE(E.make(0, {1})->equals(*E.make(1, {1})));
  // Name, index and argument all match here; only the owning enum differs.
  EXPECT_FALSE(E.make(0, {1})->equals(*Other.make(0, {1})));
  EXPECT_TRUE(EnumValue::enumEq(Dynamic(nested("z")), Dynamic(nested("z"))));
  EXPECT_TRUE(EnumValue::enumEq(3, 3.0));

  // A deep chain compares without deep native recursion.
  Ref<EnumValue> a = E.make("EUnexpected", {0}), b = E.make("EUnexpected", {0});
  // The two chains share no nodes, so equality can't stop early on identity and has to go through
  // all 100000 levels.
  for (int i = 0; i < 100000; ++i) {
    a = E.make("EAt", {Dynamic(a), i});
    b = E.make("EAt", {Dynamic(b), i});
  }
  EXPECT_TRUE(a->equals(*b));
  EXPECT_EQ(a->hashCode(), b->hashCode());
  EXPECT_FALSE(a->toString().empty());
}

TEST(EnumValueTest, ReflectionFace) {
  EnumInfo& E = err();
  Dynamic v = Dynamic(E.make("EAt", {"p", 4}));
  EXPECT_EQ(Reflect::field(v, "name").toString().std(), "EAt");
  EXPECT_EQ(Reflect::field(v, "index").toInt(), 3);
  EXPECT_EQ(Reflect::field(v, "params").toString().std(), "[p,4]");
  EXPECT_TRUE(v.isObjKind(ObjKind::Enum));

  // The enum as a class-like value: constants and constructor functions.
  Dynamic cls = Dynamic(E.value());
  EXPECT_EQ(Reflect::field(cls, "EUnterminatedString"), Dynamic(E.make(2)));
  Dynamic made = Reflect::callField(cls, "EUnexpected", {"x"});
  EXPECT_EQ(made.toString().std(), "EUnexpected(x)");
  EXPECT_EQ(&made.as<EnumValue>()->enumInfo(), &E);
  // An unknown name reads as null through reflection, while make throws for it.
  EXPECT_TRUE(Reflect::field(cls, "Nope").isNull());

  EXPECT_THROW(E.make("Nope"), Throw);
  // Valid indices here run from 0 to 3.
  EXPECT_THROW(E.make(9), Throw);
  EXPECT_EQ(E.indexOf("EUnexpected"), 1);
  EXPECT_TRUE(made.as<EnumValue>()->is("EUnexpected"));
}
