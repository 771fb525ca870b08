// The game program with the warden, the villager who stands two steps east
// of the meadow guide, played as a player would on a new game: the walk east
// to her (she turns and steps up to the miner) and the action key on her.
// She greets the miner (she is the speaker, so her talk loop plays while the
// line types out, with her quest mark over her head), then offers her errand
// in the quest offer window with "Accept" focused; selecting it takes the
// quest and she says what to do. The quest log (the HUD's quest key, "Q" or
// the pad's d-pad up) lists the new quest under the first errand; one step
// down puts the focus on it and its details pane shows the warden as the
// giver and the copper it asks for. Each of the greeting, the offer and the
// log with its focus is compared with a golden, by keyboard and by gamepad
// (CRAGMERE_UPDATE_GOLDEN=1 writes them); each picture is the last frame of a
// run of its own on a fresh data home. Talking to her again opens her menu,
// whose first entry takes the miner along the path to the hamlet; reading the
// hamlet's signpost gains its achievement (its notice slides in over the
// signpost's menu, also a golden), and the signpost leads on to the quarry.
// Walking east in the hamlet instead shows its villagers at work (a golden).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/State.hpp"

namespace {

// New game, the walk east up to the warden and the action key on her.
constexpr const char* kToTheWardenByKeys =
    "140 key down Return\n143 key up Return\n200 key down Right\n219 key up Right\n"
    "260 key down Return\n262 key up Return\n";
// Return closes the typed-out greeting; the offer follows. Return again
// accepts it, and once her next line has typed out it closes that too.
constexpr const char* kOfferByKeys = "400 key down Return\n403 key up Return\n";
constexpr const char* kAcceptByKeys = "450 key down Return\n453 key up Return\n560 key down Return\n563 key up Return\n";
// The quest log and one step down onto the new quest.
constexpr const char* kLogByKeys = "600 key down Q\n603 key up Q\n640 key down S\n643 key up S\n";

// The same by gamepad: A starts, the stick walks, A selects, the d-pad's up
// opens the quest log and the stick moves its focus.
constexpr const char* kToTheWardenByPad =
    "140 pad down a\n143 pad up a\n200 pad axis leftx 1\n219 pad axis leftx 0\n"
    "260 pad down a\n262 pad up a\n";
constexpr const char* kOfferByPad = "400 pad down a\n403 pad up a\n";
constexpr const char* kAcceptByPad = "450 pad down a\n453 pad up a\n560 pad down a\n563 pad up a\n";
constexpr const char* kLogByPad = "600 pad down dpup\n603 pad up dpup\n640 pad axis lefty 1\n644 pad axis lefty 0\n";

// From the focused quest one step right onto the log's "Achievements"
// button, and selecting it: the achievements window opens above the log
// with the focus on its first badge.
constexpr const char* kAchievementsByKeys = "660 key down D\n663 key up D\n680 key down Return\n683 key up Return\n";
constexpr const char* kAchievementsByPad =
    "660 pad axis leftx 1\n664 pad axis leftx 0\n680 pad down a\n683 pad up a\n";

// The greeting typed out, the offer slid in, the log with its focus moved.
constexpr int kGreeting = 380;
constexpr int kOffer = 425;
constexpr int kLog = 670;
constexpr int kAchievements = 720;

// After the errand is taken: the warden again, her menu line closed, the
// first entry (the path to the hamlet); in the hamlet a step west to the
// signpost and the action key on it.
constexpr const char* kToTheHamlet =
    "620 key down Return\n622 key up Return\n740 key down Return\n743 key up Return\n"
    "800 key down S\n803 key up S\n830 key down Return\n833 key up Return\n"
    "900 key down Left\n906 key up Left\n940 key down Return\n943 key up Return\n";
// In the hamlet, the walk east instead, past the depot to the furnace, where
// the mender, the lookout and the wandering villager go about their work.
constexpr const char* kIntoTheHamlet =
    "620 key down Return\n622 key up Return\n740 key down Return\n743 key up Return\n"
    "800 key down S\n803 key up S\n830 key down Return\n833 key up Return\n"
    "900 key down Right\n960 key up Right\n";
// The signpost's second entry: on to the quarry.
constexpr const char* kSignpostToTheQuarry =
    "1000 key down S\n1003 key up S\n1015 key down S\n1018 key up S\n1030 key down Return\n1033 key up Return\n";

class NpcProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(NpcProgramTest, TheWardensGreetingOfferAndQuestLogFollowTheKeyboardAndTheGamepad) {
  const std::string keys = std::string(kToTheWardenByKeys) + kOfferByKeys + kAcceptByKeys + kLogByKeys;
  const std::string pad = std::string(kToTheWardenByPad) + kOfferByPad + kAcceptByPad + kLogByPad;
  expectRunsLookAsGoldens({
      {"warden_greeting", keys, kGreeting},
      {"warden_offer", keys, kOffer},
      {"warden_quest_log", keys, kLog},
      {"warden_greeting_pad", pad, kGreeting},
      {"warden_offer_pad", pad, kOffer},
      {"warden_quest_log_pad", pad, kLog},
  });
}

TEST_F(NpcProgramTest, TheQuestLogsAchievementsButtonTakesTheFocusAndOpensTheAchievements) {
  const std::string keys =
      std::string(kToTheWardenByKeys) + kOfferByKeys + kAcceptByKeys + kLogByKeys + kAchievementsByKeys;
  const std::string pad =
      std::string(kToTheWardenByPad) + kOfferByPad + kAcceptByPad + kLogByPad + kAchievementsByPad;
  expectRunsLookAsGoldens({
      {"warden_achievements", keys, kAchievements},
      {"warden_achievements_pad", pad, kAchievements},
  });
}

TEST_F(NpcProgramTest, TheAcceptedErrandIsSavedAsAnOpenQuestAndARejectedOneIsNot) {
  // Accepted: the save holds the errand, not yet completed.
  ASSERT_EQ(runWithInput(std::string(kToTheWardenByKeys) + kOfferByKeys + kAcceptByKeys, 600), 0);
  expectCleanLog();
  const testsupport::SavedGame accepted = readLastSave();
  ASSERT_TRUE(accepted.player);
  ASSERT_TRUE(accepted.player->state);
  EXPECT_TRUE(accepted.player->state->hasQuest(rt::String("warden_copper")));
  EXPECT_FALSE(accepted.player->state->questComplete(rt::String("warden_copper")));

  // Rejected (the stick moves the focus onto "Reject", A selects it): no errand.
  ASSERT_EQ(runWithInput(std::string(kToTheWardenByPad) + kOfferByPad +
                             "440 pad axis leftx 1\n444 pad axis leftx 0\n460 pad down a\n463 pad up a\n",
                         600),
            0);
  expectCleanLog();
  const testsupport::SavedGame rejected = readLastSave();
  ASSERT_TRUE(rejected.player);
  ASSERT_TRUE(rejected.player->state);
  EXPECT_FALSE(rejected.player->state->hasQuest(rt::String("warden_copper")));
}

TEST_F(NpcProgramTest, TheWardensPathLeadsToTheHamletWhoseSignpostGainsItsAchievementAndLeadsOn) {
  const std::string toTheHamlet = std::string(kToTheWardenByKeys) + kOfferByKeys + kAcceptByKeys + kToTheHamlet;
  expectRunsLookAsGoldens({
      {"hamlet_sign", toTheHamlet, 1000},
      {"hamlet_villagers", std::string(kToTheWardenByKeys) + kOfferByKeys + kAcceptByKeys + kIntoTheHamlet, 1000},
  });
  ASSERT_EQ(runWithInput(toTheHamlet + kSignpostToTheQuarry, 1100), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  ASSERT_TRUE(game.player->state);
  EXPECT_EQ(game.player->location.std(), "quarry");
  EXPECT_TRUE(game.player->state->getAchievement(rt::String("hamlet_friend")));
  EXPECT_FALSE(game.player->state->getAchievement(rt::String("first_errand"))) << "the errand is not done yet";
}

}  // namespace
