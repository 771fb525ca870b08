// The planting rule: soil, water and surface rules of the plant's cells,
// blueprints and structures in the way with the sideways correction, rooms
// that must hold the whole plant, and the precedence of its one warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/ActionPlant.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::_Action::Plant;
using placementtest::PlacementFixture;

// Plants are placed by pixel in pictures of 16 pixel cells: a plant at y 16 that is 16 high fills
// row 1, and row 2 below it is its soil.
class ActionPlantTest : public PlacementFixture {
 protected:
  // The planting function may stay null for tests that just ask canPlace, as only onPlace needs
  // it.
  rt::Ref<Plant> plant(const std::string& attrs = "", int32_t w = 16, int32_t h = 16,
                       rt::Ref<rt::Function> doPlant = nullptr) {
    return rt::make<Plant>(player, doPlant, view("<plant " + attrs + "/>"), w, h, nullptr);
  }
};

// A null areaAttrs leaves the area without a definition of its own. The result is written "x,y",
// or "null" for a refusal, and an empty warning means that none may appear.
struct SoilCase {
  const char* name;
  std::vector<std::string> rows;
  const char* areaAttrs;
  const char* attrs;
  const char* result;
  const char* warning;
};

TEST_F(ActionPlantTest, TheSoilRowAndThePlantsOwnCellsDecide) {
  const SoilCase cases[] = {
      {"grass by default", {"  ", "  ", "gg"}, nullptr, "", "0,16", ""},
      {"dirt is no grass", {"  ", "  ", "##"}, nullptr, "", "null", "plant_grass"},
      {"onGrass false: a back wall alone is soil", {"  ", "  ", ".."}, nullptr, "onGrass='false'", "0,16", ""},
      {"onGrass false over nothing", {"  ", "  ", "  "}, nullptr, "onGrass='false'", "null", "no_place"},
      {"on_air over nothing", {"  ", "  ", "  "}, nullptr, "onGrass='false' on_air='true'", "0,16", ""},
      {"onWater over water", {"  ", "  ", "~~"}, nullptr, "onGrass='false' onWater='true'", "0,16", ""},
      {"onWater over dirt", {"  ", "  ", "##"}, nullptr, "onGrass='false' onWater='true'", "null",
       "structure_water"},
      {"only: the base row must be water, the soil is not tested", {"  ", "~~", "  "}, nullptr,
       "underwater='only'", "0,16", ""},
      {"only over a dry base row", {"  ", "  ", "gg"}, nullptr, "underwater='only'", "null", "structure_water"},
      {"an empty front tile is no surface", {"  ", "e ", "gg"}, nullptr, "", "null", "structure_tile"},
      {"a back wall is surface", {"  ", ". ", "gg"}, nullptr, "", "null", "structure_surface"},
      {"every cell of an interior is surface", {"  ", "  ", "gg"}, "interior='true'", "", "null",
       "structure_surface"},
      {"an interior needs back walls underground", {"  ", "  ", "gg"}, "interior='true'", "underground='true'",
       "null", "no_place"},
  };
  // The counter gives each area with attributes its own id (plot0, plot1), so that one case's
  // definition is not taken for another's.
  int n = 0;
  for (const SoilCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = picture(c.rows);
    if (c.areaAttrs) a.named("plot" + std::to_string(n++), c.areaAttrs);
    enter(a);
    // Warnings gather in a static list, so it is replaced before each case to keep earlier
    // refusals out of the comparison.
    mining::item::Action::warnings = rt::make<rt::DynArray>();
    // The last argument is true wherever these tests look at the warnings.
    EXPECT_EQ(where(plant(c.attrs)->canPlace(false, 0, 16, true)), c.result);
    // An empty string starts with the terminating zero, so the test is false and the expected list
    // is empty.
    const std::vector<std::string> want = *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{};
    EXPECT_EQ(warned(), want);
  }
}

TEST_F(ActionPlantTest, AFreeSpotGivesTheBasePointAlsoWithAdjust) {
  enter(picture({"          ", "          ", "gggggggggg"}));
  // A plant 32 wide at x 4 spans 4 to 36 and so touches three columns. The position comes back as
  // given, neither snapped to the grid nor shifted by the correction.
  EXPECT_EQ(where(plant("", 32)->canPlace(true, 4, 16, false)), "4,16");
}

