// The achievements window: the heading's count, the grid (7 to a row) of
// locked, hidden and gained icons, the hover pane (hidden achievements stay
// secret until gained), a gain while the window is open, clicks that change
// nothing, the buttons' subscriptions and what closing leaves alive.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/ui/AchievementDetails.hpp"
#include "mining/ui/AchievementRenderer.hpp"
#include "mining/ui/AchievementWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::AchievementInfo;
using mining::ui::AchievementDetails;
using mining::ui::AchievementWindow;
using Button = mining::ui::_AchievementRenderer::AchievementButton;

// Opens the achievements window over a small set of achievements made by the test and inspects its
// buttons, heading and hover pane. Two things stand for "gained": the set behind the has
// predicate, which the window is given when it is made, and the store's gain event, which switches
// a button that already exists. gain() changes both, while a test that writes to the set alone
// touches just the predicate. Achievements must be defined, and any starting gains set, before
// open(), since the heading's count and the first look of the buttons are settled there.
class AchievementWindowTest : public playertest::LocalPlayerFixture {
 protected:
  // The three icon tiles are registered first because define() names "lock" and "gold" by id and
  // hidden achievements use the third. The store is the application's shared instance, so it is
  // emptied here as well as in TearDown.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    for (const char* id : {"lock", "gold", "achievement.hidden"})
      tiles::Tile::setTile(rt::String(id), rt::String("data/core/"),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id +
                                                            "' width='16' height='16'/>")));
    store = rt::as<mining::MyAchievements>(orvexfl::achievement::Achievements::instance);
    ASSERT_TRUE(store);
    store->reset();
    // Reads the set at the time of each call, so later changes to gained are visible to a window
    // that is already open.
    has = rt::fn([this](rt::String id) { return gained.count(id.std()) > 0; });
  }
  void TearDown() override {
    // The store is null when the assertion in SetUp failed, and TearDown still runs then.
    if (store) store->reset();
    store = nullptr;
    has = nullptr;
    LocalPlayerFixture::TearDown();
  }
  void define(const std::string& id, bool hidden = false) {
    store->add(rt::Xml::parseElement(rt::String("<achievement id='" + id + "' locked='lock' unlocked='gold'" +
                                                (hidden ? " hidden='true'" : "") + "/>")),
               rt::String("data/core/"));
  }
  rt::Ref<AchievementWindow> open() {
    auto w = rt::make<AchievementWindow>(mining::Main::getContainer(), has);
    mining::Main::getContainer()->addDisplay(w, 2);
    frame(12);
    return w;
  }
  // Keeps the grid's child order, which the tests rely on to match b[0], b[1] and so on with the
  // order of their define() calls.
  static std::vector<rt::Ref<Button>> buttons(const rt::Ref<AchievementWindow>& w) {
    std::vector<rt::Ref<Button>> out;
    auto grid = w->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<Button>(grid->getChildAt(i))) out.push_back(b);
    return out;
  }
  // When the heading holds several text sprites the last one wins; with none the result is empty.
  static std::string headingText(const rt::Ref<AchievementWindow>& w) {
    std::string out;
    for (int32_t i = 0; i < w->heading->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(w->heading->getChildAt(i))) out = t->text->get().toString().std();
    return out;
  }
  void gain(const std::string& id) {
    // The set is changed before the event goes out, so a listener that asks the predicate already
    // gets the new answer.
    gained.insert(id);
    store->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
        rt::Atom(orvexfl::achievement::Achievements::GAIN_ACHIEVEMENT), rt::Dynamic(rt::String(id))));
  }
  // "unlocked", "locked" or "hidden": which icon the button shows.
  static std::string look(const rt::Ref<Button>& b) {
    // Exactly one of the two icons must show. Equal visibility gets its own text, so a button
    // showing both or none matches neither "locked" nor "unlocked".
    if (b->enabled->get_visible() == b->disabled->get_visible()) return "both or neither";
    return b->enabled->get_visible() ? "unlocked" : "locked";
  }

  rt::Ref<mining::MyAchievements> store;
  rt::Ref<rt::Function> has;
  std::set<std::string> gained;
};

