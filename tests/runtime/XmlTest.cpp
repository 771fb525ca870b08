// The runtime's XML node: reading rules (entities, scripts in attributes,
// CDATA, white space, attribute order), parse errors with their position,
// node kinds, identity and lifetime, writing back, and the face scripts use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "runtime/XmlIterator.hpp"

using namespace rt;

namespace {

std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "(nothing thrown)";
}

std::vector<std::string> xmlNames(const Ref<Object>& it) {
  std::vector<std::string> out;
  Dynamic d(it);
  while (Reflect::callField(d, "hasNext", {}).toBool()) {
    Dynamic v = Reflect::callField(d, "next", {});
    Ref<Xml> x = v.as<Xml>();
    out.push_back(x ? (x->isElement() ? x->get_nodeName().std() : "#" + x->get_nodeValue().std()) : v.toString().std());
  }
  return out;
}

}  // namespace

TEST(XmlRead, AttributeAndTextTable) {
  struct Case {
    const char* xml;
    const char* attr;   // value of attribute "v" of the root element
    const char* text;   // value of the root's first child
  };
  const Case cases[] = {
      {R"(<a v="&amp; &lt;x&gt;">t &amp; u</a>)", "&amp; &lt;x&gt;", "t &amp; u"},  // entities as written
      {R"(<a v="a && b || c < d">x</a>)", "a && b || c < d", "x"},                  // scripts in attributes
      {R"(<a v='if (n < 3) "low"'>x</a>)", "if (n < 3) \"low\"", "x"},
      {"<a v=\"l1 // note\n  l2\tend\">x</a>", "l1 // note\n  l2\tend", "x"},      // line breaks and tabs kept
      {"<a v=\"one\r\ntwo\">x\r\ny</a>", "one\ntwo", "x\ny"},                        // only CRLF is normalised
      {R"(<a v="&unknown; &#65;">&nbsp;</a>)", "&unknown; &#65;", "&nbsp;"},         // nothing is checked
      {R"(<a v="">  padded  </a>)", "", "  padded  "},
      {"<a v=\"x\"><![CDATA[<b> & ]]></a>", "x", "<b> & "},
  };
  for (const Case& c : cases) {
    Ref<Xml> a = Xml::parseElement(c.xml);
    EXPECT_EQ(a->get("v").std(), c.attr) << c.xml;
    EXPECT_EQ(a->firstChild()->get_nodeValue().std(), c.text) << c.xml;
  }
}

TEST(XmlRead, WhiteSpaceRules) {
  // Blank text kept as the only content of an element.
  Ref<Xml> blank = Xml::parseElement(R"(<text id="a"> </text>)");
  ASSERT_TRUE(blank->firstChild());
  EXPECT_EQ(blank->firstChild()->nodeType(), Xml::PCData);
  EXPECT_EQ(blank->firstChild()->get_nodeValue().std(), " ");
  // Blank text beside other nodes is dropped: the CDATA section comes first.
  Ref<Xml> cdata = Xml::parseElement("<text id=\"a\">\n  <![CDATA[x]]>\n</text>");
  EXPECT_EQ(cdata->firstChild()->nodeType(), Xml::CData);
  EXPECT_EQ(xmlNames(cdata->iterator()), (std::vector<std::string>{"#x"}));
  // Comments and the declaration are skipped; text beside elements stays whole.
  Ref<Xml> mixed = Xml::parseElement("<?xml version=\"1.0\"?>\n<a>\n  <!-- c -->\n  <b/> tail <c/>\n</a>");
  EXPECT_EQ(xmlNames(mixed->iterator()), (std::vector<std::string>{"b", "# tail ", "c"}));
  // Verbatim mode keeps every blank text and the comments.
  Ref<Xml> verbatim = Xml::parseElement("<a> <!--c--><b/>\n</a>", Xml::Mode::Verbatim);
  EXPECT_EQ(xmlNames(verbatim->iterator()), (std::vector<std::string>{"# ", "#c", "b", "#\n"}));
  EXPECT_EQ(verbatim->firstChild()->nodeType(), Xml::PCData);
}

TEST(XmlRead, AttributesKeepDocumentOrder) {
  Ref<Xml> a = Xml::parseElement(R"(<a z="1" b="2" m="3" a="4"/>)");
  EXPECT_EQ(xmlNames(a->attributes()), (std::vector<std::string>{"z", "b", "m", "a"}));
  a->set("b", "20");  // in place
  a->set("new", "5");  // appended
  a->remove("z");
  a->set("m", String());  // null removes
  EXPECT_EQ(xmlNames(a->attributes()), (std::vector<std::string>{"b", "a", "new"}));
  EXPECT_EQ(a->get("b").std(), "20");
  EXPECT_TRUE(a->exists("new"));
  EXPECT_FALSE(a->exists("z"));
  EXPECT_TRUE(a->get("z").isNull());
  EXPECT_FALSE(a->get("b").isNull());
}

TEST(XmlRead, DocumentsAndTopLevelNodes) {
  Ref<Xml> doc = Xml::parse("<a/>text<b x=\"1\"/>");
  EXPECT_EQ(doc->nodeType(), Xml::Document);
  EXPECT_EQ(xmlNames(doc->iterator()), (std::vector<std::string>{"a", "#text", "b"}));
  EXPECT_EQ(doc->firstElement()->get_nodeName().std(), "a");
  EXPECT_EQ(doc->firstElement()->get_parent().get(), doc.get());
  EXPECT_FALSE(doc->get_parent());
  // An empty text is an empty document; asking it for a root element fails clearly.
  Ref<Xml> empty = Xml::parse("");
  EXPECT_FALSE(empty->firstChild());
  EXPECT_FALSE(empty->firstElement());
  EXPECT_EQ(thrown([] { Xml::parseElement("just text"); }), "Invalid XML: no root element");
}

TEST(XmlRead, ErrorsTellLineAndColumn) {
  struct Case {
    const char* xml;
    const char* where;
  };
  const Case cases[] = {
      {"<a>\n  <b></a>", "at line 2, column 8"},  // at the closing name
      {"<a>\n\n<b x=\"1></b></a>", "at line 3, column "},
      {"<a>x < y</a>", "at line 1, column 7"},
      {"<é>\n  ünï</a>", "at line 2, column 8"},  // columns count characters, not bytes
      {"<a", "at line 1, column "},
  };
  for (const Case& c : cases) {
    std::string e = thrown([&] { Xml::parse(c.xml); });
    EXPECT_EQ(e.rfind("Invalid XML: ", 0), 0u) << e;
    EXPECT_NE(e.find(c.where), std::string::npos) << c.xml << " -> " << e;
  }
  EXPECT_EQ(thrown([] { Xml::parse("<a>", Xml::Mode::Data, "Bad layout: "); }).rfind("Bad layout: ", 0), 0u);
}

TEST(XmlNode, WrongKindsThrowTheDataTexts) {
  Ref<Xml> doc = Xml::parse("<a>t<![CDATA[c]]></a>");
  Ref<Xml> a = doc->firstElement();
  Ref<Xml> text = a->firstChild();
  EXPECT_EQ(thrown([&] { text->get("x"); }), "Bad node type, expected Element but found PCData");
  EXPECT_EQ(thrown([&] { doc->get_nodeName(); }), "Bad node type, expected Element but found Document");
  EXPECT_EQ(thrown([&] { text->elements(); }), "Bad node type, expected Element or Document but found PCData");
  EXPECT_EQ(thrown([&] { a->get_nodeValue(); }), "Bad node type, unexpected Element");
  EXPECT_EQ(thrown([&] { doc->get_nodeValue(); }), "Bad node type, unexpected Document");
  EXPECT_EQ(text->get_parent().get(), a.get());
}

TEST(XmlNode, ChildIterationByName) {
  Ref<Xml> a = Xml::parseElement("<a><tile id=\"1\"/><layer/><tile id=\"2\"/>x<tile id=\"3\"><tile id=\"4\"/></tile></a>");
  std::vector<std::string> ids;
  Ref<Object> it = a->elementsNamed("tile");
  auto* walk = static_cast<XmlIterator*>(it.get());
  while (walk->hasNext()) ids.push_back(walk->next()->get("id").std());
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));  // direct children only
  EXPECT_FALSE(walk->next());                                  // null past the end
  EXPECT_EQ(xmlNames(a->elements()), (std::vector<std::string>{"tile", "layer", "tile", "tile"}));
  EXPECT_EQ(xmlNames(a->elementsNamed("none")), std::vector<std::string>{});
}

TEST(XmlNode, OneValuePerNode) {
  Ref<Xml> a = Xml::parseElement("<a><b/><c/></a>");
  Ref<Xml> b1 = a->firstElement(), b2 = a->firstChild();
  EXPECT_EQ(b1.get(), b2.get());
  EXPECT_EQ(b1->get_parent().get(), a.get());
  EXPECT_TRUE(Dynamic(b1) == Dynamic(b2));
  Ref<Object> it = a->elements();
  EXPECT_EQ(static_cast<XmlIterator*>(it.get())->next().get(), b1.get());
}

// Reading an attribute again hands out the string made the first time; any
// change to the attribute's text, also through a removed attribute whose
// memory a new one takes, reads the new text.
TEST(XmlNode, AttributeReadsShareOneStringUntilTheTextChanges) {
  Ref<Xml> a = Xml::parseElement("<a slot='weapon' use='block'/>");
  const String first = a->get("slot");
  EXPECT_EQ(first.data(), a->get("slot").data());
  a->set("slot", "shield");
  EXPECT_EQ(a->get("slot").std(), "shield");
  a->set("slot", "sword");  // same length: pugixml may write it in place
  EXPECT_EQ(a->get("slot").std(), "sword");
  EXPECT_EQ(first.std(), "weapon");
  a->remove("use");
  a->set("hand", "left");
  EXPECT_EQ(a->get("hand").std(), "left");
  EXPECT_TRUE(a->get("use").isNull());
  a->set("empty", "");
  EXPECT_FALSE(a->get("empty").isNull());
  EXPECT_EQ(a->get("empty").std(), "");
}

