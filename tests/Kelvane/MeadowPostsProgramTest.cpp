// The game program with the posts east of the start, played as a player
// would on a new game: the walk east onto a post and the action key (or the
// gamepad's select) on it. The notice board first asks whether to read on:
// "Yes" leads to its count prompt, where up raises the number, and the
// count's confirmation to its text-input prompt, where the typed letters
// replace the offered name. The wayfinder stone's menu opens a panel: the
// skills by keyboard, the statistics by gamepad, each with its focus shown.
// Each picture is the last frame of a run of its own on a fresh data home
// (CRAGMERE_UPDATE_GOLDEN=1 writes the goldens).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"

namespace {

// New game and the walk east onto the notice board, then the action key.
constexpr const char* kToTheBoardByKeys =
    "140 key down Return\n143 key up Return\n200 key down Right\n236 key up Right\n"
    "260 key down Return\n262 key up Return\n";
// "Yes" (left of the focused "No") and select: the count prompt; up raises the number from 1 to 2.
constexpr const char* kCountByKeys =
    "300 key down Left\n303 key up Left\n320 key down Return\n323 key up Return\n"
    "340 key down Up\n343 key up Up\n";
// Return confirms the count; the text prompt offers its name selected, the typed text replaces it.
constexpr const char* kNameByKeys = "360 key down Return\n363 key up Return\n400 text Kit\n";

// The same by gamepad: the stick's walk, select, the stick left onto "Yes" and up in the count.
constexpr const char* kToTheBoardByPad =
    "140 pad down a\n143 pad up a\n200 pad axis leftx 1\n236 pad axis leftx 0\n"
    "260 pad down a\n262 pad up a\n";
constexpr const char* kCountByPad =
    "300 pad axis leftx -1\n304 pad axis leftx 0\n320 pad down a\n323 pad up a\n"
    "340 pad axis lefty -1\n344 pad axis lefty 0\n";
// Select confirms the count; the name is typed and the stick moves the focus onto "OK".
constexpr const char* kNameByPad =
    "360 pad down a\n363 pad up a\n400 text Kit\n420 pad axis leftx -1\n424 pad axis leftx 0\n";

// The walk a little further east onto the wayfinder stone, and its menu.
constexpr const char* kMeadowPostsProgramToTheStoneByKeys =
    "140 key down Return\n143 key up Return\n200 key down Right\n246 key up Right\n"
    "270 key down Return\n272 key up Return\n";
constexpr const char* kMeadowPostsProgramToTheStoneByPad =
    "140 pad down a\n143 pad up a\n200 pad axis leftx 1\n246 pad axis leftx 0\n"
    "270 pad down a\n272 pad up a\n";
// The first step down shows the focus on the first row: three steps reach "Skills", then select.
constexpr const char* kSkillsByKeys =
    "320 key down S\n323 key up S\n335 key down S\n338 key up S\n350 key down S\n353 key up S\n"
    "370 key down Return\n373 key up Return\n";
// Four steps of the stick reach "Statistics", then select.
constexpr const char* kStatsByPad =
    "320 pad axis lefty 1\n324 pad axis lefty 0\n335 pad axis lefty 1\n339 pad axis lefty 0\n"
    "350 pad axis lefty 1\n354 pad axis lefty 0\n365 pad axis lefty 1\n369 pad axis lefty 0\n"
    "385 pad down a\n388 pad up a\n";

class MeadowPostsProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(MeadowPostsProgramTest, TheNoticeBoardsCountAndNamePromptsFollowTheKeyboardAndTheGamepad) {
  expectRunsLookAsGoldens({
      {"board_count", std::string(kToTheBoardByKeys) + kCountByKeys, 380},
      {"board_name", std::string(kToTheBoardByKeys) + kCountByKeys + kNameByKeys, 440},
      {"board_count_pad", std::string(kToTheBoardByPad) + kCountByPad, 380},
      {"board_name_pad", std::string(kToTheBoardByPad) + kCountByPad + kNameByPad, 450},
  });
}

TEST_F(MeadowPostsProgramTest, TheWayfinderStonesMenuOpensAPanelByKeyboardAndByGamepad) {
  expectRunsLookAsGoldens({
      {"wayfinder_skills", std::string(kMeadowPostsProgramToTheStoneByKeys) + kSkillsByKeys, 440},
      {"wayfinder_stats_pad", std::string(kMeadowPostsProgramToTheStoneByPad) + kStatsByPad, 460},
  });
}

}  // namespace
