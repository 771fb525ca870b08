// Areas made from their definitions: the registry, unknown ids, loop
// width, scripted tiles, the local-action flag, named actions and the
// small tests on areas.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Throw.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/support/AreaFixture.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;

// Tests register an area as text with defineArea, build it with makeArea, and read the outcome
// from the area, the log and mining::Main::error. The registry, that error flag, the random source
// and the action flag are static state, so a test that changes one of them in passing puts it back
// before checking further.
class GenerateTest : public areatest::AreaFixture {
 protected:
  // Gives a null string for a cell without a tile, so an expectation can tell an empty cell from a
  // tile id without touching a null tile.
  static rt::String tileAt(const rt::Ref<Area>& a, int32_t x, int32_t y, int32_t layer = Area::BASE_LAYER) {
    rt::Ref<tiles::Tile> t = a->getTile(x, y, layer);
    return t ? t->id : rt::String();
  }
};

TEST_F(GenerateTest, AnUnknownIdMakesNothing) {
  EXPECT_FALSE(Generate::create(rt::String("void"), rt::Dynamic(), nullptr));
  EXPECT_TRUE(logged("No Area found: void"));
  EXPECT_TRUE(mining::Main::error);
  // The failed lookup of "void" raised the flag. It is lowered by hand, or the check that an empty
  // id leaves it alone would see the old value.
  mining::Main::error = false;
  EXPECT_FALSE(Generate::create(rt::String(""), rt::Dynamic(), nullptr));
  EXPECT_FALSE(mining::Main::error);
}

TEST_F(GenerateTest, ANewAreaHasItsLoopAndScriptedTilesAndIsIdle) {
  // The order of the elements matters. The first fills x -3 to -1 and y -2 to -1 with dirt, and
  // the last has no tile attribute and so clears cell (-3, -1) again.
  defineArea(R"(<area id="ring" looping="true" width="40">
      <tile x="-3" y="-2" w="3" h="2" tile="dirt"/>
      <tile x="-2" y="-2" layer="back" tile="stone"/>
      <tile x="-1" y="-1" layer="ore" tile="copper"/>
      <tile x="-2" y="-2" tile="invisible_block"/>
      <tile x="-2" y="-2" tile="invisible_block"/>
      <tile x="-3" y="-1"/>
    </area>)");
  rt::Ref<Area> a = makeArea("ring");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->getLoop(), 40);
  // Making an area does not initialise it.
  EXPECT_FALSE(a->isInit);
  EXPECT_EQ(tileAt(a, -3, -2).std(), "dirt");
  // The copper lies in the ore layer of this same cell, so the dirt in the base layer has to
  // survive it.
  EXPECT_EQ(tileAt(a, -1, -1).std(), "dirt");
  EXPECT_TRUE(tileAt(a, -3, -1).isNull());
  EXPECT_EQ(tileAt(a, -2, -2, Area::BACK_LAYER).std(), "stone");
  EXPECT_EQ(tileAt(a, -1, -1, Area::ORE_LAYER).std(), "copper");
  // An invisible block is a flag, not a tile; adding it twice is one flag
  // (beside the lit flag of a cell open above).
  EXPECT_EQ(a->getTileId(-2, -2, Area::FLAG_LAYER) + 1, Area::FLAG_INVIS_BLOCK | Area::FLAG_LIT);
  // The flag went to its own layer and did not replace the tile set by the rectangle.
  EXPECT_EQ(tileAt(a, -2, -2).std(), "dirt");
  EXPECT_FALSE(a->vehicle);
}

TEST_F(GenerateTest, AnInteriorKnowsItsVehicle) {
  defineArea(R"(<area id="cabin"/>)");
  // The vehicle is compared by identity only, so it needs no definition.
  auto car = rt::make<mining::world::vehicle::Vehicle>(rt::EmptyTag{});
  rt::Ref<Area> a = Generate::create(rt::String("cabin"), rt::Dynamic(), car);
  EXPECT_EQ(a->vehicle.get(), car.get());
}

