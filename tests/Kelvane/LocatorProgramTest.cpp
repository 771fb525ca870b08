// The game program's compass, played as a player would on a new game: the
// warden's errand is taken (the walk east to her, her greeting, the offer
// accepted), the miner walks west until she is well off screen, opens the
// quest log ("Q" or the pad's d-pad up), steps down onto her errand and
// selects it, and closes the log: the compass shows in the HUD's top right
// corner, its needle pointing east at her, her icon beside it. Walking back
// east, the compass fades out once she comes into view. The compass and the
// view without it are compared with goldens, by keyboard and by gamepad
// (CRAGMERE_UPDATE_GOLDEN=1 writes them); each picture is the last frame of a
// run of its own on a fresh data home.
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"

namespace {

// New game, the walk east up to the warden, the action key on her, her
// greeting closed, her offer accepted and her next line closed.
constexpr const char* kErrandByKeys =
    "140 key down Return\n143 key up Return\n200 key down Right\n219 key up Right\n"
    "260 key down Return\n262 key up Return\n400 key down Return\n403 key up Return\n"
    "450 key down Return\n453 key up Return\n560 key down Return\n563 key up Return\n";
// West until she is off screen; the quest log, one step down onto her
// errand, select it, and the log closed again.
constexpr const char* kLocateByKeys =
    "600 key down Left\n660 key up Left\n700 key down Q\n703 key up Q\n740 key down S\n743 key up S\n"
    "770 key down Return\n773 key up Return\n800 key down Q\n803 key up Q\n";
// Back east until she is in view.
constexpr const char* kBackByKeys = "850 key down Right\n890 key up Right\n";

// The same by gamepad: A starts and selects, the stick walks and moves the
// log's focus, the d-pad's up opens and closes the quest log.
constexpr const char* kErrandByPad =
    "140 pad down a\n143 pad up a\n200 pad axis leftx 1\n219 pad axis leftx 0\n"
    "260 pad down a\n262 pad up a\n400 pad down a\n403 pad up a\n"
    "450 pad down a\n453 pad up a\n560 pad down a\n563 pad up a\n";
constexpr const char* kLocateByPad =
    "600 pad axis leftx -1\n660 pad axis leftx 0\n700 pad down dpup\n703 pad up dpup\n"
    "740 pad axis lefty 1\n744 pad axis lefty 0\n770 pad down a\n773 pad up a\n800 pad down dpup\n803 pad up dpup\n";
constexpr const char* kBackByPad = "850 pad axis leftx 1\n890 pad axis leftx 0\n";

// The log closed and the compass faded in; then back in view of her, the
// compass faded out.
constexpr int kCompass = 840;
constexpr int kInView = 940;

class LocatorProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(LocatorProgramTest, TheQuestLogsCompassPointsAtTheQuestGiverUntilSheIsInViewByKeyboardAndByGamepad) {
  const std::string keys = std::string(kErrandByKeys) + kLocateByKeys;
  const std::string pad = std::string(kErrandByPad) + kLocateByPad;
  expectRunsLookAsGoldens({
      {"locator_compass", keys, kCompass},
      {"locator_compass_pad", pad, kCompass},
      {"locator_in_view", keys + kBackByKeys, kInView},
      {"locator_in_view_pad", pad + kBackByPad, kInView},
  });
}

}  // namespace
