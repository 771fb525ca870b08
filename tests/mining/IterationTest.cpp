/*
 * Checks that Iteration walks the iterators of plain elements, views, merged views and empty
 * sources in order, and that it also drives array iterators and script records. The ids helper
 * drains an iterator through forEach into a list of strings, so both order and length are compared
 * at once.
 */
#include "mining/Iteration.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvex/common/NullIterator.hpp"
#include "orvexfl/EmptyXml.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Iteration;

rt::Ref<orvexfl::XmlPath> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// The "id" of every value left in the iterator, in order (views and plain
// elements alike; "?" for anything else).
std::vector<std::string> ids(const rt::Dynamic& it) {
  // Values that are not elements are recorded by their text, which is how the strings and numbers
  // of the second test can be compared.
  std::vector<std::string> out;
  Iteration::forEach(it, [&](const rt::Dynamic& v) {
    if (auto x = v.as<rt::Xml>())
      out.push_back(x->get(rt::String("id")).std());
    else if (auto p = v.as<orvexfl::IXml>())
      out.push_back(p->get(rt::String("id")).std());
    else
      out.push_back(v.isNull() ? "null" : v.toString().std());
  });
  return out;
}

TEST(IterationTest, WalksEveryKindOfIteratorTheDataViewsHandOut) {
  auto a = view(R"(<a><s id="1"/><t id="x"/><s id="2"/></a>)");
  auto b = view(R"(<b><s id="3"/></b>)");
  struct Case {
    const char* what;
    rt::Dynamic it;
    std::vector<std::string> expected;
  };
  // The "t" child has to be skipped by name, and the merged view has to yield a's children before
  // b's, giving 1, 2, 3.
  const Case cases[] = {
      {"plain element children", rt::Dynamic(a->xml->elementsNamed(rt::String("s"))), {"1", "2"}},
      {"a view's children as views", a->elementPathsNamed(rt::String("s")), {"1", "2"}},
      {"a merged view", rt::make<orvexfl::XmlDual>(a, b)->elementsNamed(rt::String("s")), {"1", "2", "3"}},
      {"an empty view", rt::make<orvexfl::EmptyXml>()->elementsNamed(rt::String("s")), {}},
      {"an empty iterator", rt::Dynamic(rt::make<orvex::common::NullIterator>()), {}},
      {"a null iterator", rt::Dynamic(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(c.it), c.expected) << c.what;
}

TEST(IterationTest, OtherIteratorsAreAskedByName) {
  // An array's iterator, and a script's record answering hasNext/next.
  auto list = rt::make<rt::DynArray>();
  list->push(rt::Dynamic(rt::String("p")));
  list->push(rt::Dynamic(rt::String("q")));
  EXPECT_EQ(ids(rt::Reflect::iterator(rt::Dynamic(list))), (std::vector<std::string>{"p", "q"}));

  // Both closures must share one counter, since the decrement in next is what ends hasNext.
  // Starting at 2, next returns 2 and leaves 1, then returns 1 and leaves 0, and the walk stops.
  auto left = std::make_shared<int>(2);
  auto rec = rt::make<rt::Anon>();
  rec->set(rt::Atom("hasNext"), rt::Dynamic(rt::fn([left]() { return *left > 0; })));
  rec->set(rt::Atom("next"), rt::Dynamic(rt::fn([left]() { return rt::Dynamic((*left)--); })));
  EXPECT_EQ(ids(rt::Dynamic(rec)), (std::vector<std::string>{"2", "1"}));
  // A value that is no iterator has nothing next.
  EXPECT_FALSE(Iteration::hasNext(rt::Dynamic(rt::String("text"))));
  // Asking a null iterator for its next value yields null instead of failing.
  EXPECT_TRUE(Iteration::next(rt::Dynamic()).isNull());
}

}  // namespace
