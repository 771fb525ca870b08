// The front end in the game program, against goldens with the focus shown:
// the title screen with its focus moved by the keyboard and by a gamepad, the
// game-over screen after the miner's death, and the credits roll started by
// an event script in a game (CRAGMERE_UPDATE_GOLDEN=1 writes the goldens).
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
      // The pad's down and right: onto "credits" in the second row.
      {"title_screen_pad", "140 pad down dpdown\n142 pad up dpdown\n150 pad down dpright\n152 pad up dpright\n", 170},
  });
}

TEST_F(FrontEndProgramTest, TheMinersDeathEndsOnTheGameOverScreen) {
  expectRunsLookAsGoldens({
      {"game_over", std::string(front_end::kLegacyStartKeys) +
                        quarry_route::console(200, "<action>player.loseHealth(1000);</action>"),
       700},
  });
}

TEST_F(FrontEndProgramTest, CreditsStartedInAGameRollOverIt) {
  expectRunsLookAsGoldens({
      {"credits", std::string(front_end::kLegacyStartKeys) + quarry_route::console(200, "<credits/>"), 500},
  });
}

}  // namespace
