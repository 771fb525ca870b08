// The identification record and its overlay over an enemy: the intro, the
// two value lines in the record's colour, and the values following the
// enemy's health and defence.
#include <gtest/gtest.h>

#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/item/Identify.hpp"
#include "mining/ui/VehicleGUI.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "runtime/Trace.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileDataFixture.hpp"

namespace {

using mining::item::Identify;
using mining::item::_Identify::IdentifySprite;
using orvexfl::OrvexFL;

// The trace hook is set as a plain function, which cannot carry state of its own, so the lines
// live in a static that outlasts a test. SetUp clears it.
std::vector<std::string>& traced() {
  static std::vector<std::string> lines;
  return lines;
}
void capture(const rt::Dynamic& v, const rt::PosInfos&) { traced().push_back(v.toString().std()); }

// Runs the overlay on a manually driven clock and the display library's own stage, with trace
// output captured. The enemy starts with 20 health and a defence of 4 on both sides, the values
// the overlay is first expected to show.
class IdentifyTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    TileDataTest::SetUp();
    // The reset comes before the listener is added below, so that the listener sits on the stage
    // the tests go on using.
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    OrvexFL::__staticClass().resetStatics();
    orvexfl::WindowCount::window_ct = 0;
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, OrvexFL::enterFrameFunction(), false, 1000);
    // "single" is the animation a record uses when it names none; "intro" has two frames and
    // serves as the acquire animation.
    tiles::TileAnimation::setAnimation(rt::String("single"), tiletest::xml(R"(<animation count="1"/>)"));
    tiles::TileAnimation::setAnimation(rt::String("intro"), tiletest::xml(R"(<animation count="2"/>)"));
    traced().clear();
    // The previous trace function is kept so that TearDown can put it back; otherwise later tests
    // would write into this list.
    old_ = rt::Trace::setFunction(&capture);
    enemy = rt::make<mining::enemy::Enemy>(nullptr, 0, 0);
    enemy->health = 20;
    enemy->front_defense = enemy->back_defense = 4;
  }
  void TearDown() override {
    rt::Trace::setFunction(old_);
    OrvexFL::__staticClass().resetStatics();
    // The clock is global, so it must not stay manual for the tests that follow.
    platform::Lib::useSystemTime();
    TileDataTest::TearDown();
  }
  static void frame() {
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->broadcastEnterFrame();
  }
  static rt::Ref<Identify> record(const char* xml) { return rt::make<Identify>(rt::Dynamic(rt::Xml::parseElement(rt::String(xml)))); }
  // Child 0 is the defence line and child 1 the health line. The overlay's info must exist
  // already, which with an intro is not so until it has played.
  static rt::Ref<orvexfl::TextSprite> line(const rt::Ref<IdentifySprite>& s, int i) {
    return rt::Ref<orvexfl::TextSprite>(dynamic_cast<orvexfl::TextSprite*>(s->info->getChildAt(i).get()));
  }

  rt::Ref<mining::enemy::Enemy> enemy;
  rt::TraceFn old_ = nullptr;
};

// A missing colour gives white, but one that is not hexadecimal gives 0, which is black. A null
// acquire means there is no intro.
TEST_F(IdentifyTest, TheRecordReadsItsAttributesWithDefaults) {
  auto plain = record("<identify tile='stone'/>");
  EXPECT_EQ(plain->animation.std(), "single");
  EXPECT_TRUE(plain->acquire.isNull());
  EXPECT_EQ(plain->color, 0xFFFFFF);
  EXPECT_EQ(plain->fps, 10);
  auto full = record("<identify tile='stone' acquire='intro' animation='loop' color='ff0000' fps='4'/>");
  EXPECT_EQ(full->acquire.std(), "intro");
  EXPECT_EQ(full->animation.std(), "loop");
  EXPECT_EQ(full->color, 0xFF0000);
  EXPECT_EQ(full->fps, 4);
  EXPECT_EQ(record("<identify color='zz'/>")->color, 0);
}

// An unknown tile gives a null sprite and a trace line naming it, not an exception.
TEST_F(IdentifyTest, NoOverlayWithoutTheTile) {
  EXPECT_FALSE(record("<identify tile='nowhere'/>")->createSprite(enemy, nullptr));
  EXPECT_NE(std::find(traced().begin(), traced().end(), "No Tile found: nowhere"), traced().end());
}

// The values follow the enemy only while the overlay is on the stage: 15 stays on the health line
// when the enemy drops to 9 after the removal.
TEST_F(IdentifyTest, WithoutAnIntroTheValuesShowAtOnceAndFollowTheEnemy) {
  auto s = rt::Ref<IdentifySprite>(
      dynamic_cast<IdentifySprite*>(record("<identify tile='stone' color='ff0000'/>")->createSprite(enemy, nullptr).get()));
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->info);
  EXPECT_TRUE(s->loop);
  ASSERT_EQ(s->info->get_numChildren(), 2);
  EXPECT_EQ(line(s, 0)->get_y(), -13);
  EXPECT_EQ(line(s, 1)->get_y(), 8);
  // The colour is applied as multipliers, so ff0000 keeps red at 1 and takes green to 0.
  EXPECT_EQ(line(s, 0)->getColorTransform()->greenMultiplier, 0);
  EXPECT_EQ(line(s, 0)->getColorTransform()->redMultiplier, 1);
  EXPECT_EQ(line(s, 0)->placer->alignment, 1);
  platform::Lib::current()->addChild(s);
  EXPECT_EQ(s->hp->get().toString().std(), "20");
  EXPECT_EQ(s->def->get().toString().std(), "4");
  rt::Ref<orvexfl::TextSprite> hpLine = line(s, 1);
  enemy->setHealth(15);
  // Both defences are set to the same number, so the single defence line has one value to show.
  enemy->setVulnerable(6, 6);
  EXPECT_EQ(s->hp->get().toString().std(), "15");
  EXPECT_EQ(s->def->get().toString().std(), "6");
  EXPECT_EQ(line(s, 1).get(), hpLine.get());  // the same line, not rebuilt
  OrvexFL::remove(s);
  enemy->setHealth(9);
  EXPECT_EQ(s->hp->get().toString().std(), "15");  // off the stage it no longer listens
}

// Until the intro ends there is no info and the animation does not loop. Its end builds the two
// lines, turns looping on and clears the completion handler, so the looping animation does not
// call it again.
TEST_F(IdentifyTest, AnIntroPlaysOnceBeforeTheValuesShow) {
  auto s = rt::Ref<IdentifySprite>(dynamic_cast<IdentifySprite*>(
      record("<identify tile='stone' acquire='intro' fps='60'/>")->createSprite(enemy, nullptr).get()));
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->info);
  EXPECT_FALSE(s->loop);
  s->playAnim();
  ASSERT_TRUE(s->info);
  EXPECT_TRUE(s->loop);
  EXPECT_FALSE(s->onComplete);
  EXPECT_EQ(s->info->get_numChildren(), 2);
  // A repeated call must not add a second pair of lines: there are still two children, not four.
  s->showInfo();
  EXPECT_EQ(s->info->get_numChildren(), 2);
}

TEST_F(IdentifyTest, AVehicleWhoseHudLeavesTheIdentifyPartOutGetsNoOverlay) {
  auto player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  auto id = record("<identify tile='stone'/>");
  // A player who is not riding does not hold the overlay back.
  EXPECT_TRUE(id->createSprite(enemy, player));
  // A vehicle without a HUD of its own shows nothing of the identify part.
  player->vehicle = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  EXPECT_FALSE(id->createSprite(enemy, player));
  player->vehicle = nullptr;
}

// The ridden vehicle's HUD says whether the overlay shows, by the "identify"
// part of its definition's <gui> (shown unless it says "false").
TEST_F(IdentifyTest, TheRiddenVehiclesHudDecidesWhetherTheOverlayShows) {
  // The part of the vehicle's definition under test and whether the overlay is expected. hideAll
  // hides the identify part even though that is not named.
  struct Case {
    const char* gui;
    bool shown;
  } cases[] = {{"", true}, {"<gui identify='true'/>", true}, {"<gui identify='false'/>", false},
               {"<gui hideAll='true'/>", false}};
  auto player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  auto id = record("<identify tile='stone'/>");
  for (const Case& c : cases) {
    // An empty string leaves the definition without a gui element, and the overlay shows. That
    // differs from the test before, where the vehicle has no HUD object at all and nothing shows.
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(std::string("<vehicle id='rover'>") + c.gui + "</vehicle>")),
        rt::String("data/core/")));
    auto vehicle = rt::make<mining::world::vehicle::Vehicle>(info);
    // The HUD takes the vehicle it belongs to, so it is attached after the vehicle has been made.
    vehicle->gui = rt::make<mining::ui::VehicleGUI>(rt::Ref<rt::Object>(player), vehicle);
    player->vehicle = vehicle;
    EXPECT_EQ(static_cast<bool>(id->createSprite(enemy, player)), c.shown) << c.gui;
    player->vehicle = nullptr;
  }
}

}  // namespace
