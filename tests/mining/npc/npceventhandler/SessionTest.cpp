// The save, score, time, unequip and title commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/support/EquipFixture.hpp"
#include "orvexfl/ENode.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Main;

// Runs the commands that change the session and checks the game clock, the scores, the rider and
// the title screen. Tests that move time rely on the clock starting at 10.
class NPCEventHandlerSessionTest : public npctest::CommandFixtureB {
 protected:
  void SetUp() override {
    CommandFixtureB::SetUp();
    // Set after the base set-up, so 10 is the hour that an untouched clock still shows in the
    // checks.
    Main::__setGameTime(10);
  }
  double target() { return app->getTargetTime(); }
};

TEST_F(NPCEventHandlerSessionTest, SaveMovesTheClockToNightBeforeSleep) {
  run("<save toNight='true' sleep='true'/><action>note('next')</action>");
  // Night is hour 20, ten hours on from the start.
  EXPECT_EQ(target(), 20);
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
}

TEST_F(NPCEventHandlerSessionTest, SaveWithFakeDismountSetsTheRiderDownBesideItsVehicle) {
  auto cart = rt::make<mining::world::vehicle::Vehicle>(
      rt::make<mining::world::vehicle::VehicleInfo>(
          rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<vehicle id='cart'/>")), rt::String(""))));
  cart->setPosition(64, 48, true);
  field->addObject(cart);
  cart->setPlayer(player);
  // The link between rider and cart must exist first, or the checks after the save would pass
  // without a dismount.
  ASSERT_EQ(player->vehicle, cart);
  run("<save/>");
  EXPECT_EQ(player->vehicle, cart);  // only with "fakeDismount"
  run("<save fakeDismount='true'/><action>note('next')</action>");
  EXPECT_FALSE(player->vehicle);
  // Both ends of the link have to be cleared, the player's and the cart's.
  EXPECT_FALSE(cart->player);
  EXPECT_EQ(player->getArea(), field);
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
}

TEST_F(NPCEventHandlerSessionTest, SaveAndSetTimeDoNothingWithoutTheAction) {
  host();
  // With the action key off, none of the three time changes may move the clock, but the script
  // still runs to its last command.
  orvexfl::TouchAdapter::__is_action_key = false;
  auto h = run("<save toNight='true'/><setTime value='15'/><setTime toNight='true'/><set id='went' value='1'/>");
  EXPECT_EQ(target(), 10);
  EXPECT_EQ(h->vars->get(rt::String("went")).toInt(), 1);
}

TEST_F(NPCEventHandlerSessionTest, SetTimeTakesANumberAndRunsItsChildrenAfterTheFade) {
  // The first value evaluates to text and the second does not parse; both leave the clock alone.
  run("<setTime value=\"'eight'\"/><setTime value='oops('/>");
  EXPECT_EQ(target(), 10);
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));

  run("<setTime value='4 * 2' seconds='2'><action>note('faded')</action></setTime><action>note('went on')</action>");
  // The target is already 4 * 2 = 8 while the fade is still running.
  EXPECT_EQ(target(), 8);
  EXPECT_EQ(notes, std::vector<std::string>{"went on"});
  // Two seconds are 120 frames, so 125 take the fade past its end. Only then do the children run,
  // after the command that follows them in the script.
  frame(125);
  EXPECT_EQ(notes, (std::vector<std::string>{"went on", "faded"}));
  // The night form ignores "value".
  run("<setTime toNight='true' value='8'/>");
  EXPECT_EQ(target(), 20);
}

TEST_F(NPCEventHandlerSessionTest, ScoreGoesToTheLeaderboardOfTheName) {
  auto vars = scriptVars();
  vars->set(rt::String("board"), rt::Dynamic(rt::String("depth")));
  // The value is evaluated, so '3 + 4' scores 7. The second command reads its board name, "depth",
  // from the variable.
  run("<score id='gems' value='3 + 4'/><score eval='board' value='12'/>", vars);
  EXPECT_EQ(score("gems"), 7);
  EXPECT_EQ(score("depth"), 12);
}

TEST_F(NPCEventHandlerSessionTest, TitleEndsTheGameAndNeverResumes) {
  host();
  run("<title/><action>note('never')</action>");
  EXPECT_TRUE(notes.empty());
  // The server that host() set up must be gone once the title screen is shown.
  EXPECT_FALSE(mining::network::Server::instance);
  EXPECT_TRUE(lastOn<mining::ui::TitleScreen>(0));
  EXPECT_TRUE(Main::isTitleScreen());
}

// Builds on the equipment fixture, which has no script runner in use here, so the test makes its
// own handler.
class NPCEventHandlerUnequipTest : public equiptest::EquipFixture {};

TEST_F(NPCEventHandlerUnequipTest, UnequipGivesTheItemBackUnlessDestroyed) {
  auto helm = def("<item id='helm' slot='head' defense='1'><action id='equip'/></item>");
  auto boots = def("<item id='boots' slot='feet' defense='1'><action id='equip'/></item>");
  wear("head", item(helm));
  wear("feet", item(boots));
  field->addObject(player);
  auto root = rt::Xml::parseElement(rt::String("<s><unequip slot='head'/><unequip slot='feet' destroyItem='true'/></s>"));
  // The handler takes the child elements of the root, so the outer element itself is never run as
  // a command.
  auto h = rt::make<mining::npc::NPCEventHandler>(
      rt::Dynamic(rt::make<orvexfl::ENode>(root->elements(), rt::String("data/"))), nullptr, rt::Dynamic(), nullptr,
      nullptr, rt::Dynamic());
  mining::npc::NPCEventHandler::runAll(h);
  EXPECT_FALSE(player->equipment->getItem(rt::String("head")));
  EXPECT_FALSE(player->equipment->getItem(rt::String("feet")));
  // Both slots end up empty; only the count held tells a returned item from a destroyed one.
  EXPECT_EQ(count(helm), 1);
  EXPECT_EQ(count(boots), 0);
}

}  // namespace
