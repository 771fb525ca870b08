// The deferred call, event-kill and menu commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/ui/ScrollChoice.hpp"
#include "orvexfl/transition/Wait.hpp"

namespace {

using mining::ui::Choice;
using mining::npc::NPCEventHandler;

// Scripts are written inline and call note(), which appends to notes, so the order of the notes
// shows what ran and when. Time moves only through frame(), and an open menu is found through
// Choice::open or lastOn(). A menu has to settle before it takes a choice, and once more before
// the chosen option runs.
class NPCEventHandlerDeferredTest : public npctest::CommandFixtureB {};

TEST_F(NPCEventHandlerDeferredTest, InvokeLaterRunsACopyOfTheVariablesLater) {
  auto vars = scriptVars();
  // The copy is taken when invokeLater is reached: before is 1 then, and the later change to 2
  // does not reach the deferred run, which notes "later 1".
  run("<set id='before' value='1'/><invokeLater frames='3'><action>note('later ' + before)</action>"
      "<set id='inner' value='9'/></invokeLater><set id='before' value='2'/><action>note('went on')</action>",
      vars);
  EXPECT_EQ(notes, std::vector<std::string>{"went on"});
  // With frames='3' the call is still waiting after three frames and runs on the fourth.
  frame(3);
  EXPECT_EQ(notes.size(), 1u);
  frame();
  EXPECT_EQ(notes, (std::vector<std::string>{"went on", "later 1"}));
  // The later run's changes stay in its own copy.
  EXPECT_FALSE(vars->exists(rt::String("inner")));
}

TEST_F(NPCEventHandlerDeferredTest, InvokeLaterWithoutDurationRunsNextFrame) {
  // Even without a duration the body is not run in place: the action behind it notes first.
  run("<invokeLater><action>note('later')</action></invokeLater><action>note('now')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"now"});
  frame();
  EXPECT_EQ(notes, (std::vector<std::string>{"now", "later"}));
}

TEST_F(NPCEventHandlerDeferredTest, OnlyPausedCallsRunWhileAWindowPausesTheGame) {
  run("<invokeLater frames='1' paused='true'><action>note('paused')</action></invokeLater>"
      "<invokeLater frames='1'><action>note('plain')</action></invokeLater>");
  // The open window pauses the game from here until remove() is called.
  auto window = rt::make<orvexfl::transition::Wait>(0, nullptr);
  // Three frames are more than a call with frames='1' needs, so the missing "plain" is due to the
  // pause and not to the time.
  frame(3);
  EXPECT_EQ(notes, std::vector<std::string>{"paused"});
  window->remove();
  // The plain call was held back, not dropped, and runs once the window is gone.
  frame(3);
  EXPECT_EQ(notes, (std::vector<std::string>{"paused", "plain"}));
}

TEST_F(NPCEventHandlerDeferredTest, InvokeLaterDoesNothingForAPlayerNoLongerLocal) {
  run("<invokeLater frames='0'><action>note('later')</action></invokeLater>");
  // The player changes after the call was scheduled, so the check has to happen when the call
  // falls due.
  app->player = remote();
  frame(2);
  EXPECT_TRUE(notes.empty());
  // Nor for a local player standing in no area.
  app->player = player;
  field->removeObject(player);
  run("<invokeLater frames='0'><action>note('later')</action></invokeLater>");
  frame(2);
  EXPECT_TRUE(notes.empty());
}

TEST_F(NPCEventHandlerDeferredTest, KillEventsKillsEveryTrigger) {
  auto h = handler("<s><killEvents/><action>note('next')</action></s>");
  auto list = rt::make<rt::DynArray>();
  int killed = 0;
  for (int i = 0; i < 2; ++i) {
    auto trigger = rt::make<rt::Anon>();
    // Each kill takes an entry out of the list being worked through. Stepping an index over the
    // shrinking list would miss one: after the first kill the length is 1 and index 1 is past the
    // end.
    trigger->set(rt::Atom("kill"), rt::Dynamic(rt::nativeFunction([list, &killed](rt::Args) {
                   ++killed;
                   list->splice(0, 1);
                   return rt::Dynamic();
                 })));
    list->push(rt::Dynamic(trigger));
  }
  h->events = rt::Dynamic(list);
  NPCEventHandler::runAll(h);
  EXPECT_EQ(killed, 2);
  EXPECT_EQ(list->length(), 0);
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
}

TEST_F(NPCEventHandlerDeferredTest, MenuOffersTheOptionsThatHoldAndRunsTheChosenOne) {
  auto vars = scriptVars();
  vars->set(rt::String("value"), rt::Dynamic(rt::String("kept")));
  // An id is evaluated as an expression, so the quoted one gives Yes; Plain words is no valid
  // expression and stays as written. The option whose condition is false is left out, so two of
  // three remain and indices count only those.
  run("<menu><choice id=\"'Yes'\"><action>note('chose yes ' + value)</action></choice>"
      "<choice id=\"'Hidden'\" if='false'><action>note('hidden')</action></choice>"
      "<choice id='Plain words'><action>note('chose plain')</action></choice></menu>"
      "<action>note('after menu ' + value)</action>",
      vars);
  // The menu holds up the script: the action behind it waits for the choice.
  EXPECT_TRUE(notes.empty());
  ASSERT_EQ(Choice::open->length(), 1);
  auto menu = Choice::open->get(0);
  ASSERT_EQ(menu->ids->length(), 2);
  EXPECT_EQ(menu->ids->get(0).toString(), rt::String("Yes"));
  EXPECT_EQ(menu->ids->get(1).toString(), rt::String("Plain words"));
  model_test::settle(menu);
  // The option starts with "value" as it was when its entry was made, and
  // nothing puts it back afterwards.
  vars->set(rt::String("value"), rt::Dynamic(rt::String("changed")));
  EXPECT_TRUE(menu->choose(0));
  EXPECT_TRUE(notes.empty());  // the option runs once the window has left
  // The first choice is final; a second is refused even while the window is still leaving.
  EXPECT_FALSE(menu->choose(1));
  model_test::settle(menu);
  EXPECT_EQ(notes, (std::vector<std::string>{"chose yes kept", "after menu kept"}));
  EXPECT_EQ(Choice::open->length(), 0);
}

TEST_F(NPCEventHandlerDeferredTest, TheControllerMovesThroughAMenuAndChooses) {
  run("<menu autoselect='true'><choice id='a'><action>note('a')</action></choice><choice id='b'><action>note('b')</action></choice>"
      "<choice id='c'><action>note('c')</action></choice></menu>");
  ASSERT_EQ(Choice::open->length(), 1);
  auto menu = Choice::open->get(0);
  model_test::settle(menu);
  ASSERT_TRUE(menu->clickables->isInit);  // on the stage, hearing the controller
  EXPECT_EQ(menu->selectedId(), rt::String("a"));
  // A key press of the controller: its "tap", then its "press".
  auto key = [](const char* action) {
    controls::Controller::instance->press(rt::String(action), -1);
    controls::Controller::instance->release(rt::String(action), -1);
  };
  // From a the focus goes up to c, up to b, down to c and down to a, wrapping at both ends, so
  // select answers a.
  key("up");  // wraps to the last
  key("up");
  key("down");
  key("down");
  key("select");
  key("select");  // answered once only
  model_test::settle(menu);
  EXPECT_EQ(notes, std::vector<std::string>{"a"});
}

TEST_F(NPCEventHandlerDeferredTest, AMenuWithScrollRowsScrollsAndGoesOnAfterTheChosenOption) {
  run("<menu scrollRows='1 + 1' closeable='true'><choice id='a'><action>note('a')</action></choice>"
      "<choice id='b'/><choice id='c'/><choice id='d'><action>note('d')</action></choice></menu><action>note('after')</action>");
  // A scrollRows value, here 1 + 1, makes the menu a ScrollChoice, which still holds all four
  // options.
  auto list = lastOn<mining::ui::ScrollChoice>(3);
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->darken);  // closeable, no dialogue
  EXPECT_EQ(list->ids->length(), 4);
  model_test::settle(list);
  // The index counts through the whole list, not the rows in view, so 3 is d.
  EXPECT_TRUE(list->choose(3));
  EXPECT_TRUE(notes.empty());
  model_test::settle(list);
  EXPECT_EQ(notes, (std::vector<std::string>{"d", "after"}));
}

TEST_F(NPCEventHandlerDeferredTest, MenuWithNothingToOfferGoesOn) {
  // A menu whose only option fails its condition and a menu with no options are both passed over
  // without a window, so the script does not hang.
  run("<menu><choice id='a' if='false'/></menu><menu/><action>note('went on')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"went on"});
  // The list of open menus may be null or empty here; both mean that no window came up.
  EXPECT_FALSE(Choice::open && Choice::open->length() > 0);
}

}  // namespace
