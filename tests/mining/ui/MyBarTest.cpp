// The HUD status bars: the fill and flashing rules of the base bar, its
// blink on the stage's clock, listening only while on the stage, the touch
// screen mirror, the vehicle health bar's looks and the storage bar's
// showing and hiding in a stack.
#include <gtest/gtest.h>

#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/Bars.hpp"
#include "mining/ui/MyBar.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/ui/StorageBar.hpp"
#include "mining/ui/VehicleHealthBar.hpp"
#include "mining/ui/support/BarArt.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Xml.hpp"
#include "mining/support/StorageItems.hpp"

namespace bartest {

// A world object with health, of a definition made from XML text.
class Hull : public mining::world::Object {
 public:
  RT_CLASS(Hull)
  explicit Hull(const rt::Ref<mining::world::ObjectInfo>& i) : Object(i, 0, 0) {}
  explicit Hull(rt::EmptyTag) : Object(rt::EmptyTag{}) {}
  int32_t getLayer() override { return 0; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

}  // namespace bartest

RT_REGISTER(bartest::Hull, "bartest.Hull", mining::world::Object)
void bartest::Hull::__reflect(rt::ClassBuilder<Hull>&) {}

namespace {

using mining::ui::Bars;
using mining::ui::MyBar;
using mining::ui::StorageBar;
using mining::ui::VehicleHealthBar;

// Two clocks are in play: blinking follows the stage's ENTER_FRAME events, which `stageFrame`
// sends, while the sliding fill of the vehicle bar is stepped with the fixture's `frame`.
class MyBarTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    bartest::loadBarArt();
  }
  void TearDown() override {
    // The flag is static and would mirror the bars of later tests.
    mining::Main::TOUCHSCREEN = false;
    LocalPlayerFixture::TearDown();
  }
  // Stage frames of `ms` each: the frame hub's time is 1 per 20 ms.
  static void stageFrame(int n = 1, double ms = 20) {
    for (int i = 0; i < n; ++i) {
      // Time moves before the event is sent, so listeners see the elapsed time on that same frame:
      // 20 ms gives a frame time of 1, and 40 ms gives 2.
      platform::Lib::advanceTime(ms);
      platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
    }
  }
  // Adding the bar to the stage is what starts its countdown. The same bar is returned so that a
  // test can make and add it in one line.
  static rt::Ref<MyBar> onStage(const rt::Ref<MyBar>& bar) {
    platform::Lib::current()->addChild(bar);
    return bar;
  }
  // The maximum belongs to the definition and the current health to the object. Health is written
  // straight to the field, so a test can start from values such as 5 of 0.
  static rt::Ref<bartest::Hull> hull(const std::string& attrs, int32_t max, int32_t health) {
    auto xml = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<vehicle id='hull' " + attrs + "/>")),
                                          rt::String("data/core/"));
    auto h = rt::make<bartest::Hull>(rt::make<mining::world::ObjectInfo>(rt::String("hull"), max, xml));
    h->health = health;
    return h;
  }
};

TEST_F(MyBarTest, BuildsFrameFillAndIconInOrder) {
  auto bar = rt::make<MyBar>(rt::String("health"), 50, 3, 0xFF0000, 0.5);
  ASSERT_EQ(bar->get_numChildren(), 3);
  // The frame behind the fill, one pixel up and left; the icon on top.
  EXPECT_EQ(bar->getChildAt(0)->get_x(), -1);
  EXPECT_EQ(bar->getChildAt(0)->get_y(), -1);
  EXPECT_EQ(bar->getChildAt(1).get(), bar->progress.get());
  EXPECT_DOUBLE_EQ(bar->progress->get_alpha(), 0.75);
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0.5);
  EXPECT_EQ(bar->getChildAt(2).get(), bar->icon.get());
  EXPECT_EQ(bar->icon->get_x(), -10);
  EXPECT_EQ(bar->icon->get_y(), -3);
  EXPECT_DOUBLE_EQ(bar->icon->get_scaleX(), 1);  // an 8-pixel icon keeps its size
  EXPECT_EQ(bar->_width, 50);
}

// The art is cut into 16-pixel tiles, and half scale brings such an icon to the 8 pixels of the
// ordinary ones.
TEST_F(MyBarTest, TallIconsShowAtHalfScale) {
  playertest::loadCoreArt("storage_tiles.png", 16, 16, "storage_tiles.xml");
  auto bar = rt::make<MyBar>(rt::String("storage_chest"), 50, 3, 0, 1);
  EXPECT_DOUBLE_EQ(bar->icon->get_scaleX(), 0.5);
  EXPECT_DOUBLE_EQ(bar->icon->get_scaleY(), 0.5);
}

