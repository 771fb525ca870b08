// The game program with a speaking object: a new game (keyboard), a walk west
// to the whispering stone of the meadow and the action key on it. Its
// dialogue types out with item icons; the gamepad's select closes it and
// the stone's question follows as a choice list whose focus the gamepad
// moves down to "Listen on"; choosing it sets the player's flag, which the
// save holds. The typed-out dialogue and the choice list with its focus are
// compared with goldens (CRAGMERE_UPDATE_GOLDEN=1 writes them). Each picture
// is the last frame of a run of its own on a fresh data home, so every run
// starts the same new game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kelvane/ProgramFolderTest.hpp"
#include "platform/display/BitmapData.hpp"
#include "support/GoldenPicture.hpp"

namespace {

namespace fs = std::filesystem;

// New game, the walk west to the stone and the action key on it.
constexpr const char* kToTheStone =
    "140 key down Return\n143 key up Return\n"
    "200 key down Left\n230 key up Left\n"
    "260 key down Return\n262 key up Return\n";
// The gamepad's select closes the typed-out dialogue; the stick moves the
// choice list's focus one row down.
constexpr const char* kToTheChoice =
    "420 pad down a\n423 pad up a\n"
    "470 pad axis lefty 1\n474 pad axis lefty 0\n";
// The gamepad's select chooses the focused row.
constexpr const char* kChoose = "510 pad down a\n513 pad up a\n";

class DialogueChoiceProgramTest : public testsupport::ProgramFolderTest {
 protected:
  static void compare(const fs::path& shot, const char* golden) {
    rt::Ref<platform::display::BitmapData> picture =
        platform::display::BitmapData::fromFile(rt::String(shot.string()));
    testsupport::compareWithGolden(picture, golden, 8, 200);
  }
};

TEST_F(DialogueChoiceProgramTest, TheStonesDialogueTypesOutAndItsChoiceFollowsTheGamepad) {
  ASSERT_EQ(runWithInput(kToTheStone, 400, dir_ / "dialogue.png"), 0);
  compare(dir_ / "dialogue.png", "tests/Kelvane/golden/dialogue.png");

  ASSERT_EQ(runWithInput(std::string(kToTheStone) + kToTheChoice, 500, dir_ / "choice.png"), 0);
  compare(dir_ / "choice.png", "tests/Kelvane/golden/choice.png");

  ASSERT_EQ(runWithInput(std::string(kToTheStone) + kToTheChoice + kChoose, 600), 0);
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  EXPECT_EQ(game.player->location.std(), "meadow");
  EXPECT_TRUE(game.player->getFlag(rt::String("stone_listened")));
  EXPECT_EQ(log().find("Script Error"), std::string::npos);
}

}  // namespace
