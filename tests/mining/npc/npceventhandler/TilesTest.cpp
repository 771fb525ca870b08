// The tile and structure commands: "setTile" with the script's offsets,
// "tile" and "tiles" only where they can act, and "structure" built at once
// (also forced where the handler may not act) or placed by the player,
// with its lookup failures and its placed and cancelled children.
#include <gtest/gtest.h>

#include "mining/network/WatchArea.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "mining/network/event/RequestStructure.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/npc/support/CommandFixtureC.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"

namespace {

using mining::world::Area;

class NPCEventHandlerTilesTest : public npctest::CommandFixtureC {
 protected:
  void SetUp() override {
    CommandFixtureC::SetUp();
    objects_test::structureInfo(R"(<structure id="hut" width="16" height="16"/>)");
    vars = scriptVars();
  }
  void TearDown() override {
    vars = nullptr;
    CommandFixtureC::TearDown();
  }
  std::string tileAt(int32_t x, int32_t y) {
    const rt::String t = field->getTileString(x, y, Area::BASE_LAYER);
    return t.isNull() ? "" : t.std();
  }
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(NPCEventHandlerTilesTest, SetTileAddsTheScriptsOffsets) {
  vars->set(rt::String("offsetX"), rt::Dynamic(3));
  run("<setTile x='1' y='2' tile='stone'/>", vars);
  EXPECT_EQ(tileAt(4, 2), "stone");
  host();
  orvexfl::TouchAdapter::__is_action_key = false;
  run("<setTile x='1' y='5' tile='stone'/><tiles from='none.png'/><tile id='stone'/>", vars);
  EXPECT_EQ(tileAt(4, 5), "");
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("Warning: Image"));  // not even looked for
}

TEST_F(NPCEventHandlerTilesTest, WorldChangesAreSentAsThePlayersActions) {
  std::vector<int32_t> codes;
  auto watch = rt::make<mining::network::WatchArea>(
      field, rt::fn([&codes](rt::Ref<mining::network::event::NetworkEvent> e) { codes.push_back(e->getCode()); }));
  host();
  orvexfl::TouchAdapter::__is_action_key = true;  // this machine's own script
  run("<setTile x='1' y='2' tile='stone'/><structure id='hut' x='3' y='0'/>", vars);
  orvexfl::TouchAdapter::__is_action_key = false;  // another player's script
  run("<setTile x='2' y='2' tile='stone'/><structure id='hut' x='8' y='0' forceSpawn='true'/>", vars);
  orvexfl::OrvexFL::frameTime = 1;
  watch->enter_frame(nullptr);
  // The forced building is still announced as an action of this machine;
  // the tiles go out as one batch of one cell.
  constexpr int32_t kRequest = mining::network::event::RequestStructure::CODE;
  EXPECT_EQ(codes, (std::vector<int32_t>{kRequest, kRequest, mining::network::event::TileBatchEvent::CODE}));
  EXPECT_TRUE(watch->unbuilt->items().empty());
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  watch->stop();
}

TEST_F(NPCEventHandlerTilesTest, TileNeedsTheAreaOnTheScreen) {
  run("<tile id='stone' name='t'/><action>note('on')</action>", vars);
  EXPECT_FALSE(vars->exists(rt::String("t")));
  EXPECT_EQ(notes, std::vector<std::string>{"on"});
}

TEST_F(NPCEventHandlerTilesTest, StructureBuildsAtOnceAndForcedWhereItMayNot) {
  run("<structure id='hut' x='2' y='0'/>", vars);
  EXPECT_EQ(field->structures->objectList->length(), 1);
  host();
  orvexfl::TouchAdapter::__is_action_key = false;
  const int32_t before = field->structures->objectList->length();
  run("<structure id='hut' x='6' y='0'/>", vars);
  EXPECT_EQ(field->structures->objectList->length(), before);
  run("<structure id='hut' x='6' y='0' forceSpawn='true'/>", vars);
  EXPECT_EQ(field->structures->objectList->length(), before + 1);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);  // put back after the command
}

TEST_F(NPCEventHandlerTilesTest, PlacingAnUnknownStructureFailsAndGoesOn) {
  run("<structure place='true' id='castle'/><structure place='true'/><action>note('on')</action>", vars);
  EXPECT_TRUE(logged("No Structure found: castle"));
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No structure found: castle"));
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("No structure found: "));
  EXPECT_FALSE(logged("No Structure found: "));  // an empty id is not looked up
  EXPECT_TRUE(mining::Main::error);
  EXPECT_EQ(notes, std::vector<std::string>{"on"});
}

TEST_F(NPCEventHandlerTilesTest, APlacementThatCannotStartEndsAsCancelled) {
  run("<structure place='true' id='hut'><onPlace><action>note('placed')</action></onPlace>"
      "<onCancel><action>note('cancelled ' + (object == null))</action></onCancel></structure>"
      "<action>note('after')</action>"
      "<structure place='true' id='hut' canCancel='false'><onCancel><action>note('no')</action></onCancel>"
      "</structure><action>note('end')</action>",
      vars);
  EXPECT_EQ(notes, (std::vector<std::string>{"cancelled true", "after", "end"}));
  EXPECT_EQ(completed, 1);
}

}  // namespace
