// The callbacks the handler hands out: menu options and their selection,
// the area and recipe filters, the forwarding and continuing callbacks, and
// that handlers and their callbacks leave nothing alive when done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ember/Parser.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/HandlerFixture.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/XmlIterator.hpp"
#include "runtime/Throw.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::npc::NPCEventHandler;

// Calls the handler's callback builders directly and then invokes what they return through
// rt::callFunction, as a menu or a list would. The callbacks share the handler's vars: filters
// write their argument there, and a selected option puts "value" back there. Script results are
// therefore checked in h->vars, and script that runs on is seen through notes.
class NPCEventHandlerCallbacksTest : public npctest::HandlerFixture {};

TEST_F(NPCEventHandlerCallbacksTest, MenuOptionsSkipFalseConditionsAndSelectingRestoresValue) {
  auto h = handler("<s/>");
  // This is the value the options must remember: it is 1 while the menu is built, becomes 5 before
  // the selection, and has to be 1 again after it.
  h->vars->set(rt::String("value"), rt::Dynamic(1));
  h->vars->set(rt::String("who"), rt::Dynamic(rt::String("Ada")));
  auto labels = rt::make<rt::DynArray>();
  auto callbacks = rt::make<rt::DynArray>();
  // Four options go in and two come out. A condition that is false and one that does not parse ('1
  // +') both drop their option without raising an error. The id is tried as script, so 'who' is
  // shown as Ada, while 'Plain words' stays as written.
  rt::Ref<rt::Xml> menu = rt::Xml::parseElement(rt::String(
      "<menu><o id='who'/><o if='false' id='hidden'/><o if='1 +' id='broken'/><o id='Plain words'/></menu>"));
  auto it = rt::make<rt::XmlIterator>(menu, rt::XmlIterator::Filter::Elements, rt::String());
  while (it->hasNext()) h->handleChoice(labels, callbacks, rt::Dynamic(9), rt::Dynamic(it->next()));
  ASSERT_EQ(labels->length(), 2);
  EXPECT_EQ(labels->get(0).toString().std(), "Ada");
  EXPECT_EQ(labels->get(1).toString().std(), "Plain words");
  ASSERT_EQ(callbacks->length(), 2);
  h->vars->set(rt::String("value"), rt::Dynamic(5));  // changed meanwhile
  // Labels and callbacks are filled in step, so index 1 is the option "Plain words", not the
  // second element of the menu.
  rt::callFunction(callbacks->get(1), {});
  EXPECT_EQ(h->vars->get(rt::String("value")).toInt(), 1);
}

TEST_F(NPCEventHandlerCallbacksTest, FiltersStoreTheirArgumentAndAnswerOnlyTrue) {
  auto h = handler("<s/>");
  h->vars->set(rt::String("limit"), rt::Dynamic(3));
  // The escaped &gt; is read as a greater-than sign, so with limit at 3 the argument 4 passes and
  // 2 does not.
  rt::Ref<rt::Function> areas = h->getAreaFilter(rt::String("area &gt; limit"));
  rt::Ref<rt::Function> recipes = h->getRecipeFilter(rt::String("recipe"));
  EXPECT_TRUE(rt::callFunction(rt::Dynamic(areas), {rt::Dynamic(4)}).toBool());
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(areas), {rt::Dynamic(2)}).toBool());
  EXPECT_EQ(h->vars->get(rt::String("area")).toInt(), 2) << "the last value filtered stays";
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(recipes), {rt::Dynamic(1)}).toBool()) << "1 is not true";
  EXPECT_TRUE(rt::callFunction(rt::Dynamic(recipes), {rt::Dynamic(true)}).toBool());
  // A run-time error counts as false, is reported once per filter, and the
  // shared interpreter has its variables back.
  orvexfl::events::EventHandler::_execute(rt::String("1"), h->vars);  // the interpreter made
  // The interpreter is static and shared by handlers. A filter that failed without putting the old
  // variables back would leave later scripts running on the wrong ones.
  const rt::Ref<rt::DynStringMap> before = orvexfl::events::EventHandler::interp->variables;
  // This text parses, so building the filter succeeds; it fails only when called, because nothing
  // named nope is defined.
  rt::Ref<rt::Function> broken = h->getAreaFilter(rt::String("nope(area)"));
  areatest::logLines().clear();
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(broken), {rt::Dynamic(1)}).toBool());
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(broken), {rt::Dynamic(2)}).toBool());
  EXPECT_EQ(orvexfl::events::EventHandler::interp->variables.get(), before.get());
  EXPECT_EQ(h->vars->get(rt::String("area")).toInt(), 2);
  int reports = 0;
  // Each matching line adds one. Two failing calls must give a single report, so a filter run over
  // a long list does not flood the log.
  for (const std::string& l : areatest::logLines()) reports += l.find("Script Error: ") != std::string::npos;
  EXPECT_EQ(reports, 1);
  // A syntax error is raised to the builder's caller; no text, no filter.
  EXPECT_ANY_THROW(h->getRecipeFilter(rt::String("1 +")));
  EXPECT_FALSE(h->getRecipeFilter(rt::String()));
  // Text of blanks alone counts as no text and gives no filter, whereas the broken text above
  // throws.
  EXPECT_FALSE(h->getAreaFilter(rt::String("  ")));
}

