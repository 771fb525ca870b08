// The generation-script interpreter: its variables, the dispatch of its
// elements, the nodes it carries out itself, and the engine's commands
// inside generation scripts.
#include <gtest/gtest.h>

#include <string>

#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;
using mining::world::GenerateEventHandler;

class GenerateEventHandlerTest : public areatest::AreaFixture {
 protected:
  void TearDown() override {
    // The maze test installs a source that refers to its own local variables, so it must be
    // removed before a later test could draw from it.
    Generate::randomSource = nullptr;
    AreaFixture::TearDown();
  }
  // The map is handed to the generation as it is, so a variable set before run is seen by the
  // script, and what the handler or the script sets can be read here afterwards.
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();

  // Runs the definition's generation into a fresh area at the offset.
  rt::Ref<GenerateEventHandler> run(const std::string& definition, int ox = 0, int oy = 0,
                                    const rt::Ref<rt::Function>& done = nullptr) {
    // The area takes its id from the definition and is kept in the fixture, so at can look at the
    // result once the script is done.
    rt::Ref<orvexfl::IXml> def = defineArea(definition);
    area = rt::make<Area>(def->get(rt::String("id")));
    return Generate::_load(area, rt::Dynamic(), def, vars, rt::Dynamic(ox), rt::Dynamic(oy), done);
  }
  std::string at(int32_t x, int32_t y, int32_t layer = Area::BASE_LAYER) const {
    rt::Ref<tiles::Tile> t = area->getTile(x, y, layer);
    return t ? t->id.std() : "";
  }
  rt::Ref<Area> area;
};

TEST_F(GenerateEventHandlerTest, TheHandlerPutsItsVariablesIntoTheMapItIsGiven) {
  int completed = 0;
  auto h = run(R"(<area id="v" x="-1" y="-1" width="2" height="2"/>)", 3, -2,
               rt::nativeFunction([&completed](rt::Args) {
                 ++completed;
                 return rt::Dynamic();
               }));
  // An empty script completes within the start.
  EXPECT_EQ(completed, 1);
  // It must be the same map and not a copy.
  EXPECT_EQ(h->vars.get(), vars.get());
  EXPECT_EQ(vars->get(rt::String("area")).as<Area>().get(), area.get());
  EXPECT_EQ(vars->get(rt::String("offsetX")).toInt(), 3);
  EXPECT_EQ(vars->get(rt::String("offsetY")).toInt(), -2);
  EXPECT_TRUE(vars->get(rt::String("offsetX")).isInt());
  for (const char* f : {"setTile", "setBack", "setOre", "buildStructure"})
    EXPECT_TRUE(vars->get(rt::String(f)).isFunction()) << f;
  EXPECT_TRUE(vars->exists(rt::String("areas")));
  EXPECT_EQ(h->offX, 3);
  EXPECT_EQ(h->offY, -2);
  EXPECT_EQ(h->arrays->size(), 0);
  // The rectangle of 2 by 2 gives four cells. The shape's bounds stay in the definition's own
  // coordinates: the lower edge is -1 + 2 = 1, without the offset of -2.
  EXPECT_EQ(h->array->length(), 4);
  EXPECT_EQ(h->shape->bounds->max_y, 1);
  // The fields are read by name.
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(h), rt::Atom("offX")).toInt(), 3);
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(h), rt::Atom("area")).as<Area>().get(), area.get());
}