TEST_F(MyBarTest, ProgressFillAndFlashing) {
  struct Case {
    double p;
    double fill;
    double flashing;
  };
  // A value of 0.01 would fill half a pixel of 50, so it is raised to one pixel, 1/50 = 0.02. The
  // flashing limit includes 0.25 itself, which the 0.2501 row pins down.
  const Case cases[] = {
      {0.01, 0.02, 30},   // any value shows one pixel of a 50-pixel bar
      {0, 0, 30},         // empty: no fill, flashes
      {0.25, 0.25, 30},   // a quarter flashes
      {0.2501, 0.2501, 0},
      {1, 1, 0},
      {std::nan(""), 0, 0},  // nothing to show: empty, no blinking
  };
  for (const Case& c : cases) {
    // A new bar for each case, because a countdown already running would carry over into the next
    // one.
    auto bar = rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1);
    bar->setProgress(c.p);
    EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), c.fill) << c.p;
    EXPECT_DOUBLE_EQ(bar->flashing, c.flashing) << c.p;
  }
}

// Traced in frames: 0.2 starts the count at 30, ten frames bring it to 20, and setting 0.2 again
// leaves it there. Twenty more reach zero, which dims the icon and restarts the count at 30.
TEST_F(MyBarTest, ARunningCountdownIsKeptAndAHighValueEndsIt) {
  auto bar = onStage(rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1));
  bar->setProgress(0.2);
  stageFrame(10);
  EXPECT_DOUBLE_EQ(bar->flashing, 20);
  // If each low value restarted the count, a bar updated on every frame would never get to blink.
  bar->setProgress(0.2);
  EXPECT_DOUBLE_EQ(bar->flashing, 20);
  stageFrame(20);  // the blink: dim, and the count starts over
  EXPECT_DOUBLE_EQ(bar->icon->get_alpha(), 0.25);
  EXPECT_DOUBLE_EQ(bar->flashing, 30);
  // The count drops to zero at once, and one frame later the dimmed icon is back at full strength.
  bar->setProgress(0.9);
  EXPECT_DOUBLE_EQ(bar->flashing, 0);
  stageFrame();
  EXPECT_DOUBLE_EQ(bar->icon->get_alpha(), 1);
}

TEST_F(MyBarTest, BlinksEveryThirtyFramesOfTime) {
  struct Case {
    double ms;  // 40 ms: a slow frame, counted as 2 by the hub
    int framesPerBlink;
  };
  // The count of 30 is in time and not in events, so frames worth 2 each need 15 for a blink.
  for (const Case c : {Case{20, 30}, Case{40, 15}}) {
    auto bar = onStage(rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1));
    bar->setProgress(0.1);
    // Stops one frame short, at 29 or 28 of the 30 units, to show that the icon does not dim
    // early; the single frame after it completes the count.
    stageFrame(c.framesPerBlink - 1, c.ms);
    EXPECT_DOUBLE_EQ(orvexfl::OrvexFL::frameTime, c.ms / 20);
    EXPECT_DOUBLE_EQ(bar->icon->get_alpha(), 1) << c.ms;
    stageFrame(1, c.ms);
    EXPECT_DOUBLE_EQ(bar->icon->get_alpha(), 0.25) << c.ms;
    // A second full count turns the icon back to full, so one dim and bright cycle takes two
    // counts.
    stageFrame(c.framesPerBlink, c.ms);
    EXPECT_DOUBLE_EQ(bar->icon->get_alpha(), 1) << c.ms;
    platform::Lib::current()->removeChild(bar);
  }
}

TEST_F(MyBarTest, StepsOnlyWhileOnTheStageAndOnceWhenAddedTwice) {
  auto bar = rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1);
  bar->setProgress(0.1);
  stageFrame(5);
  EXPECT_DOUBLE_EQ(bar->flashing, 30);  // off the stage: no step
  onStage(bar);
  // With two listeners the five frames below would take off 10 and leave 20, not 25.
  bar->init();  // a second arrival still listens once
  stageFrame(5);
  EXPECT_DOUBLE_EQ(bar->flashing, 25);
  platform::Lib::current()->removeChild(bar);
  // Leaving the stage freezes the count where it was and does not reset it.
  stageFrame(5);
  EXPECT_DOUBLE_EQ(bar->flashing, 25);
}

TEST_F(MyBarTest, TouchScreenMirrorsTheBarAndTurnsTheIcon) {
  // Set before the bar is made, since the mirrored layout is expected right after construction.
  mining::Main::TOUCHSCREEN = true;
  auto bar = rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1);
  // The bar's flip would also mirror its icon. The icon's own negative scaleY, applied before its
  // -90 degree turn, cancels that, so the picture ends up turned by a quarter and not reversed.
  EXPECT_DOUBLE_EQ(bar->get_scaleX(), -1);
  EXPECT_DOUBLE_EQ(bar->icon->get_rotation(), -90);
  EXPECT_DOUBLE_EQ(bar->icon->get_scaleY(), -1);
  EXPECT_EQ(bar->icon->get_x(), -2);
  EXPECT_EQ(bar->icon->get_y(), 5);
}

