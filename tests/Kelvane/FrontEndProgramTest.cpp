// The front end in the game program, against goldens with the focus shown:
// the title screen with its focus moved by the keyboard and by a gamepad, the
// game-over screen after the miner's death, and the credits roll chosen on
// the title screen (CRAGMERE_UPDATE_GOLDEN=1 writes the goldens).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "Kelvane/QuarryRoute.hpp"

namespace {

class FrontEndProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(FrontEndProgramTest, TheTitleScreenFollowsTheKeyboardAndAGamepadWithItsFocusShown) {
  expectRunsLookAsGoldens({
      // Right: from "newgame" onto "continue".
      {"title_screen", "140 key down Right\n142 key up Right\n", 160},
      // The left stick down and right: onto "credits" in the second row.
      {"title_screen_pad", "140 pad axis lefty 1\n144 pad axis lefty 0\n150 pad axis leftx 1\n154 pad axis leftx 0\n", 170},
  });
}

TEST_F(FrontEndProgramTest, TheMinersDeathEndsOnTheGameOverScreen) {
  expectRunsLookAsGoldens({
      {"game_over", std::string(front_end::kLegacyStartKeys) +
                        quarry_route::console(200, "<action>player.loseHealth(1000);</action>"),
       700},
  });
}

TEST_F(FrontEndProgramTest, TheCreditsRollFromTheTitleScreen) {
  expectRunsLookAsGoldens({
      // Down and right onto "credits", chosen: the roll, a few seconds in.
      {"credits", "140 key down Down\n142 key up Down\n150 key down Right\n152 key up Right\n"
                  "160 key down Return\n162 key up Return\n",
       460},
  });
}

}  // namespace