// An element remembers what it answered per name: the answers follow every
// set and remove (present, absent, changed, new), whichever string object
// names the attribute, and past the names it remembers.
TEST(XmlNode, RememberedAttributeAnswersFollowChanges) {
  Ref<Xml> a = Xml::parseElement("<a fps='8' flip='true'/>");
  const String fps("fps"), missing("alpha");
  struct Step {
    std::function<void()> change;
    const char* fps;  // nullptr: absent
    bool alpha;
  };
  const Step steps[] = {
      {[] {}, "8", false},
      {[&] { a->set("fps", "12"); }, "12", false},
      {[&] { a->set("alpha", "0.5"); }, "12", true},
      {[&] { a->remove("fps"); }, nullptr, true},
      {[&] { a->set("fps", "3"); }, "3", true},
      {[&] { a->set("alpha", String()); }, "3", false},
  };
  for (const Step& s : steps) {
    s.change();
    for (const String& name : {fps, String(std::string("fp") + "s")}) {  // the kept string and a fresh one
      EXPECT_EQ(a->exists(name), s.fps != nullptr);
      EXPECT_EQ(a->get(name).isNull(), s.fps == nullptr);
      if (s.fps) {
        EXPECT_EQ(a->get(name).std(), s.fps);
      }
    }
    EXPECT_EQ(a->exists(missing), s.alpha);
    EXPECT_EQ(a->get(missing).isNull(), !s.alpha);
  }
  EXPECT_EQ(a->get("flip").std(), "true");
  EXPECT_TRUE(a->get(String()).isNull());
  EXPECT_FALSE(a->exists(String()));
  // Many more names than one element remembers: each still reads right,
  // before and after it changes.
  for (int i = 0; i < 200; ++i) a->set(String("n" + std::to_string(i)), String(std::to_string(i)));
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 200; ++i) {
      const String name("n" + std::to_string(i));
      EXPECT_EQ(a->get(name).std(), std::to_string(i + round * 1000));
      if (round == 0) a->set(name, String(std::to_string(i + 1000)));
    }
  EXPECT_EQ(a->get(fps).std(), "3");
}

// Reads of one element from several threads at once give its values.
TEST(XmlNode, AttributeReadsOnSeveralThreads) {
  Ref<Xml> a = Xml::parseElement("<a k0='0' k1='1' k2='2' k3='3'/>");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([a, t] {
      for (int i = 0; i < 2000; ++i) {
        const int k = (i + t) % 5;  // k4 is absent
        const String v = a->get(String("k" + std::to_string(k)));
        if (k == 4 ? !v.isNull() : v.std() != std::to_string(k)) std::abort();
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(a->get("k3").std(), "3");
}

TEST(XmlNode, ANodeKeepsItsDocumentAlive) {
  int64_t live = Object::liveCount();
  {
    Ref<Xml> deep;
    {
      Ref<Xml> doc = Xml::parse(R"(<root><mid k="v"><leaf>x &amp; y</leaf></mid></root>)");
      deep = doc->firstElement()->firstElement()->firstElement();
    }  // every other value of the document is gone
    EXPECT_EQ(deep->get_nodeName().std(), "leaf");
    EXPECT_EQ(deep->toString().std(), "<leaf>x &amp; y</leaf>");
    Ref<Xml> mid = deep->get_parent();
    EXPECT_EQ(mid->get("k").std(), "v");
    EXPECT_EQ(mid->get_parent()->get_parent()->nodeType(), Xml::Document);
    // A value dropped and asked for again is a new one, with the same answers.
    mid = nullptr;
    EXPECT_EQ(deep->get_parent()->get("k").std(), "v");
  }
  if (Object::censusEnabled()) {
    EXPECT_EQ(Object::liveCount(), live);
  }
}

TEST(XmlWrite, ToStringWritesBackAsRead) {
  const char* cases[] = {
      R"(<a x="1 &amp;&amp; 2" y="p < q"><b/>text &lt; <![CDATA[raw <x>]]></a>)",
      R"(<a s='say "hi"'/>)",
      "<a>\n<b>keep\nlines</b></a>",
  };
  EXPECT_EQ(Xml::parseElement(cases[0])->toString().std(), cases[0]);
  EXPECT_EQ(Xml::parseElement(cases[1])->toString().std(), cases[1]);
  EXPECT_EQ(Xml::parseElement(cases[2])->toString().std(), "<a><b>keep\nlines</b></a>");
  EXPECT_EQ(Xml::parse("<a/><b/>")->toString().std(), "<a/><b/>");
  EXPECT_EQ(Xml::parseElement("<a><!--c--></a>", Xml::Mode::Verbatim)->toString().std(), "<a><!--c--></a>");
  EXPECT_EQ(Dynamic(Xml::parseElement("<a v=\"1\"/>")).toString().std(), "<a v=\"1\"/>");
}

TEST(XmlScripts, ReachableByName) {
  const ClassInfo* ci = ClassInfo::byName("Xml");
  ASSERT_NE(ci, nullptr);
  Dynamic cls(ci->value());
  Dynamic doc = Reflect::callField(cls, "parse", {Dynamic("<area id=\"cave\"><tile id=\"a\"/><tile id=\"b\"/></area>")});
  Dynamic area = Reflect::callField(doc, "firstElement", {});
  EXPECT_EQ(Reflect::getProperty(area, "nodeName"), Dynamic("area"));
  EXPECT_EQ(Reflect::getProperty(area, "nodeType"), Reflect::field(cls, "Element"));
  EXPECT_EQ(Reflect::getProperty(doc, "nodeType"), Reflect::field(cls, "Document"));
  EXPECT_EQ(Reflect::callField(area, "get", {Dynamic("id")}), Dynamic("cave"));
  EXPECT_TRUE(Reflect::callField(area, "get", {Dynamic("none")}).isNull());
  EXPECT_EQ(Reflect::callField(area, "exists", {Dynamic("id")}), Dynamic(true));
  Reflect::callField(area, "set", {Dynamic("depth"), Dynamic("3")});
  EXPECT_EQ(Reflect::callField(area, "get", {Dynamic("depth")}), Dynamic("3"));
  Dynamic tiles = Reflect::callField(area, "elementsNamed", {Dynamic("tile")});
  std::vector<std::string> ids;
  while (Reflect::callField(tiles, "hasNext", {}).toBool())
    ids.push_back(Reflect::callField(Reflect::callField(tiles, "next", {}), "get", {Dynamic("id")}).toString().std());
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
  Dynamic first = Reflect::callField(area, "firstChild", {});
  EXPECT_EQ(Reflect::getProperty(first, "parent"), area);
  EXPECT_EQ(Reflect::callField(area, "toString", {}), Dynamic("<area id=\"cave\" depth=\"3\"><tile id=\"a\"/><tile id=\"b\"/></area>"));
  // Iteration by name walks all children.
  Dynamic it = Reflect::iterator(area);
  int n = 0;
  while (Reflect::callField(it, "hasNext", {}).toBool()) {
    Reflect::callField(it, "next", {});
    ++n;
  }
  EXPECT_EQ(n, 2);
  // A parse error reaches scripts as a thrown text.
  EXPECT_NE(thrown([&] { Reflect::callField(cls, "parse", {Dynamic("<a>")}); }).find("Invalid XML: "), std::string::npos);
}

TEST(XmlNode, ValuesMadeAndDroppedOnSeveralThreads) {
  Ref<Xml> root = Xml::parseElement("<a><b/><c/><d/></a>");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([root] {
      for (int i = 0; i < 2000; ++i) {
        Ref<Xml> first = root->firstElement();
        Ref<Xml> again = first->get_parent()->firstChild();
        if (first.get() != again.get() || first->get_nodeName() != "b") std::abort();
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(root->firstElement()->get_nodeName().std(), "b");
}
