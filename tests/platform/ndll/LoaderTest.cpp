/*
 * Loads primitives from a small test extension and checks what crosses the border between game
 * values and native code. Most tests go through one helper that loads a primitive by name and
 * argument count and calls it at once, and a second helper turns a throw into text that can be
 * compared. The handle stack in HostValues is shared by all calls, so tests also check that it is
 * empty again once calls have returned or thrown.
 */
#include "platform/ndll/Loader.hpp"

#include <gtest/gtest.h>

#include "platform/ndll/HostValues.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace {

using platform::ndll::HostValues;
using platform::ndll::Loader;

const rt::String kExtension("cragmere_test_extension");

// The count n is part of the lookup and is not taken from args, so the two must be kept in step by
// hand.
rt::Dynamic call(const char* name, int32_t n, std::initializer_list<rt::Dynamic> args) {
  return rt::callFunction(Loader::load(kExtension, rt::String(name), n), args);
}

// Only rt::Throw is caught; any other exception escapes to the test runner. The fixed text for no
// throw makes a comparison fail with a readable message.
std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Throw& t) {
    return std::string(t.value().toString().view());
  }
  return "(nothing thrown)";
}

TEST(LoaderTest, APrimitiveIsAFunctionOfItsArgumentCountOverTheGamesValues) {
  const rt::Dynamic add = Loader::load(kExtension, rt::String("add"), 2);
  ASSERT_TRUE(add.as<rt::Function>());
  EXPECT_EQ(add.as<rt::Function>()->arity(), 2);
  EXPECT_EQ(rt::callFunction(add, {rt::Dynamic(40), rt::Dynamic(2)}).toInt(), 42);
  // Values come back as they went in, objects by reference.
  auto record = rt::anon({{"x", 1}});
  // Compares object addresses, so a copy with equal fields would fail here.
  EXPECT_EQ(call("echo", 1, {rt::Dynamic(record)}).object(), record.get());
  EXPECT_EQ(call("echo", 1, {rt::Dynamic(rt::String("text"))}).toString().view(), "text");
  EXPECT_TRUE(call("echo", 1, {rt::Dynamic()}).isNull());
  // Objects and arrays made by the extension are the game's own.
  auto made = call("record", 2, {rt::Dynamic(rt::String("a")), rt::Dynamic(3)}).as<rt::Anon>();
  ASSERT_TRUE(made);
  ASSERT_EQ(made->entries().size(), 2u);
  EXPECT_EQ(made->entries()[0].first.view(), "name");
  EXPECT_EQ(made->get("n").toInt(), 3);
  auto list = call("list", 1, {rt::Dynamic(4)}).as<rt::DynArray>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->length(), 4);
  EXPECT_EQ(list->get(2).toString().view(), "ab");
  EXPECT_EQ(list->get(0).toString().view(), "");
  // Every handle a call made is given back when it returns.
  EXPECT_EQ(HostValues::handlesInUse(), 0u);
}

TEST(LoaderTest, TypeCodesFieldsAndArgumentCounts) {
  // A whole number has its own code: 7 gives 0xFF, while 1.5 gives 1.
  struct Case {
    rt::Dynamic v;
    int type;
  } cases[] = {{rt::Dynamic(), 0},
               {rt::Dynamic(1.5), 1},
               {rt::Dynamic(true), 2},
               {rt::Dynamic(rt::String("s")), 3},
               {rt::Dynamic(rt::anon()), 4},
               {rt::Dynamic(rt::make<rt::DynArray>()), 5},
               {rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }, 2)), 6},
               {rt::Dynamic(7), 0xFF}};
  for (const Case& c : cases) EXPECT_EQ(call("type", 1, {c.v}).toInt(), c.type) << std::string(c.v.toString().view());
  EXPECT_EQ(call("nargs", 1, {rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }, 2))}).toInt(), 2);
  // A function made without a declared count reports -1, which keeps it apart from one that takes
  // no arguments.
  EXPECT_EQ(call("nargs", 1, {rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }))}).toInt(), -1);
  auto o = rt::anon({{"code", 200}});
  EXPECT_EQ(call("field", 2, {rt::Dynamic(o), rt::Dynamic(rt::String("code"))}).toInt(), 200);
  EXPECT_TRUE(call("field", 2, {rt::Dynamic(o), rt::Dynamic(rt::String("missing"))}).isNull());
}

TEST(LoaderTest, ARootKeepsACallbackAliveAcrossCallsAndItsThrowsReachTheGame) {
  int calls = 0;
  // The callback captures the local calls by reference, so it must not be fired after this test
  // returns.
  call("keep", 1, {rt::Dynamic(rt::nativeFunction([&calls](rt::Args a) {
         ++calls;
         if (a[0].toInt() < 0) rt::throwString("negative");
         return rt::Dynamic(a[0].toInt() * 2);
       }, 1))});
  EXPECT_EQ(call("fire", 1, {rt::Dynamic(21)}).toInt(), 42);
  EXPECT_EQ(thrown([] { call("fire", 1, {rt::Dynamic(-1)}); }), "negative");
  // The count goes up before the negative check, so the call that threw is counted too: 21 and -1
  // make 2.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(HostValues::handlesInUse(), 0u);
  EXPECT_EQ(thrown([] { call("fail", 0, {}); }), "Bad function (test_extension:7)");
  // Hands over null in place of the callback before calls goes out of scope.
  call("keep", 1, {rt::Dynamic()});
}

TEST(LoaderTest, AMissingLibraryOrPrimitiveThrows) {
  EXPECT_EQ(thrown([] { Loader::load(rt::String("no_such_extension"), rt::String("x"), 0); }),
            "Could not load module no_such_extension");
  // A base name never reaches another folder.
  EXPECT_EQ(thrown([] { Loader::load(rt::String("../cragmere_test_extension"), rt::String("add"), 2); }),
            "Could not load module ../cragmere_test_extension");
  // The primitive exists with two arguments, yet asking for three fails: the count is joined to
  // the name, giving add__3.
  EXPECT_EQ(thrown([] { Loader::load(kExtension, rt::String("add"), 3); }), "Could not find primitive add__3");
  EXPECT_EQ(thrown([] { Loader::load(kExtension, rt::String("missing"), 0); }), "Could not find primitive missing__0");
}

TEST(LoaderTest, TheResolverAnswersThePublishedOperationsAndNotTheBufferOnes) {
  EXPECT_NE(HostValues::resolve("val_type"), nullptr);
  EXPECT_NE(HostValues::resolve("val_call2"), nullptr);
  EXPECT_EQ(HostValues::resolve("alloc_buffer"), nullptr);
  EXPECT_EQ(HostValues::resolve("no_such_operation"), nullptr);
  EXPECT_EQ(HostValues::resolve(nullptr), nullptr);
}

}  // namespace
