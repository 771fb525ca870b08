// The area commands: clearing a rectangle of objects (by layer) or
// structures, teleports in tiles with and without a return point, "return",
// the script's "area" after a move, and "runAreaLoad" only for a shown area.
#include <gtest/gtest.h>

#include "mining/npc/support/CommandFixtureC.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Event.hpp"

namespace {

using mining::world::Area;

// Runs small command scripts for a player who starts in "field", with a second area "cave" to
// travel to, then reads the outcome from the player, the objects and the notes. The script
// variables in vars are shared by the runs of one test, so "area" carries over from one script to
// the next. Commands take tiles of 16 pixels, while positions are read back in pixels. The base
// fixture is set up first and torn down last, because field, player and notes come from it.
class NPCEventHandlerAreasTest : public npctest::CommandFixtureC {
 protected:
  void SetUp() override {
    CommandFixtureC::SetUp();
    areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
    // A teleport with allowReturn stores this name, which the return test finds again in
    // prevLocation.
    player->location = rt::String("field");
    vars = scriptVars();
  }
  void TearDown() override {
    vars = nullptr;
    CommandFixtureC::TearDown();
  }
  rt::Ref<Area> where() { return rt::as<Area>(player->currentArea()); }
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(NPCEventHandlerAreasTest, RemoveObjectsInARectangleOnOneLayerOrAll) {
  // The rectangle below covers four tiles, pixels 0 to 64. Rock at 16 and bush at 32 lie inside
  // it, far at 160 (tile 10) outside.
  auto rock = objects_test::thing(objects_test::thingInfo(R"(<object id="rock"/>)"), 16, 0, 16, 16, 0);
  auto bush = objects_test::thing(objects_test::thingInfo(R"(<object id="bush"/>)"), 32, 0, 16, 16, 1);
  auto far = objects_test::thing(objects_test::thingInfo(R"(<object id="far"/>)"), 160, 0, 16, 16, 1);
  for (auto& o : {rock, bush, far}) field->addObject(o);
  run("<removeObjects x='0' y='0' width='4' height='1' layer='bush'/>", vars);
  EXPECT_TRUE(rock->get_area());
  EXPECT_FALSE(bush->get_area());
  run("<removeObjects x='0' y='0' width='4' height='1'/>", vars);
  EXPECT_FALSE(rock->get_area());
  EXPECT_TRUE(far->get_area());
}

TEST_F(NPCEventHandlerAreasTest, RemoveStructuresInARectangle) {
  objects_test::structureInfo(R"(<structure id="hut" width="16" height="16"/>)");
  // Built at tiles 1 and 20, so a rectangle three tiles wide reaches the first hut but not the
  // second.
  auto near = rt::as<mining::structure::Structure>(
      mining::npc::NPCEventHandler::_buildStructure(nullptr, field, rt::String("hut"), 1, 0));
  auto away = rt::as<mining::structure::Structure>(
      mining::npc::NPCEventHandler::_buildStructure(nullptr, field, rt::String("hut"), 20, 0));
  ASSERT_TRUE(near && away);
  run("<removeStructures x='0' y='0' width='3' height='1'/>", vars);
  // The structure's link to its area is weak; it locks to null once the hut is out of the area,
  // though the test still holds the hut.
  EXPECT_FALSE(near->area.lock());
  EXPECT_TRUE(away->area.lock());
}

TEST_F(NPCEventHandlerAreasTest, TeleportInTilesAndTheAreaVariableFollows) {
  // The area name may be an expression; the tests below give it as a bare word.
  run("<teleport area=\"'ca' + 've'\" x='3'/><action>note(area.id)</action>", vars);
  ASSERT_TRUE(where());
  EXPECT_EQ(where()->id, rt::String("cave"));
  EXPECT_EQ(player->xPos, 48);
  EXPECT_EQ(player->yTile, -16);  // no "y": row -1
  EXPECT_EQ(notes, std::vector<std::string>{"cave"});
  // An area nobody defined: nothing happens and the script goes on.
  run("<teleport area='nowhere' x='1' y='1'/><action>note('on')</action>", vars);
  EXPECT_EQ(where()->id, rt::String("cave"));
  EXPECT_EQ(notes.back(), "on");
}

TEST_F(NPCEventHandlerAreasTest, ReturnGoesBackOnceThenHasNowhereToGo) {
  run("<teleport area='cave' x='3' y='2' allowReturn='true'/>", vars);
  EXPECT_EQ(player->prevLocation, rt::String("field"));
  // A second return point is refused; the script still goes on.
  run("<teleport area='field' x='9' y='9' allowReturn='true'/><action>note(area.id)</action>", vars);
  EXPECT_TRUE(logged("Nested teleports not yet allowed!"));
  EXPECT_EQ(notes, std::vector<std::string>{"cave"});
  run("<return/><action>note(area.id)</action><return/>", vars);
  EXPECT_EQ(where()->id, rt::String("field"));
  // Tile (3, 2) of the cave is pixel (48, 32), so (32, 48) cannot be the cave position left
  // unchanged.
  EXPECT_EQ(player->xPos, 32);
  EXPECT_EQ(player->yTile, 48);
  EXPECT_EQ(notes.back(), "field");
  EXPECT_TRUE(logged("No place to return to!"));
}

TEST_F(NPCEventHandlerAreasTest, ClearReturnDropsTheReturnPointAtOnce) {
  // clearReturn wins over allowReturn in the same element.
  run("<teleport area='cave' x='1' allowReturn='true' clearReturn='true'/>", vars);
  EXPECT_EQ(where()->id, rt::String("cave"));
  EXPECT_TRUE(player->prevLocation.isNull());
}

TEST_F(NPCEventHandlerAreasTest, FireRemoteMovesEvenWhereTheHandlerMayNotAct) {
  host();
  // With this flag off the plain teleport is ignored, and fireRemote gets past that check.
  orvexfl::TouchAdapter::__is_action_key = false;
  run("<teleport area='cave' x='1'/>", vars);
  EXPECT_EQ(where()->id, rt::String("field"));
  run("<teleport area='cave' x='1' fireRemote='true'/>", vars);
  EXPECT_EQ(where()->id, rt::String("cave"));
}

TEST_F(NPCEventHandlerAreasTest, RunAreaLoadOnlyForTheShownArea) {
  int loads = 0;
  // The listener sits on the field itself, so a load run by mistake would raise the count to 1.
  field->addEventListener(rt::Atom(Area::RUN_LOAD), rt::fn([&loads](rt::Ref<rt::Event>) { ++loads; }));
  run("<runAreaLoad/>", vars);
  EXPECT_EQ(loads, 0);  // not on the screen
}

}  // namespace
