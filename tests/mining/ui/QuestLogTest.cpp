// The quest log: the order of its rows (active, then the newest completed
// first) and their look, the "none" text, the rows remade on the state's
// quest events with the scroll offset kept or clamped, the details pane, the
// NPC locator, the "quest" control, the achievements button, keyboard and
// gamepad focus, and what closing leaves alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/CloseButton.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/State.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/ui/AchievementWindow.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/NPCLocator.hpp"
#include "mining/ui/QuestButton.hpp"
#include "mining/ui/QuestItemRenderer.hpp"
#include "mining/ui/QuestLog.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/app/Gamepad.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::npc::Quest;
using mining::ui::QuestButton;
using mining::ui::QuestLog;

// Fixture with a player in a field and a log window opened on demand. Tests change quests through
// the player's state and then read the window's rows, details pane and the static NPC locator.
class QuestLogTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    hero = local();
    hero->setPosition(32, 48);
    field->addObject(hero);
    // The quests' givers stand in the field beside the hero.
    for (const char* id : {"smith", "miller"}) {
      // Both givers stand on the same spot; the tests tell them apart by the id in their info,
      // never by position.
      auto n = rt::make<mining::npc::NPC>(
          rt::Ref<mining::world::ObjectInfo>(rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(
              rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(std::string("<npc id='") + id + "'/>")),
                                         rt::String(""))))),
          200.0, 48.0);
      field->addObject(n);
    }
  }
  // The character the NPC locator points at now ("" when none).
  static std::string located() {
    // The locator is a static instance that may be unset or have no target, so each link is
    // checked before the id is read.
    auto l = mining::ui::NPCLocator::instance;
    return l && l->npc && l->npc->info ? l->npc->info->id.std() : std::string();
  }
  void TearDown() override {
    keys.releaseKeys();
    for (const auto& w : minetest::windowsOnLevel2<mining::ui::AchievementWindow>()) orvexfl::OrvexFL::remove(w);
    for (const auto& w : minetest::windowsOnLevel2<QuestLog>()) orvexfl::OrvexFL::remove(w);
    mining::ui::GUI::clearStaticDisplays();
    // The static instance would outlive the test, and located() in the next one would report an
    // old target.
    mining::ui::NPCLocator::instance = nullptr;
    Quest::reset();
    // Dropped before the base teardown, so that the fixture holds no reference to the player by
    // then.
    hero = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // The shown name is built from the id, so quest a reads "a quest" in a row. An empty giver makes
  // a quest with nobody to locate.
  static rt::Ref<Quest> quest(const std::string& id, const std::string& giver = "smith") {
    return Quest::loadQuest(rt::Xml::parseElement(
        rt::String("<quest id='" + id + "' giver='" + giver + "' name='>>" + id + " quest'/>")));
  }
  void take(const rt::Ref<Quest>& q) { hero->state->addQuest(q); }
  void complete(const rt::Ref<Quest>& q) { hero->state->completeQuest(hero, q, false, nullptr, 0); }
  // Adds the window on level 2, where the teardown looks for leftovers, and lets frames run before
  // returning it. By then the first row is selected and its quest is shown.
  rt::Ref<QuestLog> open() {
    auto w = rt::make<QuestLog>(hero, mining::Main::getContainer());
    mining::Main::getContainer()->addDisplay(w, 2);
    frame(12);
    return w;
  }
  // Returns the buttons of this moment. The rows are remade when quests change, so a test must
  // call this again after taking or completing one.
  static std::vector<rt::Ref<QuestButton>> rows(const rt::Ref<QuestLog>& w) {
    std::vector<rt::Ref<QuestButton>> out;
    auto grid = w->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<QuestButton>(grid->getChildAt(i))) out.push_back(b);
    return out;
  }
  static std::vector<std::string> names(const rt::Ref<QuestLog>& w) {
    std::vector<std::string> out;
    for (const auto& r : rows(w)) out.push_back(r->label->text->get().toString().std());
    return out;
  }
  // Sends the control's tap event straight to the controller, so no key binding is involved.
  static void tap(const char* key) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(key)));
  }
  // The text of the details pane's heading (its first child), or "".
  static std::string shown(const rt::Ref<QuestLog>& w) {
    if (w->details->get_numChildren() == 0) return "";
    auto t = rt::as<orvexfl::TextSprite>(w->details->getChildAt(0));
    return t ? t->text->get().toString().std() : "";
  }

  rt::Ref<mining::Player> hero;
  playertest::StageKeys keys;
};