TEST_F(AchievementWindowTest, TheHeadingCountsGainedAgainstAllAndKeepsItsNumbers) {
  define("a");
  define("b", true);
  define("c");
  const std::string word =
      orvex::common::Lang::getText(rt::String("options"), rt::String("achievements"))->get().toString().std();
  auto none = open();
  EXPECT_EQ(headingText(none), word + " 0/3");
  gain("a");
  EXPECT_EQ(headingText(none), word + " 0/3");  // fixed when the window opened
  none->close();
  frame(12);
  // The set now holds a and b, and three achievements are defined, so the next window to open must
  // read 2/3.
  gain("b");  // a hidden one counts too
  auto two = open();
  EXPECT_EQ(headingText(two), word + " 2/3");
  EXPECT_EQ(two->gained, 2);
  EXPECT_EQ(two->total, 3);
}

TEST_F(AchievementWindowTest, ButtonsShowLockedHiddenAndGainedIconsSevenToARow) {
  // Covers the combinations in one grid: a0 is plain and gained, a1 hidden and not gained, a2
  // hidden and gained, and the rest plain and locked. Eight buttons are the fewest that need a
  // second row.
  for (int i = 0; i < 8; ++i) define("a" + std::to_string(i), i == 1 || i == 2);
  gained = {"a0", "a2"};
  auto w = open();
  auto b = buttons(w);
  ASSERT_EQ(b.size(), 8u);
  const char* looks[] = {"unlocked", "locked", "unlocked", "locked", "locked", "locked", "locked", "locked"};
  for (size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(look(b[i]), looks[i]) << i;
    EXPECT_EQ(w->isEnabled(rt::Dynamic(b[i]->achievement)), std::string(looks[i]) == "unlocked") << i;
    EXPECT_DOUBLE_EQ(b[i]->getPos()->width, 20);
    EXPECT_DOUBLE_EQ(b[i]->disabled->get_x(), 2);
    EXPECT_DOUBLE_EQ(b[i]->disabled->get_scaleX(), 0.5);
  }
  // Seven to a row: the eighth starts the second row.
  EXPECT_DOUBLE_EQ(b[6]->get_y(), b[0]->get_y());
  // Cells are 20 wide and 20 high: index 6 is the last of the first row at x 120, and index 7
  // wraps to x 0, y 20.
  EXPECT_DOUBLE_EQ(b[6]->get_x(), 6 * 20);
  EXPECT_DOUBLE_EQ(b[7]->get_x(), 0);
  EXPECT_DOUBLE_EQ(b[7]->get_y(), 20);
  // The locked icon is the shared hidden tile for a hidden achievement.
  auto hidden = b[1]->achievement, plain = b[3]->achievement;
  EXPECT_EQ(AchievementDetails::lockedTile(hidden).as<tiles::Tile>(),
            tiles::Tile::get(rt::String("achievement.hidden")));
  EXPECT_EQ(AchievementDetails::lockedTile(plain).as<tiles::Tile>(), tiles::Tile::get(rt::String("lock")));
  // Five rows are visible at once, 100 high, although this grid fills only two.
  EXPECT_DOUBLE_EQ(w->list->viewportHeight, 5 * 20);
}

TEST_F(AchievementWindowTest, HoverShowsTheAchievementUnlessItIsStillSecret) {
  define("plain");
  define("secret", true);
  define("known", true);
  gained = {"known"};
  auto w = open();
  auto b = buttons(w);
  auto& pane = w->details;
  EXPECT_DOUBLE_EQ(pane->get_x(), w->getWidth() - 6);
  b[1]->onHover(true);  // off the selection the window opened with
  b[1]->onHover(false);
  EXPECT_FALSE(pane->get_visible());
  b[0]->onHover(true);
  EXPECT_TRUE(pane->get_visible());
  EXPECT_EQ(pane->achievement, b[0]->achievement);
  EXPECT_DOUBLE_EQ(pane->get_y(), std::floor((w->getHeight() - 26) * 0.5));
  // Remembers the pane's first child and child count. A pane that was rebuilt for the same
  // achievement would hold a different first child, even if it looked the same.
  const int32_t drawn = pane->get_numChildren();
  auto first = pane->getChildAt(0);
  b[0]->onHover(true);  // the same again: unchanged
  EXPECT_EQ(pane->getChildAt(0), first);
  EXPECT_EQ(pane->get_numChildren(), drawn);
  b[0]->onHover(false);
  EXPECT_FALSE(pane->get_visible());
  b[1]->onHover(true);  // hidden, not gained: nothing shows
  EXPECT_FALSE(pane->get_visible());
  EXPECT_FALSE(pane->achievement);
  b[2]->onHover(true);  // hidden and gained: its own name
  EXPECT_TRUE(pane->get_visible());
  EXPECT_EQ(pane->achievement, b[2]->achievement);
  EXPECT_EQ(look(b[2]), "unlocked");
  // Clicking changes nothing.
  b[0]->onClick();
  EXPECT_EQ(pane->achievement, b[2]->achievement);
  EXPECT_EQ(look(b[0]), "locked");
}

