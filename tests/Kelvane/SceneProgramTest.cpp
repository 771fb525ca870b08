// The game program's cutscene, played as a player would on a new game: the
// warden's path to the hamlet, where the signpost's menu offers the keeper's
// tale. The tale dissolves in over the hamlet, its title over the dusk and
// the two portraits; the keeper speaks first (the picture of that moment is
// compared with a golden, CRAGMERE_UPDATE_GOLDEN=1 writes it), the lines are
// read on with the select key, and when the tale ends the hamlet comes back
// and the game goes on there (the save holds the player in the hamlet).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/world/Area.hpp"

namespace {

// New game, the warden's errand taken, her path to the hamlet and the
// signpost there (as the fleet yard's test walks it).
constexpr const char* kToTheSign =
    "140 key down Return\n143 key up Return\n200 key down Right\n219 key up Right\n"
    "260 key down Return\n262 key up Return\n400 key down Return\n403 key up Return\n"
    "450 key down Return\n453 key up Return\n560 key down Return\n563 key up Return\n"
    "620 key down Return\n622 key up Return\n740 key down Return\n743 key up Return\n"
    "800 key down S\n803 key up S\n830 key down Return\n833 key up Return\n"
    "900 key down Left\n906 key up Left\n940 key down Return\n943 key up Return\n";
// The menu's third entry, the keeper's tale.
constexpr const char* kHearTheTale =
    "1000 key down S\n1003 key up S\n1015 key down S\n1018 key up S\n1030 key down S\n1033 key up S\n"
    "1045 key down Return\n1048 key up Return\n";
// Each line, once typed out, read on.
constexpr const char* kReadOn =
    "1400 key down Return\n1403 key up Return\n1520 key down Return\n1523 key up Return\n"
    "1720 key down Return\n1723 key up Return\n";

// The keeper's first line typed out over the tale.
constexpr int kKeeperSpeaks = 1380;
// The tale over and the hamlet back.
constexpr int kBack = 1900;

class SceneProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(SceneProgramTest, TheKeepersTalePlaysOverTheHamlet) {
  expectRunsLookAsGoldens({{"keeper_tale", std::string(kToTheSign) + kHearTheTale, kKeeperSpeaks}});
}

TEST_F(SceneProgramTest, TheTaleEndsAndTheHamletComesBack) {
  const std::filesystem::path shot = dir_ / "after.png";
  ASSERT_EQ(runWithInput(std::string(kToTheSign) + kHearTheTale + kReadOn, kBack, shot), 0);
  expectCleanLog();
  rt::Ref<platform::display::BitmapData> picture = platform::display::BitmapData::fromFile(rt::String(shot.string()));
  testsupport::compareWithGolden(picture, "tests/Kelvane/golden/keeper_tale_after.png", 8, 200);
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.area);
  EXPECT_EQ(game.area->id.std(), "hamlet");
}

}  // namespace