TEST_F(MyBarTest, VehicleHealthBarLooksFromTheDefinition) {
  struct Case {
    const char* attrs;
    const char* icon;
    int32_t color;
  };
  const Case cases[] = {
      {"", "vehicle_health", 0x0066FF},
      {"health_icon='fuel' health_color='ff0000'", "fuel", 0xFF0000},
      {"health_color='zz'", "vehicle_health", 0},  // not hexadecimal: black
  };
  for (const Case& c : cases) {
    auto h = hull(c.attrs, 40, 10);
    EXPECT_EQ(VehicleHealthBar::iconOf(h), rt::String(c.icon)) << c.attrs;
    EXPECT_EQ(VehicleHealthBar::colorOf(h), c.color) << c.attrs;
  }
  // The first fill is there from construction, 10 of 40 = 0.25, with no slide to wait for.
  auto bar = rt::make<VehicleHealthBar>(hull("", 40, 10));
  EXPECT_EQ(bar->get_x(), 12);
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0.25);
}

TEST_F(MyBarTest, VehicleHealthBarFollowsHealthAndHidesWithoutAMaximum) {
  auto h = hull("", 40, 40);
  auto bar = rt::make<VehicleHealthBar>(h);
  onStage(bar);
  h->setHealth(20);
  frame(5);  // the fill slides over 5 frames of the hub
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0.5);
  EXPECT_TRUE(bar->get_visible());
  // A maximum of zero has no meaningful ratio, so the bar is empty and hidden even though health
  // is 5. Adding it to the stage must not bring it back.
  auto broken = hull("", 0, 5);
  auto none = rt::make<VehicleHealthBar>(broken);
  EXPECT_FALSE(none->get_visible());
  onStage(none);
  EXPECT_FALSE(none->get_visible());
  EXPECT_DOUBLE_EQ(none->progress->get_scaleX(), 0);
}

TEST_F(MyBarTest, StorageBarShowsWithCapacityAndMovesTheBarsAbove) {
  rt::Ref<mining::Player> p = local();
  // Cleared before the stack is made, so that the stack does not bring in defined bars that would
  // shift the rows measured below.
  mining::ui::StatusBars::barDefs = nullptr;  // only the bar made below
  auto stack = rt::make<mining::ui::StatusBars>(p, nullptr);
  platform::Lib::current()->addChild(stack);
  // Taken as a baseline, so the checks compare the movement of one 9-pixel row and not a fixed
  // position.
  const double above = stack->getBar(0)->get_y();
  rt::Ref<mining::item::Storage> power = p->getStorage(rt::String("power"));
  auto bar = rt::make<StorageBar>(stack, power, rt::String("fuel"), 0xFFCC00);
  EXPECT_FALSE(bar->get_visible());
  stack->addBar(bar);
  EXPECT_EQ(stack->getBar(0)->get_y(), above);  // a hidden bar takes no row
  minetest::fillStorage(power, 5);
  EXPECT_TRUE(bar->get_visible());
  EXPECT_EQ(stack->getBar(0)->get_y(), above - 9);
  EXPECT_EQ(bar->get_y(), 0);
  // Taking the tank away removes the capacity, and `update` then lets the storage pass the change
  // on before the bar is checked.
  power->inventory->setItemCount(minetest::tankFor(power->id), 0);
  power->update();
  EXPECT_FALSE(bar->get_visible());
  EXPECT_EQ(stack->getBar(0)->get_y(), above);
}

// The bottom visible bar sits at 0 and each visible one above it is 9 pixels higher. With c
// hidden, b is at 0 and a at -9; once b is hidden too, a drops to 0.
TEST_F(MyBarTest, BarsStackUpwardsAndRepackOnVisibility) {
  auto stack = rt::make<Bars>(nullptr);
  auto a = rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1);
  auto b = rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1);
  auto c = rt::make<MyBar>(rt::String("health"), 50, 3, 0, 1);
  c->set_visible(false);
  stack->addBar(a);
  stack->addBar(b);
  stack->addBar(c);
  EXPECT_EQ(a->get_y(), -9);
  EXPECT_EQ(b->get_y(), 0);
  EXPECT_EQ(c->get_y(), 0);
  b->set_visible(false);
  // The stack is told after the flag has changed, since the repacking goes by which bars are
  // visible at that moment.
  stack->updateVisible(b);
  EXPECT_EQ(a->get_y(), 0);
  EXPECT_EQ(c->get_y(), 0);
}

}  // namespace
