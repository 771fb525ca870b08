// The game command dispatcher: every one of the 59 names reaches its own
// branch, every other name the engine's elements, and one catch-all turns
// any failure into a trace and the next element.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "mining/npc/HandlerFixture.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::npc::NPCEventHandler;

class NPCEventHandlerDispatchTest : public npctest::HandlerFixture {
 protected:
  // The handler's onUnknownNode records the names the engine passed on.
  rt::Ref<NPCEventHandler> recording(const std::string& script) {
    auto h = handler(script);
    h->onUnknownNode = rt::nativeFunction([this](rt::Args a) {
      unknown.push_back(rt::arg(a, 0).as<rt::Xml>()->get_nodeName().std());
      return rt::Dynamic(false);
    });
    return h;
  }
  std::vector<std::string> unknown;
};

TEST_F(NPCEventHandlerDispatchTest, TheFiftyNineNamesAreTheGamesCommandsInOrder) {
  const std::vector<std::string>& names = NPCEventHandler::commandNames();
  ASSERT_EQ(names.size(), 59u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 59u);
  EXPECT_EQ(names.front(), "achievement");
  EXPECT_EQ(names.back(), "window");
}

TEST_F(NPCEventHandlerDispatchTest, EveryNameIsReachedAndNoneFallsToTheEngine) {
  for (const std::string& name : NPCEventHandler::commandNames()) {
    notes.clear();
    unknown.clear();
    auto h = recording("<s><" + name + "/><action>note('next')</action></s>");
    NPCEventHandler::runAll(h);
    EXPECT_TRUE(unknown.empty()) << name;
    completed = 0;
  }
}

TEST_F(NPCEventHandlerDispatchTest, OtherNamesGoToTheEngineUnchanged) {
  auto h = recording("<s><Dig/><set id='v' value='5'/><digs/><choose><action>note('chosen')</action></choose></s>");
  NPCEventHandler::runAll(h);
  EXPECT_EQ(unknown, (std::vector<std::string>{"Dig", "digs"}));
  EXPECT_EQ(h->vars->get(rt::String("v")).toInt(), 5);
  EXPECT_EQ(notes, std::vector<std::string>{"chosen"});
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("Event command \"Dig\""));
  // The engine's answer is the dispatcher's: a waiting unknown element waits.
  auto waits = handler("<s><pause/><action>note('resumed')</action></s>");
  waits->onUnknownNode = rt::nativeFunction([](rt::Args) { return rt::Dynamic(true); });
  notes.clear();
  NPCEventHandler::runAll(waits);
  EXPECT_TRUE(notes.empty());
  waits->handleNext();
  EXPECT_EQ(notes, std::vector<std::string>{"resumed"});
}

TEST_F(NPCEventHandlerDispatchTest, TheCatchAllTracesAndGoesOn) {
  // A node that is no element.
  rt::Ref<rt::Xml> text = rt::Xml::parseElement(rt::String("<s>words</s>"))->firstChild();
  ASSERT_TRUE(text);
  auto h = handler("<s/>");
  EXPECT_FALSE(h->_handleNode(*text));
  // The text node's type is named by its number.
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Bad node type, expected Element but found 1"));
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("Bad node type, expected Element but found PCData"));

  // A failure inside a branch (here the engine's hook) ends the element only.
  auto broken = handler("<s><odd/><action>note('next')</action></s>");
  broken->onUnknownNode = rt::nativeFunction([](rt::Args) -> rt::Dynamic { rt::throwString("hook broke"); });
  NPCEventHandler::runAll(broken);
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("hook broke"));
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerDispatchTest, AScriptErrorInAnAttributeIsReportedAndTheRunGoesOn) {
  auto h = handler("<s><set id='v' value='1 +'/><action>note('next')</action></s>");
  NPCEventHandler::runAll(h);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
  EXPECT_TRUE(h->vars->get(rt::String("v")).isNull());
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
}

}  // namespace
