// The front end in the game program, against goldens with the focus shown:
// the title screen with its focus moved by the keyboard and by a gamepad, in
// English and in German (the shipped language with the longest menu labels:
// each stays on its button), the first frame after a new game's fade (the
// view already on the miner), the game-over screen after the miner's death,
// and the credits roll chosen on the title screen (CRAGMERE_UPDATE_GOLDEN=1
// writes the goldens).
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

// Cancel opens the options, five steps down reach "language", right turns it
// to German; closed again, the title screen shows in German. The keyboard
// then moves the focus onto "credits", the gamepad (which opened the options
// from "options" and closes them with b) onto "multiplayer".
TEST_F(FrontEndProgramTest, TheTitleScreenInGermanKeepsEveryLabelOnItsButton) {
  auto steps = [](int t, int n, const char* axis, int dir, bool pad) {
    std::string s;
    for (int i = 0; i < n; ++i, t += 6) {
      if (pad) {
        s += std::to_string(t) + " pad axis " + axis + " " + std::to_string(dir) + "\n" + std::to_string(t + 2) +
             " pad axis " + axis + " 0\n";
      } else {
        const char* key = axis[4] == 'y' ? (dir > 0 ? "Down" : "Up") : (dir > 0 ? "Right" : "Left");
        s += std::to_string(t) + " key down " + key + "\n" + std::to_string(t + 2) + " key up " + key + "\n";
      }
    }
    return s;
  };
  expectRunsLookAsGoldens({
      {"title_screen_de",
       "140 key down Escape\n143 key up Escape\n" + steps(160, 5, "lefty", 1, false) + steps(195, 1, "leftx", 1, false) +
           "215 key down Escape\n218 key up Escape\n" + steps(240, 1, "lefty", 1, false) +
           steps(250, 1, "leftx", 1, false),
       275},
      {"title_screen_de_pad",
       steps(141, 1, "lefty", 1, true) + "150 pad down a\n153 pad up a\n" + steps(170, 5, "lefty", 1, true) +
           steps(205, 1, "leftx", 1, true) + "225 pad down b\n228 pad up b\n" + steps(250, 1, "lefty", -1, true) +
           steps(260, 2, "leftx", 1, true),
       290},
  });
}

// The first frame after the fade of a new game started by the keyboard and by
// a gamepad: the view already stands on the miner.
TEST_F(FrontEndProgramTest, TheFirstFrameAfterANewGamesFadeShowsTheMinerInTheMiddle) {
  expectRunsLookAsGoldens({
      {"new_game_start", front_end::kLegacyStartKeys, 201},
      {"new_game_start_pad", front_end::kLegacyStartPad, 201},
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