TEST_F(QuestLogTest, ActiveQuestsComeFirstThenTheCompletedNewestFirstAtHalfAlpha) {
  auto a = quest("a"), b = quest("b"), c = quest("c"), d = quest("d");
  take(a);
  take(b);
  take(c);
  take(d);
  complete(a);
  complete(c);
  auto w = open();
  // The active b and d keep the order in which they were taken. Of the completed ones c comes
  // before a, because a was completed first.
  EXPECT_EQ(names(w), (std::vector<std::string>{"b quest", "d quest", "c quest", "a quest"}));
  const double alphas[] = {1, 1, 0.5, 0.5};
  auto r = rows(w);
  ASSERT_EQ(r.size(), 4u);
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_DOUBLE_EQ(r[i]->label->get_alpha(), alphas[i]) << i;
    // A row's item is its quest, and enabled here means still active, matching full alpha. A
    // disabled row can still be clicked.
    EXPECT_EQ(w->isEnabled(rt::Dynamic(r[i]->item)), alphas[i] == 1) << i;
    EXPECT_DOUBLE_EQ(r[i]->label->get_x(), 1);
    EXPECT_DOUBLE_EQ(r[i]->getPos()->width, 90);
  }
  EXPECT_FALSE(w->none->get_visible());
  // The list shows floor(100 / row height + 0.5) rows of one line each.
  const double h = mining::ui::QuestItemRenderer::rowHeight();
  // The next check divides by this height, so the test stops here if it is 0.
  ASSERT_GT(h, 0);
  // A row height of 15 gives 100 / 15 + 0.5 = 7.17, so 7 rows; the viewport is then exactly 7 * 15
  // high and cuts no row.
  EXPECT_EQ(QuestLog::visibleRows(), static_cast<int32_t>(100 / h + 0.5));
  EXPECT_DOUBLE_EQ(w->list->viewportHeight, QuestLog::visibleRows() * h);
}

TEST_F(QuestLogTest, WithoutQuestsTheNoneTextStandsUntilAQuestIsTaken) {
  auto w = open();
  EXPECT_TRUE(rows(w).empty());
  EXPECT_TRUE(w->none->get_visible());
  // The text takes the list's own corner, so it must be hidden as soon as a row appears there.
  EXPECT_DOUBLE_EQ(w->none->get_x(), w->list->get_x());
  EXPECT_DOUBLE_EQ(w->none->get_y(), w->list->get_y());
  auto a = quest("a");
  take(a);
  EXPECT_FALSE(w->none->get_visible());
  EXPECT_EQ(names(w), std::vector<std::string>{"a quest"});
  // Completing remakes the rows too.
  take(quest("b"));
  // The window has stayed open since the start, so the new order can only come from the state's
  // quest events.
  complete(a);
  EXPECT_EQ(names(w), (std::vector<std::string>{"b quest", "a quest"}));
  EXPECT_DOUBLE_EQ(rows(w)[1]->label->get_alpha(), 0.5);
}

TEST_F(QuestLogTest, HoveringShowsTheQuestAndLeavingKeepsIt) {
  take(quest("a"));
  take(quest("b"));
  // Built by hand rather than with open(), because going on the stage selects the first row and
  // that fills the details pane.
  auto w = rt::make<QuestLog>(hero, mining::Main::getContainer());
  EXPECT_EQ(w->details->get_numChildren(), 0);  // nothing until the first hover
  mining::Main::getContainer()->addDisplay(w, 2);
  frame(12);
  EXPECT_DOUBLE_EQ(w->details->get_x(), w->list->get_x() + w->list->cols * 90 +
                                            controls::scroll::Scrollbar::uiWidth() - 3 + 4 + 4);
  EXPECT_DOUBLE_EQ(w->details->get_y(), 4);
  auto r = rows(w);
  // Starts with the second row, as the first quest is already shown after opening and hovering it
  // would prove nothing.
  r[1]->onHover(true);
  EXPECT_EQ(shown(w), "b quest");
  r[1]->onHover(false);
  EXPECT_EQ(shown(w), "b quest");
  r[0]->onHover(true);
  EXPECT_EQ(shown(w), "a quest");
}

