// The plain element view, the empty view and the child iterator.

#include <gtest/gtest.h>

#include <string>

#include "orvexfl/ENode.hpp"
#include "orvexfl/EmptyXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Array.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using orvexfl::EmptyXml;
using orvexfl::ENode;
using orvexfl::XmlPath;

rt::Ref<rt::Xml> xml(const std::string& text) { return rt::Xml::parseElement(rt::String(text)); }
// Gives the three answers of tristate() as text, so a missing attribute (null) shows up as
// "absent" and can't pass for false.
std::string xmlPathTri(const rt::Dynamic& d) { return d.isNull() ? "absent" : d.toString().std(); }

TEST(XmlPathTest, ReadsWritesAndKeepsItsPath) {
  auto e = xml(R"(<item id="a" t="true" u="True" v="1"> text <x n="1"/><y/><x n="2"/></item>)");
  auto p = rt::make<XmlPath>(e, rt::String("data/mod/"));
  EXPECT_TRUE(p->exists(rt::String("id")));
  EXPECT_TRUE(p->get(rt::String("nope")).isNull());
  EXPECT_EQ(p->getPathForAttr(rt::String("anything")).std(), "data/mod/");
  EXPECT_EQ(xmlPathTri(p->tristate(rt::String("t"))), "true");
  // Only the exact lower-case text "true" counts as true. "True" and "1" are present but give
  // false, and only a missing attribute gives null.
  EXPECT_EQ(xmlPathTri(p->tristate(rt::String("u"))), "false");
  EXPECT_EQ(xmlPathTri(p->tristate(rt::String("v"))), "false");
  EXPECT_EQ(xmlPathTri(p->tristate(rt::String("w"))), "absent");
  p->set(rt::String("id"), rt::String("b"));
  EXPECT_EQ(e->get(rt::String("id")).std(), "b");  // no copy
  EXPECT_EQ(p->nodeName().std(), "item");
  EXPECT_EQ(p->toString().std(), e->toString().std());
  // The text node before <x n="1"/> is skipped, because firstElement() looks for elements only.
  // The text-only <a> below has none, so it gives a null reference.
  auto first = rt::Dynamic(p->firstElement()).as<XmlPath>();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->nodeName().std(), "x");
  // A child view takes over its parent's path unchanged; no node name is appended.
  EXPECT_EQ(first->path.std(), "data/mod/");
  EXPECT_FALSE(rt::make<XmlPath>(xml("<a>only text</a>"), rt::String(""))->firstElement());
}

TEST(XmlPathTest, ElementWalks) {
  auto p = rt::make<XmlPath>(xml(R"(<r><x n="1"/><y n="2"/><x n="3"/></r>)"), rt::String("p/"));
  std::string seen;
  // elementsNamed() hands out raw rt::Xml elements and not views, so this loop calls the iterator
  // by field name and casts each value to rt::Xml.
  rt::Dynamic named = p->elementsNamed(rt::String("x"));
  while (rt::Reflect::callField(named, rt::Atom("hasNext"), {}).toBool())
    seen += rt::Reflect::callField(named, rt::Atom("next"), {}).as<rt::Xml>()->get(rt::String("n")).std();
  auto all = p->elements().as<ENode>();
  ASSERT_TRUE(all);
  while (all->hasNext()) {
    auto v = all->next();
    seen += "," + v->get(rt::String("n")).std() + v->path.std();
  }
  // The first loop adds 1 and 3, skipping <y>. The second visits all three children and adds a
  // comma, n and the inherited path for each.
  EXPECT_EQ(seen, "13,1p/,2p/,3p/");
}

TEST(XmlPathTest, EmptyViewAnswersNothing) {
  auto e = rt::make<EmptyXml>();
  // The write is accepted without an error and dropped, as the next two checks show.
  e->set(rt::String("a"), rt::String("b"));
  EXPECT_FALSE(e->exists(rt::String("a")));
  EXPECT_TRUE(e->get(rt::String("a")).isNull());
  EXPECT_TRUE(e->getPathForAttr(rt::String("a")).isNull());
  EXPECT_FALSE(e->firstElement());
  EXPECT_EQ(e->nodeName().std(), "");
  EXPECT_EQ(e->toString().std(), "<empty />");
  EXPECT_EQ(xmlPathTri(e->tristate(rt::String("a"))), "absent");
  // Each of the three must be a usable iterator and not null, since callers ask it for hasNext by
  // name.
  for (rt::Dynamic it : {e->elements(), e->elementsNamed(rt::String("x")), e->elementPathsNamed(rt::String("x"))})
    EXPECT_FALSE(rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool());
}

TEST(XmlPathTest, ENodeCallsItsStartCallbackOnceOnFirstNext) {
  int calls = 0;
  auto onStart = rt::nativeFunction([&](rt::Args) {
    ++calls;
    return rt::Dynamic();
  });
  auto root = xml("<r><a/><b/></r>");
  auto n = rt::make<ENode>(rt::Dynamic(root->elements()), rt::String("p/"), onStart);
  // Asking hasNext() doesn't count as starting, so the callback hasn't run yet.
  EXPECT_TRUE(n->hasNext());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(n->next()->nodeName().std(), "a");
  EXPECT_EQ(n->next()->nodeName().std(), "b");
  EXPECT_EQ(calls, 1);
  // The callback reference is dropped after its one call, which also releases whatever the closure
  // holds.
  EXPECT_FALSE(n->onStart);

  auto none = rt::make<ENode>(rt::Dynamic(xml("<r/>")->elements()), rt::String(""), onStart);
  EXPECT_FALSE(none->hasNext());
  EXPECT_EQ(calls, 1);

  // Any iterator asked by name; a value that is no element becomes a view of null.
  auto list = rt::make<rt::DynArray>(std::vector<rt::Dynamic>{rt::Dynamic(root->firstElement()), rt::Dynamic(3)});
  auto mixed = rt::make<ENode>(rt::Reflect::iterator(rt::Dynamic(list)), rt::String("q/"));
  EXPECT_EQ(mixed->next()->nodeName().std(), "a");
  // The number 3 still uses up one step: next() returns a view whose xml is null, and the iterator
  // then ends normally.
  EXPECT_FALSE(mixed->next()->xml);
  EXPECT_FALSE(mixed->hasNext());
}

}  // namespace