TEST_F(GenerateTest, TheRegistryKeepsTheLastDefinitionOfAnId) {
  EXPECT_FALSE(Generate::exists(rt::String("a")));
  defineArea(R"(<area id="a" background="sky"/>)");
  defineArea(R"(<area id="a" background="sea"/>)");
  // Only the second definition is logged, because the first one replaces nothing.
  EXPECT_EQ(loggedCount("Overwrite Area: a"), 1u);
  EXPECT_TRUE(Generate::exists(rt::String("a")));
  EXPECT_EQ(Generate::getBackground(rt::String("a")).std(), "sea");
  EXPECT_TRUE(Generate::_get(rt::String("a")));
  // The silent lookup and the empty id say nothing.
  EXPECT_FALSE(Generate::_get(rt::String("b")));
  EXPECT_FALSE(Generate::get(rt::String("")));
  // This has to come before getBackground is asked for "b", which looks the id up with logging and
  // raises the flag.
  EXPECT_FALSE(mining::Main::error);
  EXPECT_FALSE(logged("No Area found: b"));
  EXPECT_TRUE(Generate::getBackground(rt::String("b")).isNull());
  EXPECT_TRUE(logged("No Area found: b"));
  EXPECT_TRUE(mining::Main::error);
  // Reset drops the map itself and not just its entries, so exists must also answer when there is
  // no map.
  Generate::reset();
  EXPECT_FALSE(Generate::map);
  EXPECT_FALSE(Generate::exists(rt::String("a")));
}

TEST_F(GenerateTest, TheLoopWidthComesFromTheDefinitionGenerated) {
  // Looping is on only for the exact text "true", so "TRUE" gives -1 like a missing attribute,
  // even with a width of 30. With looping on, a missing or unreadable width gives 0.
  struct Case {
    const char* attrs;
    int32_t loop;
  } cases[] = {{R"(looping="true" width="30")", 30}, {R"(looping="true")", 0}, {R"(looping="true" width="x")", 0},
               {R"(looping="TRUE" width="30")", -1}, {R"(width="30")", -1}};
  for (const Case& c : cases) {
    defineArea(std::string(R"(<area id="l" )") + c.attrs + "/>");
    // The same id is defined anew in each round; the latest definition is the one built.
    rt::Ref<Area> a = makeArea("l");
    ASSERT_TRUE(a) << c.attrs;
    EXPECT_EQ(a->getLoop(), c.loop) << c.attrs;
  }
  // `load` reads the view it is given, even when the id names another one.
  defineArea(R"(<area id="l"/>)");
  // The registered "l" does not loop and would give -1, so a result of 12 can only come from this
  // view.
  auto view = rt::make<orvexfl::XmlPath>(areatest::xml(R"(<area id="l" looping="true" width="12"/>)"), rt::String(""));
  EXPECT_EQ(Generate::load(rt::String("l"), rt::Dynamic(), view, nullptr)->getLoop(), 12);
}

TEST_F(GenerateTest, GenerationHoldsTheLocalActionFlagAndRestoresItOnEveryExit) {
  defineArea(R"(<area id="f" x="0" y="0" width="2" height="1"><tile x="0" y="0" tile="dirt"/></area>)");
  for (bool before : {false, true}) {
    orvexfl::TouchAdapter::__is_action_key = before;
    // Starts opposite to the flag. When the flag was already set, this is false, and the later
    // check holds only if the hook really ran.
    bool during = !before;
    // Generation draws random numbers while it holds the flag, which makes the source a probe into
    // the middle of a run. The lambda refers to a variable of this round and is replaced before
    // the round ends.
    Generate::randomSource = [&during] {
      during = orvexfl::TouchAdapter::__is_action_key;
      return 0.5;
    };
    EXPECT_TRUE(makeArea("f"));
    EXPECT_TRUE(during);
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, before);
    // A failing step ends the run with its error; the flag is put back.
    Generate::randomSource = [] () -> double { throw std::runtime_error("no numbers"); };
    EXPECT_THROW(makeArea("f"), std::runtime_error);
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, before);
  }
  // The throwing source would otherwise stay in place and hide the error expected from the broken
  // area below.
  Generate::randomSource = nullptr;
  EXPECT_TRUE(loggedPrefix("Generate f: "));
  // A node that throws ends the run with its error; the flag is put back too.
  defineArea(R"(<area id="broken" x="0" y="0" width="1" height="1"><place/></area>)");
  orvexfl::TouchAdapter::__is_action_key = false;
  EXPECT_THROW(makeArea("broken"), rt::Throw);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(GenerateTest, NamedActionsAndExpressions) {
  defineArea(R"(<area id="n"><init><music/></init><init/><onLoad/></area>)");
  // Of two "init" elements the first is returned: it has a child element, and the second has none.
  rt::Ref<orvexfl::XmlPath> init = Generate::getAction(rt::String("n"), rt::String("init"));
  ASSERT_TRUE(init);
  EXPECT_TRUE(init->firstElement());
  // A missing action in a known area is simply null; an unknown area is also logged.
  EXPECT_FALSE(Generate::getAction(rt::String("n"), rt::String("leave")));
  EXPECT_FALSE(Generate::getAction(rt::String("gone"), rt::String("init")));
  EXPECT_TRUE(logged("No Area found: gone"));

  auto vars = orvexfl::events::EventHandler::createVariables();
  // Missing variables, a null text and a syntax error each give null instead of throwing.
  EXPECT_FALSE(Generate::getExpr(rt::String("1 + 2"), nullptr));
  EXPECT_FALSE(Generate::getExpr(rt::String(), vars));
  EXPECT_FALSE(Generate::getExpr(rt::String("1 +"), vars));
  // Expressions come from XML text, so the escaped sign is turned back before parsing and 3 < 4
  // evaluates to true.
  rt::Ref<ember::Expr> e = Generate::getExpr(rt::String("3 &lt; 4"), vars);
  ASSERT_TRUE(e);
  EXPECT_EQ(mining::npc::NPCEventHandler::evalString2(e, vars, rt::String("none")).std(), "true");
}

TEST_F(GenerateTest, EmptinessOccupancyAndLayerNames) {
  defineArea(R"(<area id="e"/>)");
  rt::Ref<Area> a = makeArea("e");
  // Cells hold indices, not names, so the id is entered in the area's tile index first.
  a->setTile(-3, -2, Area::BASE_LAYER, a->addTileIndex(rt::String("dirt")));
  a->setTile(-1, -2, Area::BACK_LAYER, a->addTileIndex(rt::String("stone")));
  // Half-open boxes; back tiles and missing chunks count as empty.
  EXPECT_FALSE(Generate::isEmpty(a, -3, -2, -2, -1));
  // This box starts one cell right of the dirt and covers the stone, which lies in the back layer
  // and does not count.
  EXPECT_TRUE(Generate::isEmpty(a, -2, 5, -2, 3));
  EXPECT_TRUE(Generate::isEmpty(a, -3, -3, -2, -1));
  EXPECT_TRUE(Generate::isEmpty(a, 1000, 1010, 1000, 1010));
  // The dirt in this cell is a tile and not an object.
  EXPECT_FALSE(Generate::hasObject(a, -3, -2, 1, 1, -1, true));
  EXPECT_FALSE(Generate::hasObject(a, -3, -2, 0, 5, -1, true));
  // Names are matched by exact case. Any other name, and null, falls back to layer 0.
  struct Case {
    const char* name;
    int32_t layer;
  } names[] = {{"back", 3}, {"ore", 1}, {"front", 0}, {"Back", 0}, {nullptr, 0}};
  for (const Case& c : names) EXPECT_EQ(Generate::parseLayer(c.name ? rt::String(c.name) : rt::String()), c.layer);
}

}  // namespace
