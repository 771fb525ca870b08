/*
 * Exercises the runtime's arrays along two paths: script members called by name through Reflect,
 * and the C++ methods of the typed and dynamic arrays. Most checks turn the array or result into
 * text and compare that, so they cover element order, fill values and number formatting together.
 * Tests build their own arrays and share no state, but steps inside a test often depend on the
 * array left by the step before.
 */
#include <gtest/gtest.h>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Convert.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;

namespace {

Ref<DynArray> dyn(std::initializer_list<Dynamic> v) { return make<DynArray>(v); }

// Calls a script member of an array by name.
Dynamic call(const Ref<ArrayBase>& a, const char* name, std::initializer_list<Dynamic> args = {}) {
  // Arguments and result travel as Dynamic values, as in a script call, so out-of-range and empty
  // cases can answer differently here than through the typed methods.
  return Reflect::callField(Dynamic(a), Atom(name), args);
}

std::string text(const Dynamic& d) { return d.toString().std(); }

}  // namespace

TEST(ArrayTest, PastEndReadsGiveZeroAndWritesGrow) {
  auto ints = makeArray<int32_t>({1, 2});
  EXPECT_EQ(ints->get(5), 0);
  EXPECT_TRUE(ints->getDyn(5).isInt());
  EXPECT_TRUE(ints->getDyn(-1).isInt());
  // Writing index 4 of a two-element array extends it to length 5; the skipped slots 2 and 3 take
  // the element type's zero.
  ints->set(4, 9);
  ints->set(-1, 7);  // ignored
  EXPECT_EQ(text(Dynamic(ints)), "[1,2,0,0,9]");

  // In a dynamic array the gap is filled with null instead of 0.
  auto d = dyn({1});
  EXPECT_TRUE(d->getDyn(3).isNull());
  d->setDyn(2, Dynamic("x"));
  d->setDyn(-2, Dynamic("y"));
  EXPECT_EQ(text(Dynamic(d)), "[1,null,x]");

  auto strings = makeArray<String>({String("a")});
  // The number is converted to the text 5 on the way in, while the skipped slot becomes a null
  // string.
  strings->setDyn(2, Dynamic(5));
  EXPECT_EQ(text(Dynamic(strings)), "[a,null,5]");
}

TEST(ArrayTest, SpliceNegativeAndClampedPositions) {
  struct Case {
    int32_t pos, len;
    const char* removed;
    const char* rest;
  };
  // A negative position counts from the end and stops at 0: with five elements, -2 starts at 3 and
  // -9 at 0. The length is cut to what remains, so 99 from position 3 removes two; a negative
  // length removes nothing.
  const Case cases[] = {
      {1, 2, "[1,2]", "[0,3,4]"},  {-2, 1, "[3]", "[0,1,2,4]"}, {-9, 2, "[0,1]", "[2,3,4]"},
      {3, 99, "[3,4]", "[0,1,2]"}, {5, 1, "[]", "[0,1,2,3,4]"},  {9, 1, "[]", "[0,1,2,3,4]"},
      {1, -1, "[]", "[0,1,2,3,4]"},
  };
  for (const Case& c : cases) {
    auto a = makeArray<int32_t>({0, 1, 2, 3, 4});
    Dynamic removed = call(a, "splice", {c.pos, c.len});
    EXPECT_EQ(text(removed), c.removed) << c.pos << "," << c.len;
    EXPECT_EQ(text(Dynamic(a)), c.rest) << c.pos << "," << c.len;
    EXPECT_NE(removed.as<Array<int32_t>>(), nullptr);  // same element type
  }
}

TEST(ArrayTest, SliceNegativeAndClampedPositions) {
  struct Case {
    Dynamic pos, end;
    const char* expected;
  };
  // The end is exclusive and may also be negative: 1 to -1 means 1 to 4, giving [1,2,3]. A null
  // end runs to the last element, and an end before the start gives an empty array.
  const Case cases[] = {
      {1, Dynamic(), "[1,2,3,4]"}, {1, 3, "[1,2]"}, {-2, Dynamic(), "[3,4]"}, {1, -1, "[1,2,3]"},
      {-9, 2, "[0,1]"},            {3, 1, "[]"},    {2, 99, "[2,3,4]"},       {7, Dynamic(), "[]"},
  };
  // One array serves all cases because slice leaves its source unchanged, which the length check
  // afterwards confirms.
  auto a = dyn({0, 1, 2, 3, 4});
  for (const Case& c : cases) EXPECT_EQ(text(call(a, "slice", {c.pos, c.end})), c.expected) << text(c.pos) << "," << text(c.end);
  EXPECT_EQ(a->length(), 5);
}

TEST(ArrayTest, InsertCountsNegativePositionsFromTheEnd) {
  struct Case {
    int32_t pos;
    const char* expected;
  };
  // With three elements, -1 becomes index 2, so the 9 lands before the last element, not after it.
  // Appending takes a position at or beyond the length.
  const Case cases[] = {{0, "[9,1,2,3]"}, {1, "[1,9,2,3]"}, {3, "[1,2,3,9]"}, {7, "[1,2,3,9]"},
                        {-1, "[1,2,9,3]"}, {-3, "[9,1,2,3]"}, {-7, "[9,1,2,3]"}};
  for (const Case& c : cases) {
    auto a = dyn({1, 2, 3});
    call(a, "insert", {c.pos, 9});
    EXPECT_EQ(text(Dynamic(a)), c.expected) << c.pos;
  }
}

TEST(ArrayTest, SearchUsesDynamicEquality) {
  auto ints = makeArray<int32_t>({1, 2, 1, 3});
  EXPECT_EQ(call(ints, "indexOf", {1.0}).toInt(), 0);
  EXPECT_EQ(call(ints, "indexOf", {1, 1}).toInt(), 2);
  // The start -2 becomes 4 - 2 = 2, where the second 1 sits.
  EXPECT_EQ(call(ints, "indexOf", {1, -2}).toInt(), 2);
  EXPECT_EQ(call(ints, "lastIndexOf", {1.0}).toInt(), 2);
  EXPECT_EQ(call(ints, "lastIndexOf", {1, 1}).toInt(), 0);
  // A backward search from index 2 never looks at index 3, which holds the only 3.
  EXPECT_EQ(call(ints, "lastIndexOf", {3, -2}).toInt(), -1);
  // Numbers match across int and float, but a string doesn't equal the number it spells.
  EXPECT_EQ(call(ints, "indexOf", {"1"}).toInt(), -1);
  EXPECT_TRUE(call(ints, "contains", {3.0}).toBool());
  // Takes out just the first match; the 1 at index 2 stays.
  EXPECT_TRUE(call(ints, "remove", {1.0}).toBool());
  EXPECT_FALSE(call(ints, "remove", {7}).toBool());
  EXPECT_EQ(text(Dynamic(ints)), "[2,1,3]");

  auto d = dyn({"a", 1.0, "b"});
  EXPECT_EQ(call(d, "indexOf", {1}).toInt(), 1);
  EXPECT_TRUE(d->remove(Dynamic(1)));
  EXPECT_EQ(d->indexOf(Dynamic("b")), 1);
}

TEST(ArrayTest, SortIsStable) {
  auto a = dyn({"b1", "a1", "c1", "b2", "a2", "b3", "a3"});
  // Compares the letter alone, so elements with the same letter tie and their digits reveal
  // whether the original order was kept.
  auto byLetter = fn([](String x, String y) { return x.charCodeAt(0) - y.charCodeAt(0); });
  call(a, "sort", {Dynamic(byLetter)});
  EXPECT_EQ(text(Dynamic(a)), "[a1,a2,a3,b1,b2,b3,c1]");

  auto typed = makeArray<int32_t>({30, 11, 20, 12, 31, 10});
  // Integer division compares tens: 11, 12 and 10 all tie at 1 and must stay in that order.
  typed->sort([](int32_t x, int32_t y) { return x / 10 - y / 10; });
  EXPECT_EQ(text(Dynamic(typed)), "[11,12,10,20,30,31]");
}

TEST(ArrayTest, FailingComparatorLeavesArrayIntact) {
  auto a = dyn({3, 1, 2, 5, 4});
  int calls = 0;
  auto throwing = nativeFunction([&](Args) -> Dynamic {
    // Ordering five elements takes at least four comparisons, so the throw is reached while the
    // sort is under way.
    if (++calls == 4) throwString("boom");
    return -1;
  });
  EXPECT_THROW(call(a, "sort", {Dynamic(throwing)}), Throw);
  EXPECT_EQ(text(Dynamic(a)), "[3,1,2,5,4]");

  // An inconsistent comparator that also changes the array: no crash, and
  // the result is a permutation of the elements as they were.
  auto big = make<DynArray>();
  for (int i = 0; i < 200; ++i) big->push(i);
  uint32_t seed = 7;
  auto chaotic = nativeFunction([&](Args) -> Dynamic {
    big->push(-1);
    // The fixed seed and wrapping unsigned arithmetic give the same sequence on every run; the
    // return below yields -1, 0 or 1.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>(seed >> 16) % 3 - 1;
  });
  call(big, "sort", {Dynamic(chaotic)});
  // Elements pushed by the comparator during the sort must not survive it.
  ASSERT_EQ(big->length(), 200);
  std::vector<bool> seen(200);
  for (const Dynamic& v : *big) seen[static_cast<size_t>(v.toInt())] = true;
  // With the length fixed at 200, 200 different values seen means none was lost or doubled.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 200);
}

TEST(ArrayTest, JoinAndTextForms) {
  auto inner = makeArray<int32_t>({2});
  auto a = dyn({1, "a", Dynamic(), 1.5, Dynamic(inner)});
  EXPECT_EQ(call(a, "join", {", "}).toString().std(), "1, a, null, 1.5, [2]");
  EXPECT_EQ(call(a, "toString").toString().std(), "[1,a,null,1.5,[2]]");
  EXPECT_EQ(dyn({})->join(String("-")).std(), "");
  a->push(Dynamic(a));  // an array inside itself
  EXPECT_EQ(text(Dynamic(a)), "[1,a,null,1.5,[2],[...]]");
  // Removes the self-reference so the array doesn't end the test holding itself.
  a->pop();
}

TEST(ArrayTest, ScriptMembers) {
  auto a = dyn({1, 2});
  EXPECT_EQ(Reflect::field(Dynamic(a), "length").toInt(), 2);
  EXPECT_THROW(Reflect::setField(Dynamic(a), "length", 5), Throw);
  EXPECT_EQ(call(a, "push", {3}).toInt(), 3);
  call(a, "unshift", {0});
  EXPECT_EQ(call(a, "pop").toInt(), 3);
  EXPECT_EQ(call(a, "shift").toInt(), 0);
  // Through the script call an empty array gives null, even one of ints, whereas the typed pop on
  // an empty int array returns 0.
  EXPECT_TRUE(call(dyn({}), "pop").isNull());
  EXPECT_TRUE(call(makeArray<int32_t>({}), "shift").isNull());

  // The copy must be independent: reverse works in place on the original and the copy keeps [1,2].
  Dynamic c = call(a, "copy");
  call(a, "reverse");
  EXPECT_EQ(text(Dynamic(a)) + text(c), "[2,1][1,2]");

  Dynamic joined = call(makeArray<int32_t>({7}), "concat", {Dynamic(dyn({8.9, "x"}))});
  EXPECT_EQ(text(joined), "[7,8,0]");  // converted to the receiver's element type
  EXPECT_NE(joined.as<Array<int32_t>>(), nullptr);

  auto odd = fn([](int32_t v) { return v % 2 == 1; });
  auto twice = fn([](int32_t v) { return v * 2; });
  auto nums = makeArray<int32_t>({1, 2, 3, 4});
  Dynamic f = call(nums, "filter", {Dynamic(odd)});
  EXPECT_EQ(text(f), "[1,3]");
  EXPECT_NE(f.as<Array<int32_t>>(), nullptr);
  // Unlike filter, map called by name returns a dynamic array, even when the callback yields ints.
  Dynamic m = call(nums, "map", {Dynamic(twice)});
  EXPECT_EQ(text(m), "[2,4,6,8]");
  EXPECT_NE(m.as<DynArray>(), nullptr);

  call(nums, "resize", {6});
  EXPECT_EQ(text(Dynamic(nums)), "[1,2,3,4,0,0]");
  call(nums, "resize", {2});
  EXPECT_EQ(text(Dynamic(nums)), "[1,2]");
  // Growing again after the cut to two must show 0 in the third slot, not the 3 that was there
  // before.
  resizeArray(nums, 3);
  EXPECT_EQ(text(Dynamic(nums)), "[1,2,0]");
  EXPECT_EQ(Reflect::className(Dynamic(nums)).std(), "Array");
  EXPECT_NE(rt::as<DynArray>(ClassInfo::byName("Array")->create({})), nullptr);  // `new Array()`
}

