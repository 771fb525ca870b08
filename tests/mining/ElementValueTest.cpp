/*
 * Checks that ElementValue gives matching answers for a plain XML element, a view over it and a
 * view merging two elements, by running one table of cases through the same expectations. It then
 * covers the inputs outside that table: a null value, and a script record that answers through its
 * own "get" function.
 */
#include "mining/ElementValue.hpp"

#include <gtest/gtest.h>

#include "mining/Iteration.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::ElementValue;
using mining::Iteration;

rt::Ref<rt::Xml> element(const char* text) { return rt::Xml::parseElement(rt::String(text)); }

// Counts by walking the iterator to its end, so an iterator passed here is used up.
int32_t count(const rt::Dynamic& it) {
  int32_t n = 0;
  Iteration::forEach(it, [&](const rt::Dynamic&) { ++n; });
  return n;
}

TEST(ElementValueTest, PlainElementsViewsAndMergedViewsAnswerAlike) {
  auto base = element(R"(<item id="a" cost="3"><use slot="x"/><use slot="y"/></item>)");
  auto over = element(R"(<item id="b"><use slot="z"/></item>)");
  auto path = rt::make<orvexfl::XmlPath>(base, rt::String(""));
  // The first argument wins for attributes, and children of both are kept: id is "b" from over,
  // cost falls back to "3" from base, and the uses add up to 1 + 2 = 3.
  auto merged = rt::make<orvexfl::XmlDual>(rt::make<orvexfl::XmlPath>(over, rt::String("")), path);
  struct Case {
    const char* what;
    rt::Dynamic element;
    const char* id;
    const char* cost;
    int32_t uses;
  };
  const Case cases[] = {
      {"plain element", rt::Dynamic(base), "a", "3", 2},
      {"view", rt::Dynamic(path), "a", "3", 2},
      {"merged view", rt::Dynamic(merged), "b", "3", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ElementValue::attr(c.element, rt::String("id")).std(), c.id) << c.what;
    EXPECT_EQ(ElementValue::attr(c.element, rt::String("cost")).std(), c.cost) << c.what;
    EXPECT_TRUE(ElementValue::attr(c.element, rt::String("missing")).isNull()) << c.what;
    EXPECT_EQ(count(ElementValue::elementsNamed(c.element, rt::String("use"))), c.uses) << c.what;
    EXPECT_EQ(ElementValue::nodeName(c.element).std(), "item") << c.what;
  }
  EXPECT_EQ(count(ElementValue::elements(rt::Dynamic(base))), 2);
}

TEST(ElementValueTest, NullHasNothingAndOtherValuesAreAskedByName) {
  EXPECT_TRUE(ElementValue::attr(rt::Dynamic(), rt::String("id")).isNull());
  EXPECT_TRUE(ElementValue::elementsNamed(rt::Dynamic(), rt::String("use")).isNull());
  EXPECT_TRUE(ElementValue::nodeName(rt::Dynamic()).isNull());
  // A script's record standing in for an element.
  auto rec = rt::make<rt::Anon>();
  // The angle brackets prove that the record's own function was called with the attribute name:
  // "id" comes back as "<id>".
  rec->set(rt::Atom("get"), rt::Dynamic(rt::fn([](rt::String name) { return rt::String("<" + name.std() + ">"); })));
  EXPECT_EQ(ElementValue::attr(rt::Dynamic(rec), rt::String("id")).std(), "<id>");
}

}  // namespace