TEST_F(QuestLogTest, SelectingAnyRowPointsTheLocatorAtItsGiver) {
  auto b = quest("b", "miller");
  take(quest("a", "smith"));
  take(quest("c", ""));
  take(b);
  complete(b);
  auto w = open();
  auto r = rows(w);
  ASSERT_EQ(r.size(), 3u);
  // The rows are a, c and then the completed b, so index 2 is the miller's quest and index 1 the
  // one without a giver.
  r[2]->onClick();  // completed, and still selectable
  EXPECT_EQ(located(), "miller");
  EXPECT_EQ(hero->locateNPC, rt::String("miller"));
  r[0]->onClick();
  EXPECT_EQ(located(), "smith");
  r[1]->onClick();  // no giver: nobody to point at
  EXPECT_EQ(located(), "smith");
  // The click on the quest without a giver did not change the target, so quest a still counts as
  // the current one and this click clears it.
  r[0]->onClick();  // the same quest again switches the compass off
  EXPECT_EQ(located(), "");
  EXPECT_TRUE(hero->locateNPC.isNull());
  r[0]->onClick();
  EXPECT_EQ(located(), "smith");
}

TEST_F(QuestLogTest, OnlyTheQuestControlClosesItOnce) {
  int closed = 0;
  auto w = open();
  // The callback counts into a local by reference, so a second close would show up as 2.
  w->onClose = rt::fn([&closed]() { ++closed; });
  tap("inventory");
  frame(12);
  EXPECT_TRUE(w->get_parent());
  tap("quest");
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(closed, 1);
  // Off the stage it hears neither the controller nor the state.
  tap("quest");
  take(quest("late"));
  EXPECT_EQ(closed, 1);
  // The test still holds the closed window and can look inside: its rows are gone, and taking a
  // quest did not bring them back.
  EXPECT_TRUE(rows(w).empty());
}

TEST_F(QuestLogTest, RemakingRowsKeepsTheOffsetOrClampsIt) {
  std::vector<rt::Ref<Quest>> all;
  for (int i = 0; i < 30; ++i) {
    all.push_back(quest("q" + std::to_string(i)));
    take(all.back());
  }
  auto w = open();
  auto l = w->list;
  // Thirty rows must overflow the viewport, otherwise the offset would be 0 throughout and the
  // test would prove nothing.
  ASSERT_GT(l->maxScroll(), 0);
  l->updateScroll(l->maxScroll());
  const double bottom = l->scrollPosition();
  complete(all[0]);  // as many rows as before: the offset stays
  EXPECT_DOUBLE_EQ(l->scrollPosition(), bottom);
  EXPECT_EQ(rows(w).size(), 30u);
  // Fewer rows: clamped to the new largest offset, never below 0.
  for (int i = 1; i < 25; ++i) hero->state->removeQuest(all[i]->id);
  // Taking a quest remakes the rows after the removals. Seven remain: the completed q0, the five
  // from q25 to q29, and extra.
  take(quest("extra"));
  EXPECT_EQ(rows(w).size(), 7u);
  EXPECT_DOUBLE_EQ(l->scrollPosition(), std::max(0.0, l->contentHeight() - l->viewportHeight));
  for (int i = 25; i < 30; ++i) hero->state->removeQuest(all[i]->id);
  // After these removals the rows are remade by a direct call. Only q0 and extra are left, and the
  // offset must end at 0.
  w->update_quests(nullptr);
  EXPECT_DOUBLE_EQ(l->scrollPosition(), 0);
}

TEST_F(QuestLogTest, KeysAndTheGamepadMoveAVisibleFocusOverTheRows) {
  take(quest("a"));
  take(quest("b"));
  auto w = open();
  auto r = rows(w);
  // Gives the index of the selected row, or -1 when something else, such as a button, is selected.
  // It compares with the rows taken above, which stay valid because no quest changes in this test.
  auto focus = [&]() -> int {
    for (size_t i = 0; i < r.size(); ++i)
      if (w->clickables->selected.get() == static_cast<rt::Object*>(r[i].get())) return static_cast<int>(i);
    return -1;
  };
  // The window opens with the first row selected, and shown.
  ASSERT_EQ(focus(), 0);
  EXPECT_TRUE(r[0]->hover->get_visible());
  EXPECT_EQ(shown(w), "a quest");
  keys.keyDown(83);  // "down"
  keys.keyUp(83);
  EXPECT_EQ(focus(), 1);
  EXPECT_FALSE(r[0]->hover->get_visible());
  EXPECT_TRUE(r[1]->hover->get_visible());
  EXPECT_EQ(shown(w), "b quest");
  auto pad = platform::app::Gamepad::__connect(rt::String("pad"), rt::String("guid"));
  pad->__axis(1, -0.9);  // stick up
  // The stick goes back to the centre, so the push counts as a single step up.
  pad->__axis(1, 0);
  EXPECT_EQ(focus(), 0);
  EXPECT_TRUE(r[0]->hover->get_visible());
  pad->__button(0, true);  // A: select
  pad->__button(0, false);
  EXPECT_EQ(located(), "smith");
  // Disconnected so that the pad does not stay behind for later tests.
  pad->__disconnect();
}

TEST_F(QuestLogTest, KeysReachTheAchievementsAndCloseButtonsBesideTheRows) {
  take(quest("a"));
  auto w = open();
  rt::Ref<rt::Object> close;
  // The close button is found by its type among the window's direct children.
  for (int32_t i = 0; i < w->get_numChildren(); ++i)
    if (auto c = rt::as<controls::CloseButton>(w->getChildAt(i))) close = c;
  ASSERT_TRUE(close);
  // Begins with the selection at opening and adds the one after each key. Only whether both
  // buttons were reached is checked, not by which key, so the layout may shift without breaking
  // the test.
  std::vector<rt::Object*> reached{w->clickables->selected.get()};
  for (int code : {39, 40, 39, 40, 38, 38, 39}) {  // right, down, up
    keys.keyDown(code);
    keys.keyUp(code);
    reached.push_back(w->clickables->selected.get());
  }
  auto has = [&](rt::Object* o) { return std::find(reached.begin(), reached.end(), o) != reached.end(); };
  EXPECT_TRUE(has(w->achievements.get()));
  EXPECT_TRUE(has(close.get()));
}

TEST_F(QuestLogTest, TheAchievementsButtonOpensThePlayersAchievementsAboveTheLog) {
  auto w = open();
  // Right-aligned with the window, 2 below its bottom edge, 80 wide.
  EXPECT_DOUBLE_EQ(w->achievements->get_x() + 80, w->getWidth());
  EXPECT_DOUBLE_EQ(w->achievements->getPos()->x + 80, w->getWidth());
  EXPECT_DOUBLE_EQ(w->achievements->get_y(), w->getHeight() + 2);
  // Apart from the list's x and the scrollbar's width, the parts add up to 90 - 3 + 4 - 1 + 106 +
  // 8 = 204.
  EXPECT_DOUBLE_EQ(w->getWidth(), w->list->get_x() + 90 + controls::scroll::Scrollbar::uiWidth() - 3 + 4 - 1 + 106 + 8);
  hero->state->achievements->set(rt::String("deep"), true);
  w->achievements->press();
  frame(12);
  auto shown = minetest::windowsOnLevel2<mining::ui::AchievementWindow>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(w->get_parent());
  auto has = shown[0]->hasAchievement;
  // The window gets a function to ask instead of a list. It must answer from this player's state:
  // deep was set above, shallow never was.
  EXPECT_TRUE(rt::callFunction(rt::Dynamic(has), {rt::Dynamic(rt::String("deep"))}).toBool());
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(has), {rt::Dynamic(rt::String("shallow"))}).toBool());
}

TEST_F(QuestLogTest, ClosingLeavesNothingAlive) {
  auto b = quest("b");
  take(quest("a"));
  take(b);
  complete(b);
  // One full round of use that ends with the quests it began with: a active, b completed.
  auto once = [&] {
    auto w = open();
    rows(w)[0]->onHover(true);
    rows(w)[1]->onClick();
    take(quest("c"));
    w->achievements->press();
    frame(12);
    for (const auto& a : minetest::windowsOnLevel2<mining::ui::AchievementWindow>()) a->close();
    frame(12);
    w->close();
    frame(12);
    EXPECT_FALSE(w->get_parent());
    // Without this, the next round would open with c in the second row, and the click would no
    // longer hit the completed quest.
    hero->state->removeQuest(rt::String("c"));
    // Static displays and the console could keep objects referenced after the window has closed,
    // so both are emptied before the live objects are compared.
    mining::ui::GUI::clearStaticDisplays();
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace
