// The windows of the front end in the game program, against goldens with the
// focus shown, each reached from the title screen by the keyboard and by a
// gamepad: the new-game list, the appearance window of a new game, the
// options menu with its gameplay and interface lists, and the controls screen
// of the options (CRAGMERE_UPDATE_GOLDEN=1 writes the goldens).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"

namespace {

// The scripts begin at frame 141: a script beginning with the confirm at frame 140 is taken for the start of a
// new game and moved onto the whole new-game sequence (front_end::migrate).
class FrontEndWindowsProgramTest : public testsupport::ProgramFolderTest {};

// `n` steps down from frame `t`, `every` frames apart, by the keyboard's Down or the left stick.
std::string down(int t, int n, bool pad, int every = 4) {
  std::string s;
  for (int i = 0; i < n; ++i, t += every)
    s += pad ? std::to_string(t) + " pad axis lefty 1\n" + std::to_string(t + 2) + " pad axis lefty 0\n"
             : std::to_string(t) + " key down Down\n" + std::to_string(t + 2) + " key up Down\n";
  return s;
}

std::string confirm(int t, bool pad) {
  return pad ? std::to_string(t) + " pad down a\n" + std::to_string(t + 3) + " pad up a\n"
             : std::to_string(t) + " key down Return\n" + std::to_string(t + 3) + " key up Return\n";
}

TEST_F(FrontEndWindowsProgramTest, TheNewGameListAndTheAppearanceWindowFollowTheKeyboardAndAGamepad) {
  expectRunsLookAsGoldens({
      // "newgame" chosen: the ten slots, the focus moved from the first onto the second.
      {"new_game_list", confirm(141, false) + down(161, 2, false), 176},
      // The first slot chosen: the appearance window, its first row focused, seven steps down onto "ok".
      {"appearance", confirm(141, false) + confirm(166, false) + down(176, 7, false), 210},
      {"appearance_pad", confirm(141, true) + confirm(166, true) + down(176, 7, true), 210},
  });
}

TEST_F(FrontEndWindowsProgramTest, TheControlsScreenOpensFromTheOptionsByTheKeyboardAndAGamepad) {
  // Cancel on the title screen opens the options; eight steps down reach "controls".
  expectRunsLookAsGoldens({
      {"controls_screen", "140 key down Escape\n143 key up Escape\n" + down(160, 8, false, 6) + confirm(220, false),
       260},
      {"controls_screen_pad", "140 key down Escape\n143 key up Escape\n" + down(160, 8, true, 6) + confirm(220, true),
       260},
  });
}

TEST_F(FrontEndWindowsProgramTest, TheOptionsAndTheirListsFitTheScreenByTheKeyboardAndAGamepad) {
  expectRunsLookAsGoldens({
      // Cancel opens the options; five steps down onto "language" and right: the menu is in German at once.
      {"options_language", "140 key down Escape\n143 key up Escape\n" + down(160, 5, false, 6) +
                               "195 key down Right\n197 key up Right\n",
       215},
      // The left stick down onto "options" and confirmed; six steps down onto "gameplay", confirmed.
      {"gameplay_options_pad", "141 pad axis lefty 1\n143 pad axis lefty 0\n" + confirm(150, true) +
                                   down(170, 6, true, 6) + confirm(215, true),
       250},
      // Seven steps down onto "ui", confirmed: the interface list.
      {"interface_options", "140 key down Escape\n143 key up Escape\n" + down(160, 7, false, 6) + confirm(210, false),
       250},
  });
}

}  // namespace
