/*
 * Checks how achievement definitions are parsed and stored, how their two icons are built, and
 * what gaining one changes. The tests share the fixture's registry, its local state and the list
 * of events recorded from that state. An id has to be defined before it can be gained. A gain then
 * shows in up to three places: the return value, the state and the static popup list.
 */
#include "mining/MyAchievements.hpp"

#include <gtest/gtest.h>

#include "mining/support/StateFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"

using mining::AchievementInfo;
using mining::MyAchievements;
using minetest::Strings;
using tiles::render::TileOffsetRenderer;

namespace {

class MyAchievementsTest : public minetest::StateFixture {
 protected:
  static rt::Ref<AchievementInfo> info(const char* xml) {
    return rt::make<AchievementInfo>(rt::Xml::parseElement(xml), "data/");
  }
  // The list may still be null when no popup has been made, which counts as zero.
  static int popupCount() { return MyAchievements::popups ? MyAchievements::popups->length() : 0; }
};

// The flag is matched by case, so "TRUE" leaves an achievement visible. A repeated id is not
// rejected: the list keeps both entries while the map answers with the later one. A reset empties
// both.
TEST_F(MyAchievementsTest, Definitions) {
  EXPECT_FALSE(info(R"(<achievement id="a" hidden="TRUE"/>)")->hidden);
  EXPECT_TRUE(info(R"(<achievement id="a" hidden="true"/>)")->hidden);
  achievements->add(rt::Xml::parseElement(R"(<achievement id="a" locked="1"/>)"), "data/");
  achievements->add(rt::Xml::parseElement(R"(<achievement id="a" locked="2"/>)"), "data/");
  EXPECT_EQ(achievements->achievement_list->length(), 2);
  EXPECT_EQ(achievements->achievement_map->get("a"), achievements->achievement_list->get(1));
  achievements->reset();
  EXPECT_EQ(achievements->achievement_list->length(), 0);
  EXPECT_FALSE(achievements->isAchievement("a"));
}

// Icon attributes: (locked, unlocked) -> the offsets and whether unlocked
// steps from the locked icon.
TEST_F(MyAchievementsTest, Icons) {
  struct Case {
    const char* xml;
    int locked;
    int unlocked;
    bool stepsFromLocked;
  };
  // A sign on `unlocked` makes it relative: with locked 5 and unlocked "+1" the unlocked renderer
  // has offset 1 and draws through the locked icon. An unsigned 7 stands alone. Text that is no
  // number, like "x", gives offset 0, and so does a missing `unlocked`.
  const std::vector<Case> cases = {
      {R"(<achievement id="a" locked="5" unlocked="+1"/>)", 5, 1, true},
      {R"(<achievement id="a" locked="5" unlocked="-1"/>)", 5, -1, true},
      {R"(<achievement id="a" locked="5"/>)", 5, 0, false},
      {R"(<achievement id="a" locked="x" unlocked="7"/>)", 0, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto i = info(c.xml);
    auto locked = i->locked.as<TileOffsetRenderer>();
    auto unlocked = i->unlocked.as<TileOffsetRenderer>();
    ASSERT_TRUE(locked && unlocked);
    EXPECT_EQ(locked->offsetX, c.locked);
    EXPECT_EQ(unlocked->offsetX, c.unlocked);
    EXPECT_EQ(unlocked->tile == i->locked, c.stepsFromLocked);
  }
}

TEST_F(MyAchievementsTest, IconsFromTheGamesSheet) {
  auto i = info(R"(<achievement id="a" sheet="ui/achievements.png" locked="4" unlocked="+1"/>)");
  auto locked = i->locked.as<TileOffsetRenderer>();
  ASSERT_TRUE(locked);
  auto sheet = locked->tile.as<orvexfl::AutoTileBitmap>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->tileWidth, 16);
  EXPECT_EQ(locked->offsetX, 4);
  EXPECT_EQ(i->unlocked.as<TileOffsetRenderer>()->tile, i->locked);
}

TEST_F(MyAchievementsTest, GainingRecordsInTheLocalStateWithAPopup) {
  local = rt::make<mining::State>();
  record(local);
  EXPECT_FALSE(achievements->gainAchievement("undefined"));
  EXPECT_TRUE(events.empty());
  defineAchievement("x");
  EXPECT_TRUE(achievements->gainAchievement("x"));
  EXPECT_EQ(events, (Strings{"update_achievement:x", "state_changed"}));
  EXPECT_EQ(popupCount(), 1);
  // Gained on the machine before, missing from a new player's state: false,
  // but recorded and shown.
  local = rt::make<mining::State>();
  // The result tells whether the gain is new to the registry, not whether the state changed, so
  // callers can't use it to decide if something was recorded.
  EXPECT_FALSE(achievements->gainAchievement("x"));
  EXPECT_TRUE(local->getAchievement("x"));
  EXPECT_EQ(popupCount(), 2);
  // Silent gains never touch the state.
  defineAchievement("y");
  EXPECT_TRUE(achievements->gainAchievement("y", true));
  EXPECT_FALSE(local->getAchievement("y"));
  EXPECT_EQ(popupCount(), 2);
}

TEST_F(MyAchievementsTest, InitWithEmptySlotsSubmitsZeroes) {
  // The slot headers come from the game shell's slots; without them init
  // fails clearly instead of submitting nothing.
  const rt::ClassInfo* main = rt::ClassInfo::byName("com.tamsinvoll.mining.Main");
  ASSERT_TRUE(main);
  // Only one half of this test runs, depending on whether the registered Main class offers
  // `getSlotHeader`.
  if (!rt::Reflect::hasField(rt::Dynamic(rt::Ref<rt::Object>(main->value())), rt::Atom("getSlotHeader"))) {
    EXPECT_THROW(achievements->init(), rt::Throw);
    return;
  }
  achievements->init();
  // Asking for the entry first tells a stored zero from a missing score.
  ASSERT_TRUE(achievements->scores->exists("coins"));
  EXPECT_EQ(achievements->scores->get("coins"), 0);
  EXPECT_EQ(achievements->scores->get("level"), 0);
}

}  // namespace