TEST_F(ActionPlantTest, ABlueprintBesideMovesThePlantToItsRightEdge) {
  enter(picture({std::string(12, ' '), std::string(12, ' '), std::string(12, 'g')}));
  auto hut = structure("<structure id='hut' width='32' height='16'/>");
  // The blueprint's bounds run from x 80 to 110 (30 pixels wide).
  auto b = blueprint(hut, 80, 16);
  // A width of 30 puts the right edge at 110, which is no multiple of 16, so the result shows that
  // the correction uses the blueprint's bounds and not the cells.
  b->_width = 30;
  // The area's object list has to be told of the changed width, or it would go on searching with
  // the old bounds.
  area->objects->reshapeObject(b);
  // At x 100 the plant covers 100 to 132 and overlaps the blueprint by 10 pixels. Moved to 110 it
  // just touches the edge, which does not count as overlapping.
  EXPECT_EQ(where(plant("", 32)->canPlace(true, 100, 16, false)), "110,16");
  EXPECT_EQ(where(plant("", 32)->canPlace(false, 100, 16, false)), "null");
  EXPECT_EQ(where(plant("overlapBlueprints='true'", 32)->canPlace(false, 100, 16, false)), "100,16");
}

TEST_F(ActionPlantTest, TheBlueprintsWarningSurvivesSurfaceButNotSoilRefusals) {
  enter(picture({"    ", ".   ", "gg##"}));
  auto hut = structure("<structure id='hut' width='16' height='16'/>");
  // The blueprint stands on the cell with the back wall, so this one spot is refused for two
  // reasons and shows which warning is kept.
  blueprint(hut, 0, 16);
  // A back wall (surface) under the blueprint: the blueprint's text stays.
  EXPECT_EQ(where(plant()->canPlace(false, 0, 16, true)), "null");
  EXPECT_EQ(warned(), std::vector<std::string>{"plant_structure"});
  // Over dirt the soil row refuses last among the cells and wins.
  mining::item::Action::warnings = rt::make<rt::DynArray>();
  // The first blueprint covers x 0 to 16 and does not reach this spot, so only the new one and the
  // dirt below matter here.
  blueprint(hut, 32, 16);
  EXPECT_EQ(where(plant()->canPlace(false, 32, 16, true)), "null");
  EXPECT_EQ(warned(), std::vector<std::string>{"plant_grass"});
}

TEST_F(ActionPlantTest, APlantInARoomMustLieWhollyInsideIt) {
  enter(picture({"        ", "        ", "        ", "gggggggg"}));
  auto greenhouse = structure("<structure id='greenhouse' width='48' height='32' room='true'/>");
  stand(greenhouse, 2, 1);  // x 32..80, rows 1 and 2
  // Structures block plants unless they may overlap them; rooms are still
  // tested then.
  EXPECT_EQ(where(plant()->canPlace(false, 48, 32, true)), "null");
  EXPECT_EQ(warned(), std::vector<std::string>{"plant_structure"});
  // From x 48 to 64 the plant lies within the room's 32 to 80, so it is accepted once structures
  // may be overlapped.
  EXPECT_EQ(where(plant("overlapStructures='true'")->canPlace(false, 48, 32, false)), "48,32");
  mining::item::Action::warnings = rt::make<rt::DynArray>();
  // A plant 32 wide at x 64 would end at 96, past the room's right edge at 80. Being partly inside
  // a room is refused even when structures may be overlapped.
  EXPECT_EQ(where(plant("overlapStructures='true'", 32)->canPlace(false, 64, 32, true)), "null");
  EXPECT_EQ(warned(), std::vector<std::string>{"place_rooms"});
}

TEST_F(ActionPlantTest, ADocksEmptyTileIsWaterForPlants) {
  enter(picture({"  ", "  ", "e "}));
  auto dock = structure("<structure id='dock' width='16' height='16' type='dock'/>");
  // The arguments are cell coordinates, not pixels. An empty front tile alone is not water until
  // the dock stands on it.
  EXPECT_FALSE(Plant::isWater(area, 0, 2));
  stand(dock, 0, 2);
  EXPECT_TRUE(Plant::isWater(area, 0, 2));
  // The dock is one cell wide, so the column beside it stays dry.
  EXPECT_FALSE(Plant::isWater(area, 1, 2));
}

TEST_F(ActionPlantTest, PlacingCallsThePlantingFunctionWithThePlayer) {
  enter(picture({"  "}));
  int calls = 0;
  auto p = plant("", 16, 16, rt::nativeFunction([&](rt::Args a) {
                   // The counter rises only when the player, the x and the y all match, so a call
                   // with wrong arguments adds nothing.
                   calls += rt::arg(a, 0).object() == player.get() && rt::arg(a, 1).toInt() == 8 &&
                            rt::arg(a, 2).toInt() == 24;
                   return rt::Dynamic();
                 }));
  // The spot lies below the one-row picture and has no soil, yet the function is called: onPlace
  // does not repeat the tests of canPlace.
  p->onPlace(8, 24);
  EXPECT_EQ(calls, 1);
  // Without attributes a plant wants grass and nothing else.
  EXPECT_EQ(p->flags, mining::item::Action::ON_GRASS);
}

}  // namespace
