// One cancel press in a game opens one in-game menu, and the next press
// closes it: after two presses the game runs again and the miner walks.
// By keyboard (Escape, and X) and by gamepad (B, with the left stick to walk).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"

namespace {

class PauseMenuProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(PauseMenuProgramTest, ASecondCancelClosesTheMenuAndTheGameRunsOn) {
  struct Case {
    const char* name;
    std::string input;
  };
  const std::string walkKeys = "300 key down D\n340 key up D\n";
  const std::string walkPad = "300 pad axis leftx 1\n340 pad axis leftx 0\n";
  for (const Case& c :
       {Case{"escape", std::string(front_end::kLegacyStartKeys) + "250 key down Escape\n253 key up Escape\n"
                                                                   "280 key down Escape\n283 key up Escape\n" + walkKeys},
        Case{"x", std::string(front_end::kLegacyStartKeys) + "250 key down X\n253 key up X\n"
                                                              "280 key down X\n283 key up X\n" + walkKeys},
        Case{"pad b", std::string(front_end::kLegacyStartPad) + "250 pad down b\n253 pad up b\n"
                                                                 "280 pad down b\n283 pad up b\n" + walkPad}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runWithInput(c.input, 400), 0);
    testsupport::SavedGame game = readLastSave();
    ASSERT_TRUE(game.player);
    // The new game starts the miner at x 0; paused, it would still stand there.
    EXPECT_GT(game.player->xPos, 16) << "the menu closed and the miner walked right";
    expectCleanLog();
  }
}

}  // namespace
