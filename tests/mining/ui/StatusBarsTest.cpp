// The HUD's bar columns: stacking and reopening rows, the player's column
// with its storage bars from the bar table, the vital bars (the looping
// low-health warning and the music, the oxygen bar hiding while full) and
// the vehicle bars (combined oxygen, the rider's health while short of air,
// fuel in the progress colour).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/AirVehicle.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/StorageItems.hpp"
#include "mining/ui/Bars.hpp"
#include "mining/ui/DualO2Bar.hpp"
#include "mining/ui/FuelBar.hpp"
#include "mining/ui/HealthBar.hpp"
#include "mining/ui/MyBar.hpp"
#include "mining/ui/O2HealthBar.hpp"
#include "mining/ui/OxygenBar.hpp"
#include "mining/ui/StaminaBar.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/ui/StorageBar.hpp"
#include "mining/ui/support/BarArt.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"
#include "support/Paths.hpp"


namespace {

using mining::ui::Bars;
using mining::ui::HealthBar;
using mining::ui::MyBar;
using mining::ui::StatusBars;
using orvexfl::adv::sound::SoundManager;
using DisplayObject = platform::display::DisplayObject;

class StatusBarsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    bartest::loadBarArt();
    orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
    orvexfl::adv::sound::Sound::sound->set(
        rt::String("low_hp"), rt::String(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/sounds/low_hp.ogg"));
    SoundManager::bgm_peak = 1;
  }
  void TearDown() override {
    orvexfl::OrvexFL::removeAllChildren(platform::Lib::current());
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<mining::Player> hero() { return local(type("", "oxygen='20'")); }
  static rt::Ref<MyBar> bar(bool visible = true) {
    auto b = rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1);
    b->set_visible(visible);
    return b;
  }
  // The rows of a column: the y of every visible bar, oldest first.
  static std::vector<double> rows(const rt::Ref<Bars>& column) {
    std::vector<double> out;
    for (const auto& b : column->getBars())
      if (b->get_visible()) out.push_back(b->get_y());
    return out;
  }
  static void stage(const rt::Ref<DisplayObject>& d) { platform::Lib::current()->addChild(d); }
  static void unstage(const rt::Ref<DisplayObject>& d) { orvexfl::OrvexFL::remove(d); }
  static rt::Ref<minetest::AirVehicle> tank(const std::string& attrs, double maxAir) {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='tank' " + attrs + "/>")), rt::String("data/core/")));
    return rt::make<minetest::AirVehicle>(info, maxAir);
  }
  static void loadBar(const std::string& xml) {
    StatusBars::loadElement(rt::Xml::parseElement(rt::String(xml)));
  }
};

TEST_F(StatusBarsTest, ColumnStacksFromAboveTheContainersBottomAndReopensRows) {
  auto box = rt::make<orvexfl::ContainerSprite>(320, 180);
  auto column = rt::make<Bars>(rt::Ref<rt::Object>(box));
  EXPECT_EQ(column->_y, 172);
  auto a = bar(), b = bar(), c = bar(false);
  column->addBar(a);
  column->addBar(b);
  column->addBar(c);  // hidden: takes the bottom row, moves nothing
  EXPECT_EQ(a->get_y(), 163);
  EXPECT_EQ(b->get_y(), 172);
  EXPECT_EQ(c->get_y(), 172);
  c->set_visible(true);  // shown: every older bar moves up one row
  column->updateVisible(c);
  EXPECT_EQ(rows(column), (std::vector<double>{154, 163, 172}));
  b->set_visible(false);  // the middle one hides: only the top bar comes down
  column->updateVisible(b);
  EXPECT_EQ(a->get_y(), 163);
  EXPECT_EQ(c->get_y(), 172);
  EXPECT_EQ(rows(column), (std::vector<double>{163, 172}));
  column->updateVisible(bar());  // not in the column: nothing moves
  EXPECT_EQ(rows(column), (std::vector<double>{163, 172}));
}

TEST_F(StatusBarsTest, PlayerColumnShowsOxygenOnlyBelowFull) {
  rt::Ref<mining::Player> p = hero();
  auto column = rt::make<StatusBars>(p, nullptr);
  stage(column);
  ASSERT_EQ(column->numBars(), 3);
  auto health = column->getBar(0), stamina = column->getBar(1), oxygen = column->getBar(2);
  EXPECT_STREQ(health->__class()->name().std().c_str(), "com.tamsinvoll.mining.ui.HealthBar");
  EXPECT_FALSE(oxygen->get_visible());  // full air: health above stamina
  EXPECT_EQ(health->get_y(), -9);
  EXPECT_EQ(stamina->get_y(), 0);
  p->setOxygen(19);  // 95%: the oxygen row opens at the bottom
  EXPECT_TRUE(oxygen->get_visible());
  EXPECT_EQ(rows(column), (std::vector<double>{-18, -9, 0}));
  p->setOxygen(20);
  EXPECT_FALSE(oxygen->get_visible());
  EXPECT_EQ(rows(column), (std::vector<double>{-9, 0}));
  // Without a column the bar shows at full air too.
  auto loose = rt::make<mining::ui::OxygenBar>(rt::Ref<rt::Object>(p), nullptr);
  stage(loose);
  EXPECT_TRUE(loose->get_visible());
  p->setOxygen(10);
  p->setOxygen(20);
  EXPECT_TRUE(loose->get_visible());
}

TEST_F(StatusBarsTest, StorageBarsFollowTheBarTableOncePerStorage) {
  loadBar("<bar id='power' tile='fuel' color='ffcc00'/>");
  loadBar("<bar id='fuel+progress' color='00ff00'/>");
  EXPECT_EQ(mining::Main::PROGRESS_COL, 0x00FF00);
  EXPECT_FALSE(StatusBars::barDefs->exists(rt::String("fuel+progress")));
  rt::Ref<mining::Player> p = hero();
  rt::Ref<mining::item::Storage> power = p->getStorage(rt::String("power"));
  p->getStorage(rt::String("water"));  // no definition: no bar
  auto column = rt::make<StatusBars>(p, nullptr);
  EXPECT_EQ(column->numBars(), 3);  // storages are examined on the stage
  stage(column);
  ASSERT_EQ(column->numBars(), 4);
  auto powerBar = rt::as<mining::ui::StorageBar>(column->getBar(3));
  ASSERT_TRUE(powerBar);
  EXPECT_EQ(powerBar->get_storage().get(), power.get());
  EXPECT_TRUE(column->storage->exists(rt::String("water")));
  unstage(column);  // off and on again: no second bar
  stage(column);
  EXPECT_EQ(column->numBars(), 4);
  loadBar("<bar id='water' tile='oxygen' color='0000ff'/>");  // too late for this column
  unstage(column);
  stage(column);
  EXPECT_EQ(column->numBars(), 4);
  loadBar("<bar id='gems' tile='coin' color='ff00ff'/>");
  p->getStorage(rt::String("gems"));  // announced with "add_storage" while on the stage
  EXPECT_EQ(column->numBars(), 5);
  unstage(column);
  p->getStorage(rt::String("ink"));  // off the stage the column does not listen
  loadBar("<bar id='ink' tile='coin' color='000000'/>");
  EXPECT_EQ(column->numBars(), 5);
  // The fuel bar takes the progress colour of the time it is built.
  auto v = tank("fuel='100'", 0);
  auto fuel = rt::make<mining::ui::FuelBar>(rt::Ref<rt::Object>(v));
  EXPECT_EQ(fuel->color, 0x00FF00);
}

TEST_F(StatusBarsTest, FractionsWithoutADivisorAreZero) {
  struct Case {
    double value, max, want;
  } cases[] = {{5, 10, 0.5}, {5, 0, 0}, {5, -3, 0}, {0, 0, 0}, {std::nan(""), 10, 0}, {3, std::nan(""), 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(HealthBar::share(c.value, c.max), c.want) << c.value << "/" << c.max;
  auto dry = tank("", 0);  // no fuel capacity
  auto fuel = rt::make<mining::ui::FuelBar>(rt::Ref<rt::Object>(dry));
  EXPECT_DOUBLE_EQ(fuel->fraction(), 0);
  EXPECT_TRUE(fuel->get_visible());
  auto pair = rt::make<mining::ui::DualO2Bar>(rt::Ref<rt::Object>(dry), rt::Ref<rt::Object>());
  EXPECT_DOUBLE_EQ(pair->fraction(), 0);
}

TEST_F(StatusBarsTest, LowHealthLoopsOneWarningAndLowersTheMusicWhileCritical) {
  auto p = tank("health='100'", 0);  // any world object with health
  p->health = 50;
  auto health = rt::make<HealthBar>(rt::Ref<mining::world::Object>(p));
  stage(health);
  struct Step {
    int32_t health;
    bool critical;
  } steps[] = {{5, true}, {3, true}, {0, false}, {5, true}, {10, false}, {9, true}};
  rt::Ref<platform::media::SoundChannel> first;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.health);
    p->setHealth(s.health, false);
    EXPECT_EQ(health->musicLowered, s.critical);
    EXPECT_EQ(SoundManager::bgm_peak, s.critical ? 0.5 : 1.0);
    // The looping channel (when the machine has sound output) lives exactly
    // while critical, and going deeper starts no second one.
    if (!s.critical) { EXPECT_FALSE(health->channel); }
    if (s.health == 5 && s.critical) first = health->channel;
    if (s.health == 3) { EXPECT_EQ(health->channel.get(), first.get()); }
  }
  // Damage past 0 (health below 0) is dead, not critical: silent, music back.
  p->addHealth(-30);
  ASSERT_LT(p->health, 0);
  EXPECT_FALSE(health->channel);
  EXPECT_FALSE(health->musicLowered);
  EXPECT_EQ(SoundManager::bgm_peak, 1.0);
  p->setHealth(5, false);
  ASSERT_TRUE(health->musicLowered);
  unstage(health);  // the HUD goes while health is critical
  EXPECT_FALSE(health->channel);
  EXPECT_FALSE(health->musicLowered);
  EXPECT_EQ(SoundManager::bgm_peak, 1.0);
  // Without a "low_hp" sound the music still goes down and comes back.
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  stage(health);
  EXPECT_FALSE(health->channel);
  EXPECT_EQ(SoundManager::bgm_peak, 0.5);
  p->setHealth(80, false);
  EXPECT_EQ(SoundManager::bgm_peak, 1.0);
}

TEST_F(StatusBarsTest, VehicleBarsCombineAirAndShowTheRidersHealthWhileShortOfAir) {
  rt::Ref<mining::Player> p = hero();
  auto v = tank("fuel='100'", 100);
  v->air = 30;
  p->setOxygen(10);
  auto air = rt::make<mining::ui::DualO2Bar>(rt::Ref<rt::Object>(v), rt::Ref<rt::Object>(p));
  stage(air);
  EXPECT_NEAR(air->fraction(), 40.0 / 120.0, 1e-12);
  p->setOxygen(20);  // the rider's change alone updates it
  EXPECT_NEAR(air->fraction(), 50.0 / 120.0, 1e-12);
  EXPECT_TRUE(air->get_visible());
  v->setOxygen(100);
  EXPECT_DOUBLE_EQ(air->fraction(), 1);
  EXPECT_TRUE(air->get_visible());  // always shown

  auto column = rt::make<Bars>(nullptr);
  stage(column);
  auto above = bar();
  column->addBar(above);
  auto rider = rt::make<mining::ui::O2HealthBar>(p, column);
  column->addBar(rider);
  EXPECT_FALSE(rider->get_visible());  // full air: no row
  EXPECT_EQ(above->get_y(), 0);
  p->setHealth(1, false);  // hidden, it still follows health and warns
  EXPECT_TRUE(rider->musicLowered);
  EXPECT_EQ(SoundManager::bgm_peak, 0.5);
  p->setHealth(20, false);
  EXPECT_FALSE(rider->musicLowered);
  p->setOxygen(15);
  EXPECT_TRUE(rider->get_visible());
  EXPECT_EQ(above->get_y(), -9);
  p->setOxygen(20);
  EXPECT_FALSE(rider->get_visible());
  EXPECT_EQ(above->get_y(), 0);

  v->fuel = 0;  // a battery vehicle starts full
  auto fuel = rt::make<mining::ui::FuelBar>(rt::Ref<rt::Object>(v));
  stage(fuel);
  EXPECT_DOUBLE_EQ(fuel->fraction(), 0);
  v->addFuel(25);
  EXPECT_DOUBLE_EQ(fuel->fraction(), 0.25);
  EXPECT_TRUE(fuel->progress->tracks);  // sliding there over 5 frames
}

TEST_F(StatusBarsTest, ColumnsLeaveNothingAliveAndHoldTheirPlayersWeakly) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  loadBar("<bar id='power' tile='fuel' color='ffcc00'/>");
  rt::Ref<mining::Player> p = hero();
  p->getStorage(rt::String("power"));
  auto once = [&] {
    auto column = rt::make<StatusBars>(p, nullptr);
    stage(column);
    p->setOxygen(10);
    p->setOxygen(20);
    unstage(column);
  };
  testsupport::expectNoLiveGrowth(once);
  // A column does not keep its player alive.
  rt::WeakRef<mining::Player> weak;
  rt::Ref<StatusBars> column;
  {
    rt::Ref<mining::Player> other = make(type("", "oxygen='20'"));
    weak = other;
    column = rt::make<StatusBars>(other, nullptr);
    stage(column);
  }
  unstage(column);
  rt::collectCycles();
  EXPECT_FALSE(weak.lock());
  EXPECT_FALSE(column->get_player());
}

}  // namespace
