// The game program with the meadow guide east of the start: a new game
// (keyboard), a short walk east onto the guide and the action key on it.
// Its greeting (spoken by the miner) types out; the gamepad's select closes
// it and the guide's menu follows under its own line, the focus on its first
// row. The keyboard moves the focus down a row and back; the gamepad's
// select picks "Work the furnace", which opens the homestead furnace's
// smelter window (its recipes, queue and fuel gauge). Another run picks the
// count entry with the gamepad (the furnace's fuel gauge stands beside the
// count prompt), raises the number with the keyboard and confirms it with
// Enter; the save holds the number and one finished talk. The greeting, the
// menu with its focus, the smelter window and the count prompt with the
// gauge are compared with goldens (CRAGMERE_UPDATE_GOLDEN=1 writes them).
// Each picture is the last frame of a run of its own on a fresh data home,
// so every run starts the same new game.
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"

namespace {

// New game, the walk east onto the guide and the action key on it.
constexpr const char* kToTheGuide =
    "140 key down Return\n143 key up Return\n"
    "200 key down Right\n213 key up Right\n"
    "260 key down Return\n262 key up Return\n";
// The gamepad's select closes the typed-out greeting; the menu follows.
constexpr const char* kToTheMenu = "420 pad down a\n423 pad up a\n";
// The keyboard moves the focus down a row and back up.
constexpr const char* kFocus =
    "470 key down S\n473 key up S\n"
    "490 key down W\n493 key up W\n";
// The gamepad's select picks the focused first row: the furnace.
constexpr const char* kSmelt = "520 pad down a\n523 pad up a\n";
// The gamepad's stick moves the focus onto the count entry and its select
// picks it; in the count prompt the keyboard's up raises the number from
// the script's 3 to 4, and Return confirms it.
constexpr const char* kToTheCount =
    "470 pad axis lefty 1\n474 pad axis lefty 0\n"
    "500 pad down a\n503 pad up a\n";
constexpr const char* kCount =
    "560 key down Up\n563 key up Up\n"
    "580 key down Return\n583 key up Return\n";

class MeadowGuideProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(MeadowGuideProgramTest, TheGuidesGreetingMenuAndSmelterWindowFollowTheKeyboardAndTheGamepad) {
  expectRunsLookAsGoldens({
      {"guide_dialogue", kToTheGuide, 400},
      {"guide_menu", std::string(kToTheGuide) + kToTheMenu + "470 key down S\n473 key up S\n", 500},
      {"guide_smelter", std::string(kToTheGuide) + kToTheMenu + kFocus + kSmelt, 600},
      {"guide_count", std::string(kToTheGuide) + kToTheMenu + kToTheCount, 560},
  });
}

TEST_F(MeadowGuideProgramTest, TheCountEntryKeepsTheRaisedNumberAndTheTalkGoesOnOnce) {
  ASSERT_EQ(runWithInput(std::string(kToTheGuide) + kToTheMenu + kToTheCount + kCount, 700), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  EXPECT_EQ(game.player->location.std(), "meadow");
  EXPECT_EQ(game.player->getVar(rt::String("guide_count")), 4);
  EXPECT_EQ(game.player->getVar(rt::String("guide_talks")), 1);
  EXPECT_EQ(game.player->getVar(rt::String("guide_smelted")), 0);
}

}  // namespace
