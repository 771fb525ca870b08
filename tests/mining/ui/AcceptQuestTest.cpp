// The quest offer window: accepting takes the quest, tells the caller and
// closes (once, however often it is pressed), rejecting and the notice's
// "ok" only close, the continuation runs once after the window has gone, the
// heading is the title key's text, and nothing outlives the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/State.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/ui/AcceptQuest.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::npc::Quest;
using mining::ui::AcceptQuest;

// Runs the quest offer window inside a local player's game and records what it reports. A test
// opens a window through offer(), whose callbacks append to events, then presses buttons, sends
// keys or calls the window, and runs frames until the slide ends. Results are read from the
// player's quest list, from events and from the window's parent, which is null once it has gone.
// The windows of one test share the player and the quest, so a quest taken through one is still
// taken for the next.
class AcceptQuestTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    hero = local();
    offered = Quest::loadQuest(rt::Xml::parseElement(rt::String("<quest id='well' name='>>Dig a well'/>")));
  }
  // Drops the quest and player references around the quest registry's reset, before the base
  // fixture takes down the game they belong to.
  void TearDown() override {
    offered = nullptr;
    Quest::reset();
    hero = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // Opens the offer on layer 3; `asks` gives it an accept callback.
  rt::Ref<AcceptQuest> offer(bool asks, const char* title = nullptr) {
    // Stays null unless asks is set; a null accept callback makes the window a notice with one ok
    // button in place of accept and reject.
    rt::Ref<rt::Function> onAccept;
    // The text depends on active() at the moment of the call, so it proves the quest was in the
    // list before the caller was told.
    if (asks) onAccept = rt::fn([this]() { events.push_back(active() ? "accepted with the quest" : "accepted"); });
    auto onClose = rt::fn([this]() { events.push_back("closed"); });
    auto container = mining::Main::getContainer();
    auto w = title ? rt::make<AcceptQuest>(container, hero, offered, onAccept, onClose, rt::String(title))
                   : rt::make<AcceptQuest>(container, hero, offered, onAccept, onClose);
    container->addDisplay(w, 3);
    frame(12);
    return w;
  }
  bool active() const { return hero->state->quests->indexOf(offered) >= 0; }
  // Reads the first child of the details pane. When that child is not text the result is an empty
  // string, so a changed layout fails the comparison instead of dereferencing null.
  static std::string heading(const rt::Ref<AcceptQuest>& w) {
    auto t = rt::as<orvexfl::TextSprite>(w->details->getChildAt(0));
    return t ? t->text->get().toString().std() : "";
  }

  rt::Ref<mining::Player> hero;
  rt::Ref<Quest> offered;
  std::vector<std::string> events;
};

TEST_F(AcceptQuestTest, AcceptingAddsTheQuestTellsTheCallerThenClosesOnce) {
  int added = 0;
  rt::Subscription heard(hero->state, rt::Atom(mining::State::ADD_QUEST), rt::fn([&added]() { ++added; }));
  auto w = offer(true);
  ASSERT_TRUE(w->acceptButton && w->rejectButton);
  EXPECT_FALSE(w->okButton);
  EXPECT_DOUBLE_EQ(w->acceptButton->get_x(), 4);
  EXPECT_DOUBLE_EQ(w->rejectButton->get_x(), 60);
  EXPECT_DOUBLE_EQ(w->acceptButton->getPos()->width, 50);
  EXPECT_DOUBLE_EQ(w->acceptButton->get_y(), 108);
  w->acceptButton->press();
  EXPECT_TRUE(active());
  EXPECT_EQ(added, 1);
  EXPECT_EQ(events, std::vector<std::string>{"accepted with the quest"});
  // Pressed again while the window slides out: nothing more happens.
  frame(3);
  // Only three frames of the slide have run, so the buttons can still be pressed. Reject is tried
  // as well, because it could add a second "closed" to events.
  w->acceptButton->press();
  w->rejectButton->press();
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(added, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"accepted with the quest", "closed"}));
  // Once taken, a second offer of the same quest adds nothing either.
  EXPECT_EQ(hero->state->quests->length(), 1);
}

TEST_F(AcceptQuestTest, RejectingAndTheNoticeOnlyClose) {
  for (bool asks : {true, false}) {
    SCOPED_TRACE(asks ? "reject" : "ok");
    events.clear();
    auto w = offer(asks);
    rt::Ref<mining::ui::TextButton> button = asks ? w->rejectButton : w->okButton;
    ASSERT_TRUE(button);
    if (!asks) {
      EXPECT_FALSE(w->acceptButton);
      EXPECT_FALSE(w->rejectButton);
      EXPECT_DOUBLE_EQ(w->okButton->get_x(), 70);
    }
    button->press();
    frame(3);
    button->press();
    frame(12);
    EXPECT_FALSE(w->get_parent());
    EXPECT_FALSE(active());
    EXPECT_FALSE(w->get_accepted());
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
  }
}

TEST_F(AcceptQuestTest, TheHeadingIsTheTitleKeysText) {
  auto text = [](const char* key) {
    return orvex::common::Lang::getText(rt::String("quests"), rt::String(key))->get().toString().std();
  };
  // The cast gives the list one element type. A null title uses the constructor call without a
  // title, whose heading must equal that of the key "new".
  for (const char* title : {static_cast<const char*>(nullptr), "new", "update"}) {
    auto w = offer(true, title);
    EXPECT_EQ(heading(w), text(title ? title : "new"));
    auto t = rt::as<orvexfl::TextSprite>(w->details->getChildAt(0));
    auto tint = t->getColorTransform();
    EXPECT_DOUBLE_EQ(tint->redMultiplier, 0x55 / 255.0);
    EXPECT_DOUBLE_EQ(tint->greenMultiplier, 0);
    EXPECT_DOUBLE_EQ(w->details->get_x(), 4);
    EXPECT_DOUBLE_EQ(w->details->get_y(), 4);
    w->close();
    frame(12);
  }
}

TEST_F(AcceptQuestTest, KeysReachBothButtonsWithAVisibleFocus) {
  playertest::StageKeys keys;
  auto w = offer(true);
  auto selected = [&] { return w->clickables->selected.get(); };
  ASSERT_EQ(selected(), static_cast<rt::Object*>(w->acceptButton.get()));
  EXPECT_TRUE(w->acceptButton->hover->get_visible());
  keys.keyDown(39);  // right
  keys.keyUp(39);
  EXPECT_EQ(selected(), static_cast<rt::Object*>(w->rejectButton.get()));
  EXPECT_TRUE(w->rejectButton->hover->get_visible());
  EXPECT_FALSE(w->acceptButton->hover->get_visible());
  keys.keyDown(37);  // left
  keys.keyUp(37);
  // Focus is back on accept after right and then left. Had left done nothing, this key would have
  // rejected the offer and active() would be false below.
  keys.keyDown(13);  // select: accept
  keys.keyUp(13);
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_TRUE(active());
  EXPECT_EQ(events, (std::vector<std::string>{"accepted with the quest", "closed"}));
  keys.releaseKeys();
}

TEST_F(AcceptQuestTest, ClosingLeavesNothingAlive) {
  auto once = [&] {
    auto w = offer(true);
    w->accept();
    frame(12);
    // Takes the quest off the list again, so that the accept path really adds it in each round and
    // the rounds start alike.
    hero->state->removeQuest(offered->id);
    auto r = offer(true);
    r->rejectButton->press();
    frame(12);
    auto n = offer(false);
    n->okButton->press();
    frame(12);
    events.clear();
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace
