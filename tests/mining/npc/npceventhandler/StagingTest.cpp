// Objects and structures staged by event-script elements: positions and
// offsets, the element's own script with "this", "pre", "mine", and
// unknown definitions; the structure definitions' build and lookup.
#include <gtest/gtest.h>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::npc::NPCEventHandler;
using mining::world::Area;

// Checks how script elements put objects and structures into an area. The fixture builds one area
// with a "rock" and a "hut" definition; the tests hand elements to NPCEventHandler and read back
// the area, the variable map and the log. Element positions count cells of 16 pixels, and the
// caller's offsets are added before the conversion. The map in vars works both ways: expressions
// read what a test set there, and named results and script assignments come back through it.
class NPCEventHandlerStagingTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // The definitions sit in static registries that outlast a test, so they are emptied before
    // "rock" and "hut" are registered; in the other order both would be lost.
    mining::world::ObjectInfo::reset();
    mining::structure::StructureInfo::reset();
    objects_test::thingInfo(R"(<object id="rock"/>)");
    hut = objects_test::structureInfo(R"(<structure id="hut" width="32" height="16"/>)");
    defineArea(R"(<area id="stage"/>)");
    area = makeArea("stage");
    vars = orvexfl::events::EventHandler::createVariables();
  }
  rt::Ref<objects_test::Thing> add(const std::string& element, int32_t offX = 0, int32_t offY = 0) {
    // The cast gives null for a missing result and also for one that is not the fake Thing, so one
    // null check covers both.
    return rt::as<objects_test::Thing>(
        NPCEventHandler::addObject(rt::Dynamic(areatest::xml(element)), area, vars, offX, offY));
  }

  rt::Ref<Area> area;
  rt::Ref<mining::structure::StructureInfo> hut;
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(NPCEventHandlerStagingTest, AnObjectStandsAtItsCellPlusTheOffsetsAndRunsItsScript) {
  vars->set(rt::String("row"), rt::Dynamic(-1));
  auto o = add(R"(<object id="rock" x="-2" y="row" name="r">this.layer = 5</object>)", 1, -1);
  ASSERT_TRUE(o);
  // Column -2 + 1 = -1 gives -16 pixels; row -1 (the variable) + -1 (the offset) = -2 gives -32.
  EXPECT_EQ(o->xPos, -16);
  EXPECT_EQ(o->yTile, -32);
  EXPECT_EQ(o->layer, 5);
  EXPECT_TRUE(area->hasObjectInTile(-1, -2));
  EXPECT_EQ(vars->get(rt::String("r")).as<objects_test::Thing>().get(), o.get());
  EXPECT_FALSE(vars->exists(rt::String("this")));  // bound for the script only
  // Without "y" the row is -1.
  EXPECT_EQ(add(R"(<object id="rock" x="0.5"/>)")->yTile, -16);
  // A fraction of a cell is kept: 0.5 * 16 = 8.
  EXPECT_EQ(add(R"(<object id="rock" x="0.5"/>)")->xPos, 8);
}

TEST_F(NPCEventHandlerStagingTest, PreAddsAfterTheScriptAndMineDigsTheCell) {
  // "mine" needs a tile to dig here; the negative id read at the end shows that it is gone.
  area->setTile(-3, -1, Area::BASE_LAYER, area->addTileIndex(rt::String("dirt")));
  vars->set(rt::String("area"), rt::Dynamic(area));
  // Both scripts ask about their own object's cell, so the answer tells whether the object was in
  // the area when its script ran.
  add(R"(<object id="rock" x="-3" pre="true" mine="true">inBefore = area.hasObjectInTile(-3, -1)</object>)");
  add(R"(<object id="rock" x="-6">inAtOnce = area.hasObjectInTile(-6, -1)</object>)");
  EXPECT_FALSE(vars->get(rt::String("inBefore")).toBool());
  EXPECT_TRUE(vars->get(rt::String("inAtOnce")).toBool());
  EXPECT_TRUE(area->hasObjectInTile(-3, -1));
  EXPECT_LT(area->getTileId(-3, -1, Area::BASE_LAYER), 0);
}

TEST_F(NPCEventHandlerStagingTest, UnknownDefinitionsAreReported) {
  EXPECT_FALSE(add(R"(<object id="ghost"/>)"));
  EXPECT_TRUE(logged("No Object found: ghost"));
  EXPECT_FALSE(NPCEventHandler::_buildStructure(nullptr, area, rt::String("castle"), 0, 0));
  EXPECT_TRUE(logged("No Structure found: castle"));
  EXPECT_TRUE(mining::Main::error);
}

TEST_F(NPCEventHandlerStagingTest, AStructureElementBuildsAndRunsItsTextWithThis) {
  vars->set(rt::String("n"), rt::Dynamic(3));
  NPCEventHandler::buildStructure(
      nullptr, area,
      rt::Dynamic(areatest::xml(R"(<structure id="hut" x="-3" y="-2" var="made" name="'Hut ' + n">built = this</structure>)")),
      rt::String("mods/x/"), vars, -1, 0);
  auto s = vars->get(rt::String("made")).as<mining::structure::Structure>();
  ASSERT_TRUE(s);
  // (-3 - 1) * 16 = -64, and (-2 + 0) * 16 = -32.
  EXPECT_EQ(s->xPos, -64);
  EXPECT_EQ(s->yPos, -32);
  // The attribute is an expression: the quoted part and n = 3 join to this text.
  EXPECT_EQ(s->name.std(), "Hut 3");
  EXPECT_EQ(area->getStructuresById(rt::String("hut"))->size(), 1u);
  // The text ran with "this" the structure, which is unbound again after it.
  EXPECT_EQ(vars->get(rt::String("built")).as<mining::structure::Structure>().get(), s.get());
  EXPECT_FALSE(vars->exists(rt::String("this")));
  // This form takes an id and cells directly, without an element, offsets or variables.
  auto b = NPCEventHandler::_buildStructure(nullptr, area, rt::String("hut"), 5, -7);
  ASSERT_TRUE(rt::as<mining::structure::Structure>(b));
  EXPECT_EQ(rt::as<mining::structure::Structure>(b)->yPos, -7 * 16);
}

TEST_F(NPCEventHandlerStagingTest, BuildStandsAtThePixelAndANameThatIsNoTextKeepsItsText) {
  auto v = areatest::xml(R"(<structure name="Harbor"/>)");
  rt::Ref<mining::structure::Structure> s =
      hut->build(nullptr, area, -20, -1, rt::make<orvexfl::XmlPath>(v, rt::String("")), vars);
  ASSERT_TRUE(s);
  // Neither -20 nor -1 is a multiple of 16, so a conversion from cells or a snap to the grid would
  // show here.
  EXPECT_EQ(s->xPos, -20);
  EXPECT_EQ(s->yPos, -1);
  EXPECT_EQ(s->name.std(), "Harbor");
  EXPECT_FALSE(mining::structure::StructureInfo::get(rt::String("")));
  EXPECT_FALSE(mining::Main::error);
}

}  // namespace
