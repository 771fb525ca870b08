// The game program's area map and waygates, played as a player would on a
// new game. The wayfinder stone east of the start offers the area map: its
// second entry opens it around the miner, by keyboard and by gamepad (the
// close button, the map's only control, holds the focus). The warden's path
// leads to the hamlet, whose signpost leads on to the quarry; there the
// map board beside the arrival point shows the quarry's map, and the
// waygate beside the arrival point lists both gates (the one the miner
// stands in tinted) under its charge recipes, the focus moved down onto the
// hamlet's gate (a golden), and choosing it pays the jump from the quarry
// gate's first charge and takes the miner to the hamlet's gate. Each picture
// is the last frame of a run of its own on a fresh data home
// (CRAGMERE_UPDATE_GOLDEN=1 writes the goldens).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "Kelvane/QuarryRoute.hpp"
#include "mining/State.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"

namespace {

// New game, the walk east onto the wayfinder stone and its menu.
constexpr const char* kToTheStoneByKeys =
    "140 key down Return\n143 key up Return\n200 key down Right\n246 key up Right\n"
    "270 key down Return\n272 key up Return\n";
constexpr const char* kToTheStoneByPad =
    "140 pad down a\n143 pad up a\n200 pad axis leftx 1\n246 pad axis leftx 0\n"
    "270 pad down a\n272 pad up a\n";
// Two steps down reach "Map", then select.
constexpr const char* kMapByKeys =
    "320 key down S\n323 key up S\n335 key down S\n338 key up S\n370 key down Return\n373 key up Return\n";
constexpr const char* kMapByPad =
    "320 pad axis lefty 1\n324 pad axis lefty 0\n335 pad axis lefty 1\n339 pad axis lefty 0\n"
    "370 pad down a\n373 pad up a\n";

// New game, the warden's errand taken, her path to the hamlet and the
// hamlet's signpost on to the quarry.
using quarry_route::kToTheQuarry;
// A few steps east into the quarry's waygate and "up" on it.
constexpr const char* kIntoTheGate = "1100 key down Right\n1121 key up Right\n1150 key down W\n1153 key up W\n";
// Two steps east onto the map board and the action key on it.
constexpr const char* kAtTheMapBoard =
    "1100 key down Right\n1111 key up Right\n1130 key down Return\n1133 key up Return\n";
// Past the four charge recipes onto the hamlet's gate.
constexpr const char* kOntoTheHamletGate =
    "1180 key down S\n1183 key up S\n1190 key down S\n1193 key up S\n1200 key down S\n1203 key up S\n"
    "1210 key down S\n1213 key up S\n";
constexpr const char* kTravel = "1240 key down Return\n1243 key up Return\n";

class MapPortalProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(MapPortalProgramTest, TheWayfinderStoneOpensTheAreaMapByKeyboardAndByGamepad) {
  expectRunsLookAsGoldens({
      {"area_map", std::string(kToTheStoneByKeys) + kMapByKeys, 440},
      {"area_map_pad", std::string(kToTheStoneByPad) + kMapByPad, 440},
  });
}

TEST_F(MapPortalProgramTest, TheQuarrysMapBoardShowsTheQuarrysMap) {
  expectRunsLookAsGoldens({{"survey_map", std::string(kToTheQuarry) + kAtTheMapBoard, 1200}});
}

TEST_F(MapPortalProgramTest, TheQuarryGateListsBothGatesAndTakesTheMinerToTheHamlet) {
  const std::string toTheGate = std::string(kToTheQuarry) + kIntoTheGate;
  expectRunsLookAsGoldens({
      {"waygates", toTheGate + kOntoTheHamletGate, 1240},
  });
  ASSERT_EQ(runWithInput(toTheGate + kOntoTheHamletGate + kTravel, 1330), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  ASSERT_TRUE(game.area);
  EXPECT_EQ(game.player->location.std(), "hamlet");
  // At the hamlet's gate: the traveller's centre within the gate's width.
  auto gates = game.area->getStructuresById(rt::String("waygate"));
  ASSERT_EQ(gates->length(), 1);
  const double centre = game.player->xPos + game.player->_width * 0.5;
  EXPECT_GE(centre, gates->get(0)->xPos);
  EXPECT_LE(centre, gates->get(0)->xPos + 32);
  // The quarry gate was primed on first use and paid the jump.
  ASSERT_TRUE(game.player->state);
  EXPECT_TRUE(game.player->state->getFlag(rt::String("waygate_primed_quarry")));
}

}  // namespace
