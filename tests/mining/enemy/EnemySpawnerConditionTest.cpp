// When spawners act in a running game: the time of day of night and day
// enemies, the "enabled" script for the local player, the faster clock
// around noon and midnight, and a joined game, whose spawners wait for the
// host.
#include "mining/enemy/EnemySpawner.hpp"

#include <gtest/gtest.h>

#include <string>

#include "mining/Main.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/network/Client.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/FloatEvent.hpp"

namespace {

using mining::Main;
using mining::enemy::EnemySpawner;
using mining::world::Area;

// A test starts without a local player; one that needs a player calls local() itself.
class EnemySpawnerConditionTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The three enemies differ only in "night": true for owl, false for lark, left out for imp,
    // which therefore acts at any hour.
    objects_test::thingInfo(R"(<object id="owl" layer="4" night="true"/>)");
    objects_test::thingInfo(R"(<object id="lark" layer="4" night="false"/>)");
    objects_test::thingInfo(R"(<object id="imp" layer="4"/>)");
  }
  void TearDown() override {
    // The instance is static, so one left set would turn the following tests into joined games,
    // even when the test that set it stops early.
    mining::network::Client::instance = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // Builds a spawner without an area, at offset 0, 0. The attributes are pasted into the XML as
  // they are, so a script must write its comparison signs as entities.
  static rt::Ref<EnemySpawner> spawner(const std::string& id, const std::string& attrs = "") {
    return rt::make<EnemySpawner>(
        rt::Dynamic(areatest::xml("<spawner id=\"" + id + "\" count=\"2\" " + attrs + "/>")), 0, 0);
  }
  // Open row -1 lies over solid row 0, both 20 columns wide from column 0, so regions with fromY
  // and toY of -1 stand on ground.
  static rt::Ref<Area> field(const std::string& id) {
    return ascii_area::AsciiArea{{std::string(20, ' '), std::string(20, '#')}}.at(0, -1).named(id).build();
  }
};

TEST_F(EnemySpawnerConditionTest, NightAndDayEnemiesActAtTheirHours) {
  // The hours sit close to the edges: 4.9 is still night and 5 already day, 20 is still day and by
  // 21 night has begun.
  struct Case {
    double hour;
    bool night;
  } cases[] = {{4.9, true}, {21, true}, {0, true}, {5, false}, {20, false}, {12, false}};
  auto owl = spawner("owl");
  auto lark = spawner("lark");
  auto imp = spawner("imp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    Main::__setGameTime(c.hour);
    EXPECT_EQ(owl->isEnabled(nullptr), c.night);
    EXPECT_EQ(lark->isEnabled(nullptr), !c.night);
    EXPECT_TRUE(imp->isEnabled(nullptr));
  }
}

TEST_F(EnemySpawnerConditionTest, TheEnabledScriptRunsForTheLocalPlayer) {
  auto yes = spawner("imp", "enabled=\"1 &lt; 2\"");
  auto no = spawner("imp", "enabled=\"1 &gt; 2\"");
  auto number = spawner("imp", "enabled=\"1\"");
  auto failing = spawner("imp", "enabled=\"nosuch.field.here\"");
  EXPECT_FALSE(yes->isEnabled(nullptr));  // no local player yet
  // The same spawner answers false before this call and true after it, so the answer must not be
  // kept from the first query.
  local();
  EXPECT_TRUE(yes->isEnabled(nullptr));
  EXPECT_FALSE(no->isEnabled(nullptr));
  EXPECT_FALSE(number->isEnabled(nullptr));  // only the Boolean true enables
  EXPECT_FALSE(failing->isEnabled(nullptr));
  EXPECT_TRUE(yes->vars);
  // A condition that does not parse is reported and leaves none.
  auto broken = spawner("imp", "enabled=\"1 +\"");
  EXPECT_FALSE(broken->expr);
  // With no expression there is no condition to refuse, unlike the failing script above, which
  // parses but gives no true when run.
  EXPECT_TRUE(broken->isEnabled(nullptr));
}

TEST_F(EnemySpawnerConditionTest, CountdownsRunFourTimesAsFastAroundNoonAndMidnight) {
  areatest::AreaFixture::defineArea(
      R"(<area id="heath"><spawner id="imp" time="400" count="9" fromX="0" toX="9" fromY="-1" toY="-1"/></area>)");
  rt::Ref<Area> a = field("heath");
  // One tick of 1.0 takes 4 off near noon or midnight, 400 to 396, and 1 off elsewhere, 400 to
  // 399. The pairs 12.4 and 12.6, 0.3 and 0.6 enclose the ends of the fast spans; 23.6 shows that
  // the midnight span begins before the day turns.
  struct Case {
    double hour;
    double left;
  } cases[] = {{11.7, 396}, {12.4, 396}, {12.6, 399}, {23.6, 396}, {0.3, 396}, {0.6, 399}, {6, 399}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    Main::__setGameTime(c.hour);
    // Each hour starts again from 400, so a case does not depend on the ticks before it.
    a->spawner->counts->set(0, 400);
    a->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(Area::TICK), 1.0));
    EXPECT_EQ(a->spawner->counts->get(0), c.left);
  }
}

TEST_F(EnemySpawnerConditionTest, NothingAppearsInTheViewOfAShownArea) {
  rt::Ref<Area> a = field("lea");
  auto s = spawner("imp", "fromX=\"0\" toX=\"9\" fromY=\"-1\" toY=\"-1\"");
  auto view = rt::make<mining::renderer::AreaRenderer>();
  app->addChild(view);
  a->renderer = view;
  // The region lies in the top-left corner of the screen.
  EXPECT_EQ(s->spawn(a, false, 2), 0);
  EXPECT_EQ(s->spawn(a, true, 1), 1);  // unless it may
  // Scrolled far away, the region is out of sight.
  view->set_x(100000);
  // The same call without permission returned 0 above; only the scroll position has changed since.
  EXPECT_EQ(s->spawn(a, false, 1), 1);
  a->renderer = nullptr;
  app->removeChild(view);
}

TEST_F(EnemySpawnerConditionTest, AJoinedGameSpawnsOnlyInsideALocalAction) {
  areatest::AreaFixture::defineArea(
      R"(<area id="bog"><spawner id="imp" time="10" count="9" fromX="0" toX="9" fromY="-1" toY="-1"/></area>)");
  rt::Ref<Area> a = field("bog");
  // At hour 6 the clock runs at its plain speed, so the 30 ticks below are enough for a countdown
  // of 10 to run out in a game that is not joined.
  Main::__setGameTime(6);
  mining::network::Client::instance = rt::make<mining::network::Client>();
  orvexfl::TouchAdapter::__is_action_key = false;
  for (int i = 0; i < 30; ++i) a->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(Area::TICK), 1.0));
  EXPECT_EQ(a->objects->getLiveCount(rt::String("imp")), 0);
  orvexfl::TouchAdapter::__is_action_key = true;
  // Calling the spawner directly passes by the countdown; the client is still set, so the action
  // flag alone lets the enemy appear.
  EXPECT_EQ(a->spawner->spawners->get(0)->spawn(a), 1);
  // This flag is static too, and TearDown does not reset it.
  orvexfl::TouchAdapter::__is_action_key = false;
}

}  // namespace
