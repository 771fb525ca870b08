// The developer console in a game, by keyboard: Ctrl+Shift+D opens it; after
// a typed line the same keys, or Escape, close it again; the line "save"
// closes it by itself, saves and shows "Game saved". Whether the console is
// closed is told by the miner walking afterwards (the open console keeps the
// keys and pauses the game); the notice is compared with a golden.
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"

namespace {

std::string at(int t, const std::string& event) { return std::to_string(t) + " " + event + "\n"; }

// Ctrl+Shift+D pressed and let go from frame t.
std::string toggle(int t) {
  return at(t, "key down Left Ctrl") + at(t, "key down Left Shift") + at(t + 1, "key down D") +
         at(t + 3, "key up D") + at(t + 4, "key up Left Shift") + at(t + 4, "key up Left Ctrl");
}

// The console opened at 250 (it has slid down by 270), the line typed at 275
// and entered at 280.
std::string typedLine(const std::string& line) {
  return std::string(front_end::kLegacyStartKeys) + toggle(250) + at(275, "text " + line) +
         at(280, "key down Return") + at(283, "key up Return");
}

const std::string kWalk = "330 key down D\n370 key up D\n";

class ConsoleProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(ConsoleProgramTest, AfterATypedLineTheConsoleClosesAndTheGameRunsOn) {
  struct Case {
    const char* name;
    std::string input;
  };
  for (const Case& c : {Case{"toggled", typedLine("1+1") + toggle(300) + kWalk},
                        Case{"escape", typedLine("1+1") + at(300, "key down Escape") + at(303, "key up Escape") +
                                           kWalk},
                        Case{"save closes it by itself", typedLine("save") + kWalk}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runWithInput(c.input, 420), 0);
    testsupport::SavedGame game = readLastSave();
    ASSERT_TRUE(game.player);
    // The new game starts the miner at x 0.
    EXPECT_GT(game.player->xPos, 16) << "the console closed and the miner walked right";
    expectCleanLog();
  }
}

TEST_F(ConsoleProgramTest, TheLineSaveShowsThatTheGameWasSaved) {
  // The console slides up over 10 frames, then the game saves and the
  // notice fades in: fully shown 30 frames later.
  expectRunsLookAsGoldens({{"console_saved", typedLine("save"), 330}});
}

}  // namespace