TEST(ArrayTest, IteratorIsLive) {
  auto a = dyn({1, 2});
  Dynamic it = call(a, "iterator");
  std::string seen;
  while (Reflect::callField(it, "hasNext", {}).toBool()) {
    Dynamic v = Reflect::callField(it, "next", {});
    seen += text(v);
    // Pushing during the first step lengthens the array under the iterator; hasNext has to notice,
    // so the loop also visits the 3.
    if (v.toInt() == 1) a->push(3);
  }
  EXPECT_EQ(seen, "123");
}

TEST(ArrayTest, TypedApi) {
  auto a = makeArray<int32_t>({5, 6, 7});
  // Gives [5,6,9,7]; the removals below then leave [9], which the map turns into 13.5.
  a->insert(-1, 9);
  EXPECT_EQ(a->indexOf(9), 2);
  EXPECT_EQ(a->lastIndexOf(5), 0);
  EXPECT_TRUE(a->remove(6));
  EXPECT_EQ(a->pop(), 7);
  EXPECT_EQ(a->shift(), 5);
  EXPECT_EQ(makeArray<int32_t>({})->pop(), 0);
  auto sq = a->map([](int32_t v) { return v * 1.5; });
  // The typed map takes its element type from the callback's return type, here double.
  static_assert(std::is_same_v<decltype(sq), Ref<Array<double>>>);
  EXPECT_EQ(text(Dynamic(sq)), "[13.5]");
  EXPECT_EQ(text(Dynamic(makeArray<int32_t>({1, 2, 3})->splice(-2, 1))), "[2]");
}

TEST(ArrayTest, ConvertsElementWiseToTypedArrays) {
  auto src = dyn({1, 2.7, "3", Dynamic(), true});
  Ref<Array<int32_t>> ints = Convert<Ref<Array<int32_t>>>::from(Dynamic(src));
  ASSERT_NE(ints, nullptr);
  // 2.7 is truncated to 2 and true becomes 1; the string "3" is not parsed and gives 0, as null
  // does.
  EXPECT_EQ(std::vector<int32_t>(ints->begin(), ints->end()), (std::vector<int32_t>{1, 2, 0, 0, 1}));
  EXPECT_EQ(src->length(), 5);  // the source is left as it was

  EXPECT_EQ(Convert<Ref<Array<int32_t>>>::from(Dynamic(ints)), ints);  // same type: the same array
  // A value that is no array converts to a null reference instead of throwing.
  EXPECT_EQ(Convert<Ref<Array<int32_t>>>::from(Dynamic("x")), nullptr);
}
