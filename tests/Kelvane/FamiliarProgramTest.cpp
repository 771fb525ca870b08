// The game program's familiar post, played as a player would on a new game:
// the warden's errand taken, her path to the hamlet and the walk east there
// to the familiar post by the beetles' grass. The action key on the post
// opens its menu (the focus on its first entry, a golden); selecting the
// pup opens the "familiar" slot and puts the pup's charm into it, and the
// pup fades in beside the miner and follows as the miner walks on (a
// golden). Goldens by keyboard (CRAGMERE_UPDATE_GOLDEN=1 writes them); each
// picture is the last frame of a run of its own on a fresh data home.
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"

namespace {

// New game, the walk east up to the warden and the action key on her; her
// greeting closed, her errand accepted and her next line closed; talking to
// her again, her menu's first entry takes the miner to the hamlet.
constexpr const char* kToTheHamlet =
    "140 key down Return\n143 key up Return\n200 key down Right\n219 key up Right\n"
    "260 key down Return\n262 key up Return\n400 key down Return\n403 key up Return\n"
    "450 key down Return\n453 key up Return\n560 key down Return\n563 key up Return\n"
    "620 key down Return\n622 key up Return\n740 key down Return\n743 key up Return\n"
    "800 key down S\n803 key up S\n830 key down Return\n833 key up Return\n";
// In the hamlet, the walk east to the familiar post.
constexpr const char* kToThePost = "900 key down Right\n1036 key up Right\n";
// The action key on the post opens its menu.
constexpr const char* kOpenThePost = "1060 key down Return\n1063 key up Return\n";
// Its first entry, the pup; then a few steps east, the pup following.
constexpr const char* kCallThePup = "1100 key down S\n1103 key up S\n1120 key down Return\n1123 key up Return\n1200 key down Right\n1215 key up Right\n";

class FamiliarProgramTest : public testsupport::ProgramFolderTest {};

// The post's menu with the focus on its first entry, then the pup called
// out, fading in beside the miner and following a few steps east.
TEST_F(FamiliarProgramTest, ThePostCallsThePupWhichFollowsTheMiner) {
  const std::string toThePost = std::string(kToTheHamlet) + kToThePost + kOpenThePost;
  expectRunsLookAsGoldens({
      {"familiar_post_menu", toThePost + "1100 key down S\n1103 key up S\n", 1110},
      {"familiar_pup", toThePost + kCallThePup, 1260},
  });
}

}  // namespace