TEST_F(NPCEventHandlerCallbacksTest, ForwardingAndContinuingCallbacks) {
  std::vector<std::string> calls;
  // Writes each call as its arguments with a comma after each, so the number of arguments is
  // compared as well as their values.
  auto f = rt::nativeFunction([&calls](rt::Args a) {
    std::string line;
    for (const rt::Dynamic& v : a) line += v.toString().std() + ",";
    calls.push_back(line);
    return rt::Dynamic();
  });
  rt::callFunction(rt::Dynamic(NPCEventHandler::forwardNode(rt::Dynamic(rt::String("node")), f)), {});
  rt::callFunction(rt::Dynamic(NPCEventHandler::forwardNode(rt::Dynamic(rt::String("node")), f)),
                   {rt::Dynamic(rt::String("typed"))});
  rt::callFunction(rt::Dynamic(NPCEventHandler::forwardValue(rt::Dynamic(4), f)), {rt::Dynamic(8)});
  // forwardNode passes three arguments: its node, the caller's first argument or null, and null.
  // forwardValue passes its own 4 alone and drops the caller's 8.
  EXPECT_EQ(calls, (std::vector<std::string>{"node,null,null,", "node,typed,null,", "4,"}));

  auto h = handler("<s><action>note('resumed')</action></s>");
  auto sprite = rt::make<platform::display::Sprite>();
  auto parent = rt::make<platform::display::Sprite>();
  parent->addChild(sprite);
  // The handler was never started, so continuing it runs the script from its first action; the
  // sprite has left its parent as well.
  rt::callFunction(rt::Dynamic(h->removeThenContinue(rt::Dynamic(sprite))), {});
  EXPECT_FALSE(sprite->get_parent());
  EXPECT_EQ(notes, std::vector<std::string>{"resumed"});
}

TEST_F(NPCEventHandlerCallbacksTest, HandlersAndTheirCallbacksLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto once = [this] {
    auto h = handler("<s><set id='value' value='2'/><action>lockNPC(null); note('x')</action></s>");
    auto labels = rt::make<rt::DynArray>();
    auto callbacks = rt::make<rt::DynArray>();
    h->handleChoice(labels, callbacks, rt::Dynamic(h), rt::Dynamic(rt::Xml::parseElement(rt::String("<o id='a'/>"))));
    // The handler's own variables hold its callbacks: a cycle to collect.
    h->vars->set(rt::String("menu"), rt::Dynamic(callbacks));
    // The filter is never called here; it matters only because it is stored in the variables it
    // works on.
    h->vars->set(rt::String("filter"), rt::Dynamic(h->getAreaFilter(rt::String("true"))));
    NPCEventHandler::runAll(h);
  };
  // The first round makes the caches and interned names that later rounds reuse.
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace
