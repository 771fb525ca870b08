// The skill-point window: the price of levels, the points a level grants,
// rows held within what the points pay (with the warning), skills the
// player's state hides, what OK writes (once) and Cancel drops, the
// controller's keys, and what closing leaves alive.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/Skill.hpp"
#include "mining/Skills.hpp"
#include "mining/State.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/ui/OptionRenderer.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/SkillWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::SkillWindow;
using mining::ui::_OptionRenderer::PointOption;
using mining::ui::_SkillWindow::SkillOption;

// Tests load their skill definitions, build a local player, open a window on it and drive that
// window through its rows, its buttons or the controller. They then read back the rows, the points
// text and the player's own skills, so that what is pending in the window is kept apart from what
// has been written. Definitions are static state of mining::Skill: they are loaded after the base
// set-up and reset before the base tear-down. A window is closed or cancelled and frames are run
// before the next one opens.
class SkillWindowTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // Costs 2, 5, 8, ... per level: 2, 7, 15, 26, 40 in total.
    skill(R"(<skill id="mining" start_cost="2" cost_per_level="3"/>)");
    // With no rise per level, n levels of combat cost n points, which keeps the sums in the tests
    // short.
    skill(R"(<skill id="combat" start_cost="1" cost_per_level="0"/>)");
    // Priced like mining, so level 2 costs 7; the flag keeps it out of the window until the
    // player's state has "initiated" set.
    skill(R"(<skill id="secret" start_cost="2" cost_per_level="3" flag="initiated"/>)");
  }
  void TearDown() override {
    mining::Skill::reset();
    LocalPlayerFixture::TearDown();
  }
  static void skill(const char* xml) {
    mining::Skill::load(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"), rt::Dynamic());
  }
  // The local player of a type listing mining (max 5), an unknown id,
  // combat (max 3) and the hidden secret (max 4); every adjustSkills run
  // adds one experience point. Level 1 grants 10 points.
  rt::Ref<mining::Player> hero(int32_t experience = 20) {
    auto p = local(type(R"(<skill id="mining" maxLevel="5"/><skill id="nosuch" maxLevel="2"/>)"
                        R"(<skill id="combat" maxLevel="3"/><skill id="secret" maxLevel="4"/>)"
                        R"(<adjustSkills><action>player.addExp(1)</action></adjustSkills>)"));
    // Experience decides the level and so the points: 20 is enough for level 1, while 0 stays at
    // level 0 with no points. Each adjustSkills run then shows as one more than this number.
    p->experience = experience;
    return p;
  }
  rt::Ref<SkillWindow> open(const rt::Ref<mining::Player>& p) {
    auto w = rt::make<SkillWindow>(rt::Ref<rt::Object>(mining::Main::getContainer()), p,
                                   rt::Dynamic(orvex::common::Lang::getText("skill", "allocate")));
    mining::Main::getContainer()->addDisplay(w, 2);
    // Frames must pass before the window is used, and again after closing, since it slides out
    // before it leaves its parent.
    frame(12);
    return w;
  }
  static rt::Ref<SkillOption> row(const rt::Ref<SkillWindow>& w, const char* id) {
    const rt::Ref<SkillOption>* r = w->options->find(rt::String(id));
    // A skill without a row gives null here, so assert the result first wherever the row might be
    // absent.
    return r ? *r : nullptr;
  }
  static std::vector<rt::Ref<PointOption>> rows(const rt::Ref<SkillWindow>& w) {
    std::vector<rt::Ref<PointOption>> out;
    auto grid = w->list->list;
    // Children of other types are skipped, so an index into the result counts rows only: with
    // hero(), 0 is mining and 1 is combat.
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<PointOption>(grid->getChildAt(i))) out.push_back(b);
    return out;
  }
  // The text reads "remaining/granted", such as "3/10" once 7 of 10 points are spent.
  static std::string pointsText(const rt::Ref<SkillWindow>& w) { return w->points->get().toString().std(); }
  static void press(const char* key) {
    // The controller instance is shared, so a key reaches the window through its listeners, as a
    // real tap would, and not by a direct call.
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(key)));
  }
  static std::vector<std::string> ids(const rt::Ref<SkillWindow>& w) {
    std::vector<std::string> out;
    // The map's own order is kept, so comparisons also check that rows follow the player type:
    // mining comes before combat, which sorting would reverse.
    for (const auto& e : *w->options) out.push_back(e.key.std());
    return out;
  }
};

TEST_F(SkillWindowTest, LevelsCostAnArithmeticSeries) {
  auto mining = mining::Skill::_get(rt::String("mining"));
  auto combat = mining::Skill::_get(rt::String("combat"));
  // For start s and rise r, n levels cost n*s + r*n*(n-1)/2; mining at level 5 is 5*2 + 3*10 = 40.
  const struct {
    int32_t level, mining, combat;
  } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 7, 2}, {3, 15, 3}, {5, 40, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(SkillWindow::cost(mining, c.level), c.mining) << c.level;
    EXPECT_EQ(SkillWindow::cost(combat, c.level), c.combat) << c.level;
  }
  // A missing skill is free at any level instead of being an error.
  EXPECT_EQ(SkillWindow::cost(nullptr, 4), 0);
}

TEST_F(SkillWindowTest, RowsFollowTheTypeWithoutUnknownOrHiddenSkills) {
  auto p = hero();
  auto w = open(p);
  EXPECT_EQ(ids(w), (std::vector<std::string>{"mining", "combat"}));
  EXPECT_EQ(w->option_ct, 2);
  EXPECT_EQ(rows(w).size(), 2u);
  EXPECT_EQ(pointsText(w), "10/10");
  w->_cancel();
  frame(12);

  // The flag shows the hidden skill.
  p->state->flags->set(rt::String("initiated"), true);
  auto shown = open(p);
  // Secret takes its place from the type's list, after combat, while "nosuch" still gets no row
  // because it has no definition.
  EXPECT_EQ(ids(shown), (std::vector<std::string>{"mining", "combat", "secret"}));
  shown->_cancel();
  frame(12);
}

TEST_F(SkillWindowTest, RaisingIsHeldToWhatThePointsPayWithAWarning) {
  auto p = hero();
  auto w = open(p);
  auto m = row(w, "mining");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->start, 0);
  EXPECT_EQ(m->max, 5);
  m->setValue(5);  // 40 points asked, 10 held: level 2 (7) is the most
  EXPECT_EQ(m->value, 2);
  EXPECT_EQ(w->remaining, 3);
  EXPECT_EQ(pointsText(w), "3/10");
  // The warning hangs on the player, not on the window, and is raised because the request for
  // level 5 was cut down to 2.
  EXPECT_TRUE(p->warning);

  // Through the row: one more would cost 8 of 3; one less gives back 5.
  auto r = rows(w);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FALSE(r[0]->nextValue());
  EXPECT_EQ(m->value, 2);
  EXPECT_TRUE(r[0]->prevValue());
  EXPECT_EQ(w->remaining, 8);
  EXPECT_TRUE(r[0]->prevValue());
  EXPECT_FALSE(r[0]->prevValue());  // not below the level held on opening
  EXPECT_EQ(pointsText(w), "10/10");
  // Combat stops at its type's maximum.
  auto c = row(w, "combat");
  // Five tries meet a maximum of 3. Points are not what stops it, since three levels cost 3 of the
  // 10, leaving 7.
  for (int i = 0; i < 5; ++i) r[1]->nextValue();
  EXPECT_EQ(c->value, 3);
  EXPECT_EQ(pointsText(w), "7/10");
  w->_cancel();
  frame(12);
}

TEST_F(SkillWindowTest, LevelZeroHasNoPointsAndEveryStepIsRefused) {
  auto p = hero(0);
  auto w = open(p);
  EXPECT_EQ(pointsText(w), "0/0");
  // Combat's first level costs a single point, the cheapest step there is, and even that exceeds a
  // total of 0.
  EXPECT_FALSE(rows(w)[1]->nextValue());
  EXPECT_EQ(row(w, "combat")->value, 0);
  EXPECT_TRUE(p->warning);
  w->_cancel();
  frame(12);
}

TEST_F(SkillWindowTest, HiddenSkillsCountAgainstThePoints) {
  auto p = hero();
  p->skills->set(rt::String("secret"), 2);  // 7 points spent where this window does not look
  auto w = open(p);
  EXPECT_EQ(pointsText(w), "3/10");
  row(w, "mining")->setValue(2);
  EXPECT_EQ(row(w, "mining")->value, 1);  // 7 of 3: held at 1 (2)
  row(w, "combat")->setValue(3);
  // Mining took 2 of the 3 points left, so the 3 levels asked for here shrink to the one that the
  // last point buys.
  EXPECT_EQ(row(w, "combat")->value, 1);
  EXPECT_EQ(pointsText(w), "0/10");
  // Calling close() directly writes the chosen levels, as OK does; only _cancel() and the Cancel
  // button drop them.
  w->close();
  frame(12);
  EXPECT_EQ(p->skills->get(rt::String("secret")), 2);  // untouched
  EXPECT_EQ(p->skills->get(rt::String("mining")), 1);
  EXPECT_EQ(p->skills->get(rt::String("combat")), 1);
  // This is the total granted, not what is left: spending 10 points does not lower it.
  EXPECT_EQ(p->skills->points, 10);
}

TEST_F(SkillWindowTest, LevelsAboveThePointsStayAndShowNoNegative) {
  auto p = hero();
  p->skills->set(rt::String("mining"), 4);  // 26 of 10
  auto w = open(p);
  // 10 - 26 is -16, shown as 0.
  EXPECT_EQ(pointsText(w), "0/10");
  EXPECT_EQ(row(w, "mining")->start, 4);
  EXPECT_FALSE(rows(w)[1]->nextValue());
  w->close();
  frame(12);
  // Writing on close keeps a level that was already too dear; the limit holds back raises and
  // takes nothing away.
  EXPECT_EQ(p->skills->get(rt::String("mining")), 4);
}

TEST_F(SkillWindowTest, OkWritesOnceAndCancelDrops) {
  auto p = hero();
  auto w = open(p);
  row(w, "mining")->setValue(1);
  row(w, "combat")->setValue(2);
  EXPECT_EQ(p->skills->get(rt::String("mining")), 0);  // nothing before OK
  // Three ways of closing follow each other before any frame runs. The first one decides: the
  // later close() must not write again, and the late cancel must not undo the write.
  w->okay_button->onClick();
  w->close();  // again while it slides out
  w->onCancel();
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(p->skills->get(rt::String("mining")), 1);
  EXPECT_EQ(p->skills->get(rt::String("combat")), 2);
  // From 20, one run gives 21; a second write would have made it 22.
  EXPECT_EQ(p->experience, 21);  // adjustSkills ran once

  // Unchanged rows still run the event.
  auto same = open(p);
  same->close();
  frame(12);
  EXPECT_EQ(p->experience, 22);

  auto dropped = open(p);
  row(dropped, "combat")->setValue(3);
  dropped->cancel->onClick();
  dropped->close();  // a close after Cancel writes nothing either
  frame(12);
  EXPECT_EQ(p->skills->get(rt::String("combat")), 2);
  // The count stays at 22, so a cancelled window skips the adjustSkills event as well as the
  // levels.
  EXPECT_EQ(p->experience, 22);
}

TEST_F(SkillWindowTest, KeysStepTheSelectedRowAndMoveBetweenRowsAndButtons) {
  auto p = hero();
  auto w = open(p);
  auto& sel = *w->clickables;
  // Rows are in column 1 of the selection grid, and the first one is selected on opening, so keys
  // work without a hover.
  ASSERT_EQ(sel.sel_x, 1);
  ASSERT_EQ(sel.sel_y, 0);
  press("right");
  EXPECT_EQ(row(w, "mining")->value, 1);
  press("left");
  EXPECT_EQ(row(w, "mining")->value, 0);
  // Choosing the row steps it up, or down while Shift is held.
  w->onSelect(rt::Dynamic());
  EXPECT_EQ(row(w, "mining")->value, 1);
  orvexfl::adv::AdvApp::shiftDown = true;
  w->onSelect(rt::Dynamic());
  // shiftDown is static and outlives this window; left set, it would turn later selections into
  // steps down.
  orvexfl::adv::AdvApp::shiftDown = false;
  EXPECT_EQ(row(w, "mining")->value, 0);
  press("up");  // the first row holds
  EXPECT_EQ(sel.sel_y, 0);
  press("down");
  EXPECT_EQ(sel.sel_y, 1);
  press("down");  // from the last row to OK
  EXPECT_EQ(sel.selected, rt::Ref<rt::Object>(w->okay_button));
  press("right");
  EXPECT_EQ(sel.selected, rt::Ref<rt::Object>(w->cancel));
  press("left");
  EXPECT_EQ(sel.selected, rt::Ref<rt::Object>(w->okay_button));
  press("up");  // back to the last row
  EXPECT_EQ(sel.sel_x, 1);
  EXPECT_EQ(sel.sel_y, 1);
  // Hovering shows the row's skill at its chosen level.
  row(w, "combat")->setValue(2);
  w->onHover(rt::Dynamic(rt::String("combat")));
  EXPECT_EQ(w->selected, rt::String("combat"));
  EXPECT_TRUE(w->details->get_visible());
  w->_cancel();
  frame(12);
}

TEST_F(SkillWindowTest, WithNoRowsTheKeysStayOnTheButtons) {
  auto p = local(type(R"(<skill id="nosuch" maxLevel="2"/>)"));
  p->experience = 20;
  auto w = open(p);
  EXPECT_EQ(w->option_ct, 0);
  // What is selected without rows is not fixed here, only that the keys leave it alone.
  const rt::Ref<rt::Object> before = w->clickables->selected;
  for (const char* key : {"up", "down", "up"}) press(key);
  EXPECT_EQ(w->clickables->selected, before);
  // Selecting and closing must both cope with an empty list of rows.
  w->onSelect(rt::Dynamic());
  w->close();
  frame(12);
  EXPECT_FALSE(w->get_parent());
}

TEST_F(SkillWindowTest, TheMinersTreeHidesItsFlaggedSkills) {
  // Drops the definitions from SetUp, so that the skills come from the core data alone.
  mining::Skill::reset();
  auto loaders = rt::make<rt::DynStringMap>();
  // The table of action loaders is filled before the files are read, because loadCoreDefs is
  // handed it for each of them.
  mining::Main::addActionEntries(loaders);
  for (const char* file : {"progression.xml", "skill_tree.xml", "players.xml"}) minetest::loadCoreDefs(loaders, file);
  auto miner = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::get(rt::String("miner")));
  ASSERT_TRUE(miner);
  auto p = local(miner);
  auto w = open(p);
  EXPECT_EQ(ids(w), (std::vector<std::string>{"digging", "endurance", "prospecting", "toughness"}));
  w->_cancel();
  frame(12);
  p->state->flags->set(rt::String("deep_dweller"), true);
  auto deeper = open(p);
  EXPECT_EQ(ids(deeper), (std::vector<std::string>{"digging", "endurance", "prospecting", "toughness", "deep_sense"}));
  EXPECT_TRUE(row(deeper, "deep_sense")->getIcon());
  deeper->_cancel();
  frame(12);
}

TEST_F(SkillWindowTest, TheAllocateActionOpensItByName) {
  auto p = hero();
  // The action hands back no window, so the test has to search the display tree for it.
  mining::ui::PlayerEquipment::allocateSkill(p);
  frame(12);
  rt::Ref<SkillWindow> found;
  // A std::function held by name lets the lambda call itself; a plain auto lambda could not name
  // itself in its own body.
  std::function<void(const rt::Ref<platform::display::DisplayObjectContainer>&)> walk =
      [&](const rt::Ref<platform::display::DisplayObjectContainer>& c) {
        // The cast below gives null for a child that is no container, and the check on c ends the
        // descent there.
        for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
          auto child = c->getChildAt(i);
          if (auto w = rt::as<SkillWindow>(child)) found = w;
          walk(rt::as<platform::display::DisplayObjectContainer>(child));
        }
      };
  walk(mining::Main::getContainer());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->get_player(), p);
  EXPECT_EQ(found->option_ct, 2);
  found->_cancel();
  frame(12);
}

TEST_F(SkillWindowTest, ClosingLeavesNothingAlive) {
  auto p = hero();
  auto once = [&] {
    auto w = open(p);
    press("right");
    w->onHover(rt::Dynamic(rt::String("mining")));
    w->_cancel();
    frame(12);
    // The player outlives each round, so a warning left on it would be counted as growth; the
    // console is cleared for the same reason.
    if (p->warning) p->warning = nullptr;
    orvexfl::DeveloperConsole::clear();
  };
  // The player is made outside the round, so only what opening, using and cancelling a window
  // leaves behind can add to the count.
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace
