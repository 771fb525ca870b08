// The look-ahead: the first listed element a run would reach.

#include <gtest/gtest.h>

#include <string>

#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/EventsTestSupport.hpp"

namespace {

using eventstest::EventsTest;
using orvexfl::events::EventHandler;

using LookAheadTest = EventsTest;

rt::Ref<rt::Array<rt::String>> names(std::initializer_list<const char*> list) {
  auto a = rt::make<rt::Array<rt::String>>();
  for (const char* n : list) a->push(rt::String(n));
  return a;
}

// The "n" attribute of the element found, or "none".
std::string found(const rt::Ref<rt::Xml>& x) { return x ? x->get(rt::String("n")).std() : "none"; }

TEST_F(LookAheadTest, FindsTheFirstListedElementTheRunWouldReach) {
  struct Case {
    const char* script;
    std::string expected;
  };
  // Both variables must stand in the map before the searches: a condition reads "on", and the
  // procedure behind "stored" counts as defined because its XmlPath is already there.
  vars->set(rt::String("on"), rt::Dynamic(true));
  vars->set(rt::String("stored"), rt::Dynamic(rt::make<orvexfl::XmlPath>(eventstest::xml(R"~(<procedure><say n="stored"/></procedure>)~"), rt::String(""))));
  // The search does not follow a run in every point: the repeat with count 0 is still searched and
  // gives "r", though running it would do nothing. A stop ends the search with nothing found. A
  // condition that fails to evaluate counts as false, so the case with nosuch() passes over "bad"
  // and answers "good".
  const Case cases[] = {
      {R"~(<s><x n="1"/><say n="2"/></s>)~", "2"},
      {R"~(<s><stop/><say n="1"/></s>)~", "none"},
      {R"~(<s><section><section><say n="deep"/></section></section><say n="2"/></s>)~", "deep"},
      {R"~(<s><repeat count="0"><say n="r"/></repeat></s>)~", "r"},
      {R"~(<s><procedure id="p"><say n="in"/></procedure><say n="after"/></s>)~", "after"},
      // The look-ahead stores no procedure: only one defined before is entered.
      {R"~(<s><procedure id="q"><say n="in"/></procedure><run procedure="q"/><say n="after"/></s>)~", "after"},
      {R"~(<s><run procedure="stored"/><say n="after"/></s>)~", "stored"},
      {R"~(<s><section if="false"><say n="hidden"/></section><say n="shown" if="on"/></s>)~", "shown"},
      {R"~(<s><say n="bad" if="nosuch()"/><say n="good"/></s>)~", "good"},
      {R"~(<s><choose><say n="a" if="false"/><say n="b"/></choose></s>)~", "b"},
      // A chosen section is entered: its children are searched next.
      {R"~(<s><choose><section><say n="inside"/></section></choose><say n="after"/></s>)~", "inside"},
  };
  for (const Case& c : cases) {
    auto h = handler(c.script);
    EXPECT_EQ(found(h->getFirst(names({"say"}))), c.expected) << c.script;
  }
  // A procedure definition can itself be the answer when its name is listed, although the search
  // does not go into its children.
  auto h = handler(R"~(<s><procedure id="p" n="proc"><say n="in"/></procedure></s>)~");
  EXPECT_EQ(found(h->getFirst(names({"say", "procedure"}))), "proc");
  EXPECT_TRUE(notes.empty());  // nothing ran
}

TEST_F(LookAheadTest, GroupsLookAtTheFirstAvailableChild) {
  auto text = R"~(<s><group><say n="A" if="false"/><say n="B"/><say n="C"/></group></s>)~";
  auto group = eventstest::xml(text)->firstElement();
  auto runner = handler("<s/>");
  runner->handleGroup(*group);  // the rotation moves on to C next time
  runner->handleGroup(*group);
  // The search takes the first child whose condition holds, whatever place a rotation has reached:
  // A is refused, so B is the answer.
  auto h = handler(text);
  h->vars = vars;
  EXPECT_EQ(found(h->getFirst(names({"say"}))), "B");
}

TEST_F(LookAheadTest, IncludesAreSearchedThroughTheResourceHook) {
  write("inc/a.xml", R"~(<root n="root"><section><say n="included"/></section></root>)~");
  std::string asked;
  EventHandler::getResource = rt::nativeFunction([&](rt::Args a) {
    asked = rt::arg(a, 1).toString().std();
    return rt::Dynamic(rt::String(base() + "inc/a.xml"));
  });
  // includeRoot makes no difference to the search: even with "root" among the names, the answer is
  // the say inside the section and not the root itself. The look-ahead also leaves currentFile
  // null, which a real include would set.
  for (const char* script : {R"~(<s><include id="{core}a.xml"/></s>)~", R"~(<s><include id="{core}a.xml" includeRoot="true"/></s>)~"}) {
    auto h = handler(script, "data/");
    EXPECT_EQ(found(h->getFirst(names({"say", "root"}))), "included") << script;
    EXPECT_TRUE(h->currentFile.isNull());
  }
  EXPECT_EQ(asked, "{core}a.xml");
  EventHandler::getResource = nullptr;  // the default resolver
  // A file that does not exist is passed over without the warning a run would trace, and the
  // search goes on with the next element.
  auto missing = handler(R"~(<s><include id="nowhere.xml"/><say n="next"/></s>)~", base());
  EXPECT_EQ(found(missing->getFirst(names({"say"}))), "next");
  EXPECT_TRUE(eventstest::traceLines().empty());
}

}  // namespace
