// The game program's weather and fishing, played as a player would on a new
// game: the warden's path to the hamlet and the signpost on to the quarry
// (as the fleet's program tests walk it), then east to the weather post. Its
// menu's first entry calls up a storm, which rolls in over 150 frames (the
// rain, the darker and greyer picture, the faded clouds: golden); read again,
// the first entry now lets it pass, and the sky comes back (golden). With a
// fishing rod from the developer console the miner walks on to the pond's
// edge, where the rod's use casts the line; the bite's prompt shows (golden)
// and "select" at each prompt lands the fish, which the save on leaving
// holds; a fish that is not answered gets away and leaves nothing.
// CRAGMERE_UPDATE_GOLDEN=1 writes the goldens; each picture is the last
// frame of a run of its own on a fresh data home.
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "Kelvane/QuarryRoute.hpp"
#include "mining/Player.hpp"

namespace {

// New game, the warden's errand taken, her path to the hamlet, the hamlet's
// signpost on to the quarry and the walk east there to the yard post.
const std::string kWeatherFishingProgramToTheQuarry =
    std::string(quarry_route::kToTheQuarry) + "1100 key down Right\n1160 key up Right\n";

using quarry_route::key;

// East on to the weather post.
std::string toThePost() { return std::string(kWeatherFishingProgramToTheQuarry) + key(1200, "Right", 28); }

// The post read at `t`, its first entry chosen.
std::string firstEntry(int t) { return key(t, "Return") + key(t + 40, "S") + key(t + 70, "Return"); }

// The storm called up (in over 150 frames from 1330), then, from 1600, let go (out over 150 frames).
constexpr int kStormIn = 1560, kStormOut = 1900;
std::string storm(int frames) {
  std::string s = toThePost() + firstEntry(1260);
  if (frames > 1600) s += firstEntry(1600);
  return s;
}

using quarry_route::console;

// A rod from the console, a few steps on to the pond's edge, facing the water, and the rod's use there (the
// spot's hint is "select"): the line goes out at 1360. The quarry's table gives this cast a pebble that takes
// three prompts (its bites at about 1551, 1827 and 1971; each waits 120 frames for its key).
constexpr int kPrompt = 1640, kLanded = 2100;
std::string fishing(bool answer) {
  std::string s = toThePost() + console(1240, R"(<item id="fishing_rod"/>)") + key(1320, "Right", 16) +
                  key(1360, "Return");
  if (answer) s += key(1645, "Return") + key(1850, "Return") + key(1995, "Return");
  return s;
}

class WeatherFishingProgramTest : public testsupport::ProgramFolderTest {
 protected:
  int pebbles() {
    const testsupport::SavedGame game = readLastSave();
    EXPECT_TRUE(game.player);
    return game.player ? game.player->getItemCount(rt::String("pebble")) : -1;
  }
};

TEST_F(WeatherFishingProgramTest, AStormRollsInAndOutAtTheWeatherPost) {
  expectRunsLookAsGoldens({
      {"storm_in", storm(kStormIn), kStormIn},
      {"storm_out", storm(kStormOut), kStormOut},
  });
}

TEST_F(WeatherFishingProgramTest, TheBitesPromptShowsAndAnsweredPromptsLandTheFish) {
  expectRunsLookAsGoldens({{"fishing_prompt", fishing(false), kPrompt}});
  ASSERT_EQ(runWithInput(fishing(false), kLanded), 0);
  expectCleanLog();
  const int before = pebbles();
  ASSERT_EQ(runWithInput(fishing(true), kLanded), 0);
  expectCleanLog();
  EXPECT_EQ(pebbles(), before + 1);
}

}  // namespace
