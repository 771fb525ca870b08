// The small iterators (null, single, double, compound) and Pair.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "orvex/common/CompoundIterator.hpp"
#include "orvex/common/DoubleIterator.hpp"
#include "orvex/common/NullIterator.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;
using namespace orvex::common;

namespace {

// An iterator over the given values, as collections hand them out.
Dynamic over(std::initializer_list<Dynamic> values) { return Reflect::iterator(make<Array<Dynamic>>(values)); }

// Drains an iterator by name into "a,b,c".
std::string drain(const Dynamic& it) {
  std::string s;
  // Both methods are looked up by name, so the same helper drains collection iterators and the
  // typed classes under test. The guard ends the loop after 100 values, so an iterator that never
  // reports its end fails the comparison instead of hanging the test.
  for (int guard = 0; guard < 100 && Reflect::callField(it, "hasNext", {}).toBool(); ++guard) {
    if (!s.empty()) s += ",";
    s += Reflect::callField(it, "next", {}).toString().std();
  }
  return s;
}

// Gives the text of the thrown runtime value, or "" when f returns normally. Exceptions of other
// types are not caught here and reach the test framework.
std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

}  // namespace

TEST(IteratorsTest, NullAndSingle) {
  auto none = make<NullIterator>();
  EXPECT_FALSE(none->hasNext());
  EXPECT_TRUE(none->next().isNull());

  auto one = make<SingleIterator>(7);
  EXPECT_TRUE(one->hasNext());
  EXPECT_EQ(one->next(), Dynamic(7));
  EXPECT_FALSE(one->hasNext());
  EXPECT_TRUE(one->next().isNull());
  // Null doubles as the end mark, so a single iterator built on null is empty from the start.
  EXPECT_EQ(drain(make<SingleIterator>(Dynamic())), "");
}

TEST(IteratorsTest, DoubleIteratorSequences) {
  struct Case {
    const char* what;
    std::function<Dynamic()> first, second;
    const char* expect;
  };
  const Case cases[] = {
      {"both", [] { return over({1, 2}); }, [] { return over({3}); }, "1,2,3"},
      {"empty first", [] { return over({}); }, [] { return over({4, 5}); }, "4,5"},
      {"both empty", [] { return over({}); }, [] { return over({}); }, ""},
      {"no second", [] { return over({1}); }, [] { return Dynamic(); }, "1"},
      {"null stops", [] { return over({1, Dynamic(), 2}); }, [] { return over({3}); }, "1"},
  };
  // In "null stops" the null after 1 is taken as the end of the whole sequence: neither the 2
  // behind it nor the 3 of the second iterator comes out. A null second iterator just means there
  // is nothing to continue with.
  for (const Case& c : cases) EXPECT_EQ(drain(make<DoubleIterator>(c.first(), c.second())), c.expect) << c.what;

  auto empty = make<DoubleIterator>(over({}), over({}));
  EXPECT_FALSE(empty->hasNext());
  EXPECT_TRUE(empty->next().isNull());
  EXPECT_TRUE(empty->next().isNull());
}

TEST(IteratorsTest, DoubleIteratorFetchesAhead) {
  Dynamic first = over({1, 2});
  auto it = make<DoubleIterator>(first, Dynamic());
  // Construction already took 1 from the wrapped iterator.
  EXPECT_EQ(Reflect::callField(first, "next", {}), Dynamic(2));
  // The 1 was held since construction and the 2 was taken directly from the wrapped iterator
  // above, so once 1 is handed out the look-ahead finds nothing left.
  EXPECT_EQ(it->next(), Dynamic(1));
  EXPECT_FALSE(it->hasNext());
}

TEST(IteratorsTest, CompoundIteratorSkipsNullAndEmptyIterators) {
  Dynamic a = over({1, 2}), b = over({3});
  auto it = make<CompoundIterator>(over({over({}), Dynamic(), a, b}));
  EXPECT_EQ(drain(it), "1,2,3");
  EXPECT_TRUE(it->next().isNull());
  EXPECT_EQ(drain(make<CompoundIterator>(over({}))), "");
  // An empty or null inner iterator is skipped, but a null value inside one ends everything, so
  // the 3 is never reached.
  EXPECT_EQ(drain(make<CompoundIterator>(over({over({1, Dynamic(), 2}), over({3})}))), "1");
  // Our own iterators nest.
  auto nested = make<CompoundIterator>(
      over({make<SingleIterator>("x"), make<NullIterator>(), make<DoubleIterator>(over({"y"}), over({"z"}))}));
  EXPECT_EQ(drain(nested), "x,y,z");
}

TEST(IteratorsTest, Errors) {
  // These failures surface from the constructors alone, with no call to next, because the first
  // value is fetched while constructing.
  EXPECT_EQ(thrown([] { make<DoubleIterator>(Dynamic(), over({1})); }), "Null Object Reference");
  EXPECT_EQ(thrown([] { make<CompoundIterator>(Dynamic()); }), "Null Object Reference");
  EXPECT_EQ(thrown([] { make<DoubleIterator>(anon(), Dynamic()); }), "Null Function Pointer");
  // A hasNext field that is present but null fails with the same text as the missing one above.
  EXPECT_EQ(thrown([] { make<CompoundIterator>(over({anon({{"hasNext", Dynamic()}})})); }),
            "Null Function Pointer");
  // An array is a collection, not an iterator.
  EXPECT_EQ(thrown([] { make<CompoundIterator>(make<Array<Dynamic>>()); }), "Null Function Pointer");
}

TEST(IteratorsTest, ReachableByName) {
  const char* base = "com.tamsinvoll.orvex.common.";
  auto create = [&](const char* name, std::initializer_list<Dynamic> args) {
    const ClassInfo* ci = ClassInfo::byName((std::string(base) + name).c_str());
    EXPECT_NE(ci, nullptr) << name;
    return Dynamic(ci->create(Args(args.begin(), args.size())));
  };
  EXPECT_EQ(drain(create("NullIterator", {})), "");
  EXPECT_EQ(drain(create("SingleIterator", {"s"})), "s");
  EXPECT_EQ(drain(create("DoubleIterator", {over({1}), over({2})})), "1,2");
  EXPECT_EQ(drain(create("CompoundIterator", {over({over({1}), over({2})})})), "1,2");
  Dynamic p = create("Pair", {"a", 2});
  EXPECT_EQ(Reflect::field(p, "first"), Dynamic("a"));
  Reflect::setField(p, "second", 3.5);
  // The field held the integer 2 before; 3.5 reads back whole, so a write by name does not force
  // the earlier number type.
  EXPECT_EQ(Reflect::field(p, "second"), Dynamic(3.5));
}