TEST_F(GenerateEventHandlerTest, LightNodesEvaluateTheirValuesAndAddTheOffsets) {
  // The value 1.9 is cut to 1 and not rounded to 2, which puts the light at x = 1 + 3 = 4.
  vars->set(rt::String("one"), rt::Dynamic(1.9));
  rt::Ref<orvexfl::IXml> def = defineArea(R"(<area id="lit"><light x="one" y="1" size="4"/></area>)");
  area = rt::make<Area>(rt::String("lit"));
  const int32_t dirt = area->addTileIndex(rt::String("dirt"));
  // These cells lie 0, 3 and 4 steps from the light. A size of 4 reaches 3 steps, so 7 is the last
  // lit cell and 8 stays dark.
  for (int x : {4, 7, 8}) area->setTile(x, -1, Area::BASE_LAYER, dirt);
  Generate::_load(area, rt::Dynamic(), def, vars, rt::Dynamic(3), rt::Dynamic(-2), nullptr);
  // Around (1 + 3, 1 - 2) within walking distance 3.
  EXPECT_TRUE(area->isLit(4, -1));
  EXPECT_TRUE(area->isLit(7, -1));
  EXPECT_FALSE(area->isLit(8, -1));

  // A failing value is reported and counts as 0; the light still runs.
  rt::Ref<orvexfl::IXml> bad = defineArea(R"(<area id="bad"><light x="nope(" y="0" size="2"/></area>)");
  area = rt::make<Area>(rt::String("bad"));
  area->setTile(0, 0, Area::BASE_LAYER, dirt);
  // Null offsets count as 0, so the light with the failed x falls on the filled cell (0, 0).
  Generate::_load(area, rt::Dynamic(), bad, vars, rt::Dynamic(), rt::Dynamic(), nullptr);
  EXPECT_TRUE(loggedPrefix("Script Error: "));
  EXPECT_TRUE(area->isLit(0, 0));
}

TEST_F(GenerateEventHandlerTest, MazesTakeTheirRectangleAtTheOffsetAndDrawFromTheGenerationSource) {
  int draws = 0;
  uint32_t seed = 7;
  // A fixed seed makes the maze the same on each run. The unsigned arithmetic wraps at 32 bits by
  // definition, and shifting out 8 bits leaves 24, so dividing by 16777216, which is 2 to the
  // power of 24, gives a number from 0 up to but not including 1.
  Generate::randomSource = [&] {
    ++draws;
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  // A room of content inside the rectangle makes the maze grow from it.
  run(R"(<area id="m"><tile x="4" y="3" tile="dirt"/>
      <maze x="0" y="0" width="9" height="7" floor="grass" wall="stone"/></area>)", -20, -10);
  EXPECT_GT(draws, 1);  // the order's noise draw and the maze's
  // The border of the rectangle at (-20, -10) is wall, outside nothing.
  for (int x = -20; x < -11; ++x) {
    // The width of 9 covers x from -20 to -12. The height of 7 puts the last row at -10 + 6 = -4.
    EXPECT_EQ(at(x, -10), "stone") << x;
    EXPECT_EQ(at(x, -4), "stone") << x;
  }
  EXPECT_EQ(at(-21, -10), "");
  EXPECT_EQ(at(-20, -11), "");
}

TEST_F(GenerateEventHandlerTest, ScriptedTilesAndTheEnginesCommandsRunInDocumentOrder) {
  // The script changes this to grass before the section tests it, so the tile inside the section
  // appears only if the elements run in order.
  vars->set(rt::String("name"), rt::Dynamic(rt::String("stone")));
  run(R"(<area id="t">
      <tile x="0" y="0" w="2" tile="dirt"/>
      <set id="name" value="'grass'"/>
      <section if="name == 'grass'"><tile x="0" y="1" tile="grass"/></section>
      <tile x="1" y="0" if="false" tile="stone"/>
    </area>)", -4, -3);
  EXPECT_EQ(at(-4, -3), "dirt");
  // The first tile is two cells wide and reaches this cell. The later stone tile aims at the same
  // place, but its false condition keeps it from running.
  EXPECT_EQ(at(-3, -3), "dirt");
  EXPECT_EQ(at(-4, -2), "grass");
}

TEST_F(GenerateEventHandlerTest, OtherNamesGoToTheEnginesHandlerAndNonElementsAreRefused) {
  auto h = run(R"(<area id="o"/>)");
  std::string unknown;
  // The hook is attached after run, when the empty script has already finished, so it sees only
  // the nodes passed by hand below. Its false comes back as the result of handleNode.
  h->onUnknownNode = rt::nativeFunction([&unknown](rt::Args a) {
    unknown += rt::arg(a, 0).as<rt::Xml>()->get_nodeName().std() + ";";
    return rt::Dynamic(false);
  });
  // Element names are matched with their case, so "Tiles" and "Light" are not the interpreter's
  // own tiles and light.
  for (const char* text : {"<Tiles id='dirt' y='0'/>", "<Light x='0'/>"})
    EXPECT_FALSE(h->handleNode(*areatest::xml(text)));
  EXPECT_EQ(unknown, "Tiles;Light;");
  rt::Ref<rt::Xml> doc = rt::Xml::parse(rt::String("<a>text</a>"));
  rt::Ref<rt::Xml> textNode = doc->firstElement()->firstChild();
  ASSERT_TRUE(textNode);
  try {
    h->handleNode(*textNode);
    ADD_FAILURE() << "no throw";
  } catch (const rt::Throw& t) {
    // Searching backwards from position 0 can only match at the start, so this checks the
    // message's beginning and leaves its ending open.
    EXPECT_EQ(t.value().toString().std().rfind("Bad node type, expected Element but found ", 0), 0u);
  }
}

}  // namespace
