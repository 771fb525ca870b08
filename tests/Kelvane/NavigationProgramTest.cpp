// The game program's star chart, played as a player would on a new game:
// the warden's path to the hamlet, the signpost on to the quarry and the
// walk east past the yard post to the chart. The action key on it opens the
// solar-system navigation of the home system; moving right puts the focus
// (its ring) on Vell, and choosing it travels there: the game saved on
// leaving stands on Vell's landing place. Moving right twice more reaches
// the star button, and choosing it opens the star-system navigation with
// the home star flagged; right moves on to the far star. The open window
// with the focus on Vell (by keyboard and by gamepad), the arrival on Vell
// and the star window are compared with goldens (CRAGMERE_UPDATE_GOLDEN=1
// writes them); each picture is the last frame of a run of its own on a
// fresh data home.
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "Kelvane/QuarryRoute.hpp"

namespace {

// New game, the warden's errand taken, her path to the hamlet, the hamlet's
// signpost on to the quarry, and the walk east past the yard post onto the
// star chart.
const std::string kToTheChart = std::string(quarry_route::kToTheQuarry) + "1100 key down Right\n1170 key up Right\n";
// The action key on the chart opens the navigation; right puts the focus on Vell.
constexpr const char* kOpenOnVell =
    "1220 key down Return\n1223 key up Return\n1260 key down Right\n1263 key up Right\n";
constexpr const char* kOpenOnVellByPad = "1220 pad down a\n1223 pad up a\n1260 pad axis leftx 1\n1264 pad axis leftx 0\n";
// Select chooses Vell.
constexpr const char* kTravel = "1290 key down Return\n1293 key up Return\n";
// From Vell right twice onto the star button, select opens the stars, right to the far star.
constexpr const char* kStars =
    "1290 key down Right\n1293 key up Right\n1320 key down Right\n1323 key up Right\n"
    "1350 key down Return\n1353 key up Return\n1390 key down Right\n1393 key up Right\n";

constexpr int kOpen = 1280, kArrived = 1400, kStarWindow = 1420;

class NavigationProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(NavigationProgramTest, TheChartOpensTheNavigationWithAVisibleFocusTravelsAndListsTheStars) {
  const std::string toVell = std::string(kToTheChart) + kOpenOnVell;
  expectRunsLookAsGoldens({
      {"nav_open", toVell, kOpen},
      {"nav_open_pad", std::string(kToTheChart) + kOpenOnVellByPad, kOpen},
      {"nav_arrival", toVell + kTravel, kArrived},
      {"nav_stars", toVell + kStars, kStarWindow},
  });
}

TEST_F(NavigationProgramTest, ChoosingAPlanetTravelsThereAndTheGameSavedStandsOnIt) {
  ASSERT_EQ(runWithInput(std::string(kToTheChart) + kOpenOnVell + kTravel, kArrived), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  ASSERT_TRUE(game.area);
  EXPECT_EQ(game.area->id.std(), "nav_vell_land");
}

}  // namespace