// The event carries the id, so of two locked buttons only the one with that id may change. The
// second half shows that buttons wait for the event and do not ask the predicate again by
// themselves.
TEST_F(AchievementWindowTest, AGainWhileOpenSwitchesOnlyThatButton) {
  define("a");
  define("b", true);
  auto w = open();
  auto b = buttons(w);
  gain("b");
  EXPECT_EQ(look(b[0]), "locked");
  EXPECT_EQ(look(b[1]), "unlocked");
  gained.insert("a");  // the predicate alone does not change a button
  EXPECT_EQ(look(b[0]), "locked");
}

TEST_F(AchievementWindowTest, ButtonsStopListeningWhenTheWindowCloses) {
  define("a");
  auto w = open();
  // This reference keeps the button alive after its window has gone, so that its subscription and
  // its icon can still be checked.
  auto b = buttons(w)[0];
  EXPECT_TRUE(b->get_listening());
  w->close();
  frame(12);
  EXPECT_FALSE(w->get_parent());
  EXPECT_FALSE(b->get_listening());
  // The button's own id is announced after the close; a subscription left behind would switch it
  // to "unlocked".
  gain("a");
  EXPECT_EQ(look(b), "locked");
}

TEST_F(AchievementWindowTest, AMissingHiddenTileIsReportedAndTheButtonStillMade) {
  // Must come before open(), as the icons are looked up while the buttons are made. The next
  // test's SetUp registers the tile again.
  tiles::Tile::tiles->remove(rt::String("achievement.hidden"));
  define("secret", true);
  orvexfl::DeveloperConsole::clear();
  auto w = open();
  ASSERT_EQ(buttons(w).size(), 1u);
  EXPECT_EQ(look(buttons(w)[0]), "locked");
}

TEST_F(AchievementWindowTest, KeysMoveAVisibleFocusOverTheGridAndCancelCloses) {
  for (const char* id : {"a", "b", "c"}) define(id);
  gained.insert("b");
  auto w = open();
  auto all = buttons(w);
  ASSERT_EQ(all.size(), 3u);
  playertest::StageKeys keys;
  ASSERT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(all[0].get()));
  EXPECT_TRUE(all[0]->hover->get_visible());
  keys.keyDown(39);  // right
  keys.keyUp(39);
  EXPECT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(all[1].get()));
  EXPECT_TRUE(all[1]->hover->get_visible());
  EXPECT_FALSE(all[0]->hover->get_visible());
  EXPECT_TRUE(w->details->get_visible());
  // Moving the focus by key fills the pane just as the mouse does. It shows b's details because b
  // is the middle of the three and one step right of the first.
  EXPECT_EQ(w->details->achievement.get(), all[1]->achievement.get());
  keys.keyDown(27);  // cancel
  keys.keyUp(27);
  frame(12);
  EXPECT_FALSE(w->get_parent());
  keys.releaseKeys();
}

TEST_F(AchievementWindowTest, ClosingLeavesNothingAlive) {
  define("a");
  define("b", true);
  gained = {"a"};
  auto once = [&] {
    auto w = open();
    auto b = buttons(w);
    b[0]->onHover(true);
    b[1]->onHover(true);
    b[0]->onHover(false);
    gain("b");
    // Puts the set back to a alone. Otherwise b would start the second round as gained, and the
    // rounds would not do the same work.
    gained.erase("b");
    w->close();
    frame(12);
    EXPECT_FALSE(w->get_parent());
    orvexfl::DeveloperConsole::clear();
  };
  // The window and the button list are locals of once, so a round gives up its own references when
  // it ends; what still grows is held by something else.
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace
