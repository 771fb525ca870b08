// The statistics window: which stats it lists, the grid, the values
// following the player's stats, the description pane and a clean close.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/State.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/StatsWindow.hpp"
#include "mining/ui/support/PanelFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::StatsWindow;
using Row = mining::ui::_StatsWindow::StatButton;

// Builds a player from a small stat list, opens the window on the application's container and
// reads it back through its display tree. Rows are taken from the inner grid, their captions from
// the mutable name and the description from the markup in the details pane. Each test opens its
// own window after setting the stats or flags it needs, since the list is fixed when the window is
// built while the values keep changing.
class StatsWindowTest : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    player = local(type(kStats));
  }
  // Tests index rows by this order: 0 health, 1 stamina, 2 weight, 3 defense, 4 mine. The luck
  // entry is left out until the "lucky" flag is set, so it takes no index.
  static constexpr const char* kStats =
      "<stat id='health'/><stat id='stamina'/><stat id='weight'/><stat id='defense'/><stat id='luck' flag='lucky'/>"
      "<stat id='mine'/>";

  rt::Ref<StatsWindow> open() {
    auto w = rt::make<StatsWindow>(rt::Ref<rt::Object>(orvexfl::Application::instance->container), player,
                                   rt::Ref<rt::Object>(orvex::common::Lang::getText(rt::String("stats"),
                                                                                     rt::String("view"))));
    orvexfl::Application::instance->container->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  static std::vector<rt::Ref<Row>> rows(const rt::Ref<StatsWindow>& w) {
    std::vector<rt::Ref<Row>> out;
    auto grid = w->list->list;
    // Children that are not stat rows are skipped, so an index into the result counts rows and not
    // grid children.
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto r = rt::as<Row>(grid->getChildAt(i))) out.push_back(r);
    return out;
  }
  static std::string ids(const rt::Ref<StatsWindow>& w) {
    std::string s;
    for (auto& r : rows(w)) s += (s.empty() ? "" : ",") + r->stat.std();
    return s;
  }
  static std::string name(const rt::Ref<Row>& r) {
    return r->getName().as<orvex::common::mutables::Mutable>()->get().toString().std();
  }
  // The markup of the formatted blocks inside `c`, depth first.
  static std::string blocks(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    std::string out;
    // The cast below gives null for a child that is no container, and the test of `c` ends the
    // recursion there.
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
      auto o = c->getChildAt(i);
      if (auto f = rt::as<mining::ui::MyFormattedText>(o)) out += f->markup.std();
      out += blocks(rt::as<platform::display::DisplayObjectContainer>(o));
    }
    return out;
  }
};

TEST_F(StatsWindowTest, ListsTheVisibleStatsOfTheTypeInOrderInTwoColumns) {
  auto w = open();
  EXPECT_EQ(ids(w), "health,stamina,weight,defense,mine");
  const int32_t L = lh();
  // Five rows in two columns fill three lines. The viewport is cut to whole lines: a line height
  // of 12 would give floor(7.5) * 12 = 84 of the 90.
  EXPECT_EQ(w->list->list->contentHeight(), 3 * L);
  EXPECT_EQ(w->list->viewportHeight, std::floor(90.0 / L) * L);
  auto r = rows(w);
  // The second row starts the right column and the third wraps to the next line, so the grid fills
  // across before down.
  EXPECT_EQ(r[1]->get_x(), 60);
  EXPECT_EQ(r[2]->get_y(), L);
  EXPECT_EQ(w->details->get_x(), w->getWidth() + 4);
  w->close();
  model_test::settle(w);

  // Flags decide at building time: the built-in "full" needs "never_set".
  player->state->flags->set(rt::String("lucky"), true);
  player->state->flags->set(rt::String("never_set"), true);
  auto flagged = open();
  EXPECT_EQ(ids(flagged), "full,health,stamina,weight,defense,luck,mine");
  player->state->flags->remove(rt::String("lucky"));
  EXPECT_EQ(ids(flagged), "full,health,stamina,weight,defense,luck,mine");
}

TEST_F(StatsWindowTest, ValuesFollowTheStatsWhileOpen) {
  stat("defense", 4);
  auto w = open();
  // The same row object is kept through the changes below, which shows that its caption is updated
  // in place.
  auto defense = rows(w)[3];
  EXPECT_EQ(name(defense), "Defence: 4");
  EXPECT_EQ(name(rows(w)[4]), "Mining: 0");  // a stat the player does not have
  stat("defense", 6);
  EXPECT_EQ(name(defense), "Defence: 6");

  // A temporary buff counts while its time runs and not after it.
  rt::Ref<mining::Stat> s = player->stats->get(rt::String("defense"));
  // The buff adds 3 to the 6 set above for one second, giving 9. After that second UPDATED is
  // dispatched by hand, so the caption is read again and is back at 6.
  s->tempBuff(3, 1);
  EXPECT_EQ(name(defense), "Defence: 9");
  s->handleSecond();
  s->dispatchEvent(rt::make<rt::Event>(mining::Stat::UPDATED));
  EXPECT_EQ(name(defense), "Defence: 6");
}

TEST_F(StatsWindowTest, HoveringShowsTheDescriptionAndLeavingClearsIt) {
  auto w = open();
  auto weight = rows(w)[2];
  weight->onHover(true);
  EXPECT_TRUE(w->details->get_visible());
  const std::string shown = blocks(w->details);
  EXPECT_NE(shown.find("How much more you can carry"), std::string::npos) << shown;
  // The pane is centred vertically on the window and rounded half up: heights of 100 and 45 give
  // floor(27.5 + 0.5) = 28.
  EXPECT_EQ(w->details->get_y(), std::floor((w->getHeight() - w->details->getHeight()) * 0.5 + 0.5));
  weight->onHover(false);
  EXPECT_FALSE(w->details->get_visible());

  // Choosing a row changes nothing.
  EXPECT_TRUE(weight->onClick());
  EXPECT_TRUE(w->get_parent());
  EXPECT_EQ(name(weight), "Weight: 0");
}

TEST_F(StatsWindowTest, NothingStaysAliveAfterTheWindowCloses) {
  testsupport::expectNoLiveGrowth([&] {
    auto w = open();
    // The value alternates between 1 and 2, so every round really changes the stat of the player,
    // who outlives the windows.
    stat("defense", player->stats->getInt(rt::String("defense")) == 1 ? 2 : 1);
    // The row is still hovered when the window closes, so the filled description pane has to be
    // released too.
    rows(w)[0]->onHover(true);
    w->close();
    model_test::settle(w);
    orvexfl::DeveloperConsole::clear();
  });
}

}  // namespace
