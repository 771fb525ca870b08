// The layered views: attribute ownership, writes, child order, nesting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlDualReverse.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using orvexfl::IXml;
using orvexfl::XmlDual;
using orvexfl::XmlDualReverse;
using orvexfl::XmlPath;

// Lays one XML element over another and checks which layer answers. An attribute belongs to the
// extending element if it is written there at all, and otherwise to the base; its value, its
// tristate and its path then come from that same owner. Children of both layers are joined, with
// the extending ones first in XmlDual and the base ones first in XmlDualReverse. The helper pairs
// parsed text with a path, so that a result can be traced to its layer.
rt::Ref<XmlPath> view(const std::string& text, const std::string& path) {
  return rt::make<XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(path));
}

// Null gets a text of its own, so a missing attribute cannot be mistaken for an empty one.
std::string str(const rt::String& s) { return s.isNull() ? "<null>" : s.std(); }
// Keeps the three answers apart: null, false and true.
std::string tri(const rt::Dynamic& d) { return d.isNull() ? "absent" : d.toString().std(); }

// The names of the elements an iterator yields (raw elements or views).
std::vector<std::string> names(const rt::Dynamic& it) {
  std::vector<std::string> out;
  // Steps the iterator by method name, so one helper serves iterators of different types.
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Dynamic v = rt::Reflect::callField(it, rt::Atom("next"), {});
    // A raw element yields "e1" and a view "e1@mod/", so the expected lists also show which kind
    // came back. Items of other kinds would be left out.
    if (auto x = v.as<rt::Xml>()) out.push_back(x->get(rt::String("n")).std());
    else if (auto p = v.as<IXml>()) out.push_back(p->get(rt::String("n")).std() + "@" + p->getPathForAttr(rt::String("n")).std());
  }
  return out;
}

// A new fixture is built for each test, so the element changed in one test is back to its original
// text in the next.
struct DualTest : ::testing::Test {
  rt::Ref<XmlPath> ext = view(R"(<item a="" b="mine"><c n="e1"/><d n="e2"/><c n="e3"/></item>)", "mod/");
  rt::Ref<XmlPath> base = view(R"(<base a="x" b="theirs" only="b" flag="true"><c n="b1"/><c n="b2"/></base>)", "core/");
};

TEST_F(DualTest, AttributesComeFromTheirOwner) {
  auto d = rt::make<XmlDual>(ext, base);
  // Set to the empty text in the extending element: absent, but "" and its path.
  EXPECT_FALSE(d->exists(rt::String("a")));
  EXPECT_EQ(str(d->get(rt::String("a"))), "");
  EXPECT_EQ(tri(d->tristate(rt::String("a"))), "false");
  EXPECT_EQ(str(d->getPathForAttr(rt::String("a"))), "mod/");
  // Only in the base: every answer from the base.
  EXPECT_TRUE(d->exists(rt::String("flag")));
  EXPECT_EQ(str(d->get(rt::String("flag"))), "true");
  EXPECT_EQ(tri(d->tristate(rt::String("flag"))), "true");
  EXPECT_EQ(str(d->getPathForAttr(rt::String("flag"))), "core/");
  // In both: the extending element wins.
  EXPECT_EQ(str(d->get(rt::String("b"))), "mine");
  // In neither.
  EXPECT_FALSE(d->exists(rt::String("zz")));
  EXPECT_EQ(str(d->get(rt::String("zz"))), "<null>");
  EXPECT_EQ(tri(d->tristate(rt::String("zz"))), "absent");
  EXPECT_EQ(str(d->nodeName()), "item");
  // Only the extending element is printed; nothing of the base is merged in.
  EXPECT_EQ(str(d->toString()), ext->toString().std());
}

TEST_F(DualTest, SetWritesTheExtendingElementOnly) {
  auto d = rt::make<XmlDual>(ext, base);
  // Until now the base answered for this attribute. The write gives the extending element its own,
  // which hides the base's value and leaves it unchanged.
  d->set(rt::String("only"), rt::String("new"));
  EXPECT_EQ(str(d->get(rt::String("only"))), "new");
  EXPECT_EQ(str(ext->get(rt::String("only"))), "new");
  EXPECT_EQ(str(base->get(rt::String("only"))), "b");
}

TEST_F(DualTest, ChildOrderOfBothKinds) {
  auto d = rt::make<XmlDual>(ext, base);
  auto r = rt::make<XmlDualReverse>(ext, base);
  // The order within a layer is that of the document. The child e2 is missing because it is a d
  // element, not a c.
  EXPECT_EQ(names(d->elementsNamed(rt::String("c"))), (std::vector<std::string>{"e1", "e3", "b1", "b2"}));
  EXPECT_EQ(names(r->elementsNamed(rt::String("c"))), (std::vector<std::string>{"b1", "b2", "e1", "e3"}));
  EXPECT_EQ(names(d->elementPathsNamed(rt::String("c"))),
            (std::vector<std::string>{"e1@mod/", "e3@mod/", "b1@core/", "b2@core/"}));
  // Without a name filter e2 appears in its place, and the items are views that carry their
  // layer's path.
  EXPECT_EQ(names(r->elements()), (std::vector<std::string>{"b1@core/", "b2@core/", "e1@mod/", "e2@mod/", "e3@mod/"}));
  EXPECT_EQ(str(d->firstElement()->get(rt::String("n"))), "e1");
  EXPECT_EQ(str(r->firstElement()->get(rt::String("n"))), "b1");
}

TEST_F(DualTest, FirstElementFallsBackToTheOtherLayer) {
  auto empty = view("<item/>", "mod/");
  EXPECT_EQ(str(rt::make<XmlDual>(empty, base)->firstElement()->get(rt::String("n"))), "b1");
  // The arguments are swapped here: the reversed view asks its second layer first, finds no child
  // there and turns to the first.
  EXPECT_EQ(str(rt::make<XmlDualReverse>(base, empty)->firstElement()->get(rt::String("n"))), "b1");
  // With no child in either layer the result is a null reference.
  EXPECT_FALSE(rt::make<XmlDual>(empty, view("<b/>", ""))->firstElement());
}

TEST_F(DualTest, LayersNest) {
  auto top = view(R"(<t b="" extra="1"><c n="t1"/></t>)", "top/");
  // The base may itself be a layered view, which gives three layers: top, then mod, then core.
  auto d = rt::make<XmlDual>(top, rt::make<XmlDual>(ext, base));
  EXPECT_FALSE(d->exists(rt::String("b")));
  // Found only in the innermost layer; both the value and the path come through two views.
  EXPECT_EQ(str(d->get(rt::String("only"))), "b");
  EXPECT_EQ(str(d->getPathForAttr(rt::String("only"))), "core/");
  // The inner view's own order is kept after the child of the top layer.
  EXPECT_EQ(names(d->elementsNamed(rt::String("c"))), (std::vector<std::string>{"t1", "e1", "e3", "b1", "b2"}));
}

TEST_F(DualTest, ReachableByName) {
  rt::Dynamic args[] = {rt::Dynamic(ext), rt::Dynamic(base)};
  // Builds the view from its registered class name, with the extending element as the first
  // argument and the base as the second, as in the C++ constructor.
  rt::Dynamic d(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.XmlDualReverse")->create(rt::Args(args, 2)));
  EXPECT_EQ(rt::Reflect::callField(d, rt::Atom("tristate"), {rt::Dynamic("flag")}), rt::Dynamic(true));
  // The reversed class changes only the order of children; for attributes the extending element
  // still wins.
  EXPECT_EQ(rt::Reflect::callField(d, rt::Atom("get"), {rt::Dynamic("b")}), rt::Dynamic("mine"));
  EXPECT_EQ(rt::Reflect::field(d, rt::Atom("first")), rt::Dynamic(ext));
  EXPECT_EQ(names(rt::Reflect::callField(d, rt::Atom("elementsNamed"), {rt::Dynamic("c")})),
            (std::vector<std::string>{"b1", "b2", "e1", "e3"}));
}

}  // namespace
