// The world object commands: "object" in the handler's or a named area,
// "move" to a tile, beside an object or onto a structure, "remove" of an
// object, of every object of a definition, of a structure and of a quest,
// "light", and that none of them acts for a handler that may not.
#include <gtest/gtest.h>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/npc/support/CommandFixtureC.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/ObjectFakes.hpp"

namespace {

using mining::world::Area;

class NPCEventHandlerObjectsTest : public npctest::CommandFixtureC {
 protected:
  void SetUp() override {
    CommandFixtureC::SetUp();
    objects_test::thingInfo(R"(<object id="rock"/>)");
    objects_test::thingInfo(R"(<object id="bird" flying="true"/>)");
    vars = scriptVars();
  }
  void TearDown() override {
    vars = nullptr;
    CommandFixtureC::TearDown();
  }
  rt::Ref<objects_test::Thing> made(const char* name) { return vars->get(rt::String(name)).as<objects_test::Thing>(); }
  int32_t count(const rt::Ref<Area>& a, const char* id) { return a->getObjectsById(rt::String(id))->length(); }
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(NPCEventHandlerObjectsTest, ObjectIsMadeInTheHandlersOrTheEvaluatedArea) {
  areatest::AreaFixture::defineArea(R"(<area id="yard"/>)");
  run("<object id='rock' x='3' y='2' name='a'/>"
      "<object id='rock' area=\"'ya' + 'rd'\" x='1' name='b'/>"
      "<object id='rock' areaObject='5' name='c'/>",
      vars);
  ASSERT_TRUE(made("a"));
  EXPECT_EQ(made("a")->get_area().get(), field.get());
  EXPECT_EQ(made("a")->xPos, 48);
  EXPECT_EQ(made("a")->yTile, 32);
  ASSERT_TRUE(made("b"));
  auto yard = rt::as<Area>(made("b")->get_area());
  ASSERT_TRUE(yard);
  EXPECT_EQ(yard->id, rt::String("yard"));
  EXPECT_FALSE(made("c"));  // "areaObject" that is no area: nowhere to put it
}

TEST_F(NPCEventHandlerObjectsTest, NothingIsMadeOrMovedWhereTheHandlerMayNotAct) {
  host();
  orvexfl::TouchAdapter::__is_action_key = false;
  run("<object id='rock' name='a'/><move object='player' x='9'/><light x='0' y='0' size='3'/>"
      "<removeObjects/><remove quest='q'/>",
      vars);
  EXPECT_FALSE(made("a"));
  EXPECT_EQ(player->xPos, 32);
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerObjectsTest, MoveToATileWithoutYIsRowMinusOne) {
  run("<move object='player' x='5'/>", vars);
  EXPECT_EQ(player->xPos, 80);
  EXPECT_EQ(player->yTile, -16);
  run("<move object='player' x='2.5' y='1'/>", vars);
  EXPECT_EQ(player->xPos, 40);
  EXPECT_EQ(player->yTile, 16);
}

TEST_F(NPCEventHandlerObjectsTest, MoveBesideATargetFacingIt) {
  run("<object id='bird' x='4' y='1' name='t'/><object id='bird' x='0' y='0' name='o'/>", vars);
  auto t = made("t"), o = made("o");
  t->renderer = rt::make<lerps::LerpSpriteBase>();
  o->renderer = rt::make<lerps::LerpSpriteBase>();
  run("<move object='o' to='t'/>", vars);
  EXPECT_EQ(o->xPos, 64 - 12);
  EXPECT_EQ(o->yTile, 16);
  EXPECT_EQ(o->renderer->get_scaleX(), -1);
  // A target tile the object may not enter leaves it where it is.
  run("<object id='rock' x='0' y='0' name='r'/><move object='r' to='t'/>", vars);
  EXPECT_EQ(made("r")->xPos, 0);
  // A "to" that is no object fails; the script goes on.
  run("<move object='r' to='7'/><action>note('on')</action>", vars);
  EXPECT_EQ(notes.back(), "on");
}

TEST_F(NPCEventHandlerObjectsTest, RemoveObjectsByIdTakesEveryOne) {
  run("<object id='rock' x='1'/><object id='rock' x='2'/><object id='bird' x='3' name='b'/>", vars);
  ASSERT_EQ(count(field, "rock"), 2);
  run("<remove objectsById=\"'ro' + 'ck'\"/>", vars);
  EXPECT_EQ(count(field, "rock"), 0);
  EXPECT_EQ(count(field, "bird"), 1);
  run("<remove object='b' modal='true'/><action>note('on')</action>", vars);
  EXPECT_EQ(count(field, "bird"), 0);
  EXPECT_EQ(notes, std::vector<std::string>{"on"});  // no sprite: nothing to wait for
  // A null object ends quietly; a value that is no object fails and goes on.
  run("<remove object='null'/><remove object='3'/><action>note('again')</action>", vars);
  EXPECT_EQ(notes.back(), "again");
}

TEST_F(NPCEventHandlerObjectsTest, RemoveAStructureOrAQuest) {
  objects_test::structureInfo(R"(<structure id="hut" width="16" height="16"/>)");
  auto hut = rt::as<mining::structure::Structure>(
      mining::npc::NPCEventHandler::_buildStructure(nullptr, field, rt::String("hut"), 6, 0));
  ASSERT_TRUE(hut);
  vars->set(rt::String("hut"), rt::Dynamic(hut));
  player->state->addQuest(quest("<quest id='q'/>"));
  run("<remove structure='hut'/><remove quest='q'/><remove quest='other'/>", vars);
  EXPECT_FALSE(hut->area.lock());
  EXPECT_FALSE(player->state->hasQuest(rt::String("q")));
}

}  // namespace
