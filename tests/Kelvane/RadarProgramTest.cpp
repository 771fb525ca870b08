// The game program's radar, played as a player would on a new game: the
// warden's errand taken, her path to the hamlet and the hamlet's signpost on
// to the quarry, where the survey post stands beside the quarry's signpost;
// the action key on it puts the radar on the HUD (a window of the quarry
// around the miner: the ground, the miner, the signpost and the post, the
// cottage). The HUD with the radar is compared with a golden
// (CRAGMERE_UPDATE_GOLDEN=1 writes it), on a fresh data home; the post on
// the fleet yard's side of the quarry then takes the miner away, and the
// yard shows no radar.
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "Kelvane/QuarryRoute.hpp"

namespace {

// New game, the warden's errand taken, her path to the hamlet and the
// hamlet's signpost on to the quarry, which leaves the miner beside the
// quarry's signpost and the survey post.
using quarry_route::kToTheQuarry;
// A tap on right turns the miner to the survey post, then the action key on it.
constexpr const char* kSurvey =
    "1080 key down Right\n1084 key up Right\n1110 key down Return\n1113 key up Return\n";

// The radar on the HUD, its tiles drawn and the overlay redrawn for a while.
constexpr int kShown = 1170;
// East to the yard post, its menu and its first entry: the fleet yard.
constexpr const char* kToTheYard =
    "1180 key down Right\n1240 key up Right\n1280 key down Return\n1283 key up Return\n"
    "1320 key down S\n1323 key up S\n1350 key down Return\n1353 key up Return\n";
// In the yard, past the iris.
constexpr int kInTheYard = 1450;

class RadarProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(RadarProgramTest, TheQuarrysSurveyPostPutsTheRadarOnTheHud) {
  expectRunsLookAsGoldens({
      {"radar_quarry", std::string(kToTheQuarry) + kSurvey, kShown},
      // Leaving the quarry took the radar down.
      {"radar_left", std::string(kToTheQuarry) + kSurvey + kToTheYard, kInTheYard},
  });
  EXPECT_EQ(log().find("No Tile found"), std::string::npos);
  EXPECT_EQ(log().find("Radar "), std::string::npos) << "no radar complaint";
}

}  // namespace
