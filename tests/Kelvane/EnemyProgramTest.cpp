// The game program with the first enemy a new miner meets: the field beetle
// on the open ground east of the fields. The miner puts on the hunting bow
// from the equipment window, walks east and shoots (the attack key "C", the
// pad's X button): the first arrow that lands shows the beetle's health bar,
// its hit flash and the damage, the fourth kills it and its shell lies on the
// ground. Walking on without a weapon up to the beetle shows its name in the
// hover hint (with the select key or button) and its bite on the miner's
// health bar. The walk that far costs all the miner's stamina, so the
// health bar is already lower when the beetle comes near. Each picture is
// the last frame of a run of its own on a fresh data home
// (CRAGMERE_UPDATE_GOLDEN=1 writes the goldens).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"

namespace {

// New game; the equipment window, down to the weapon slot, its item choice,
// down onto the bow, select it, and the window closed.
constexpr const char* kBowByKeys =
    "140 key down Return\n143 key up Return\n"
    "200 key down E\n203 key up E\n230 key down S\n233 key up S\n260 key down Return\n263 key up Return\n"
    "290 key down S\n293 key up S\n320 key down Return\n323 key up Return\n350 key down Escape\n353 key up Escape\n";
// East until the beetle is within the bow's range but has not yet seen the
// miner, then the attack key held: an arrow at each draw of the bow.
constexpr const char* kShootByKeys =
    "380 key down Right\n628 key up Right\n645 key down C\n830 key up C\n";

// The same by gamepad: the d-pad opens the equipment, the stick moves, A
// selects, B closes; the stick walks and X shoots.
constexpr const char* kBowByPad =
    "140 pad down a\n143 pad up a\n"
    "200 pad down dpright\n203 pad up dpright\n230 pad axis lefty 1\n234 pad axis lefty 0\n"
    "260 pad down a\n263 pad up a\n290 pad axis lefty 1\n294 pad axis lefty 0\n320 pad down a\n323 pad up a\n"
    "350 pad down b\n353 pad up b\n";
constexpr const char* kShootByPad = "380 pad axis leftx 1\n628 pad axis leftx 0\n645 pad down x\n830 pad up x\n";

// New game and the walk east without a weapon, up to the beetle.
constexpr const char* kWalkByKeys = "140 key down Return\n143 key up Return\n200 key down Right\n480 key up Right\n";
constexpr const char* kWalkByPad = "140 pad down a\n143 pad up a\n200 pad axis leftx 1\n480 pad axis leftx 0\n";

// The frame of the first arrow's hit, the frame the beetle lies defeated,
// a while after the miner has stopped beside the beetle (its walk's cost
// paid; worn out, it has eaten a pumpkin to survive) and when the beetle,
// turned round to it, has bitten it.
constexpr int kFirstHit = 665;
constexpr int kDefeated = 840;
constexpr int kArrived = 650;
constexpr int kBitten = 700;

class EnemyProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(EnemyProgramTest, ArrowsByKeyboardAndGamepadHitTheFieldBeetleUntilItDropsItsShell) {
  expectRunsLookAsGoldens({
      {"beetle_hit", std::string(kBowByKeys) + kShootByKeys, kFirstHit},
      {"beetle_loot", std::string(kBowByKeys) + kShootByKeys, kDefeated},
      {"beetle_hit_pad", std::string(kBowByPad) + kShootByPad, kFirstHit},
      {"beetle_loot_pad", std::string(kBowByPad) + kShootByPad, kDefeated},
  });
}

TEST_F(EnemyProgramTest, TheFieldBeetleNamedInTheHoverHintBitesTheMinerNextToIt) {
  expectRunsLookAsGoldens({
      {"beetle_bite", kWalkByKeys, kBitten},
      {"beetle_bite_pad", kWalkByPad, kBitten},
  });
  // The bite takes the beetle's damage (3) off the miner's health; the few
  // steps still walked cost less than one point.
  ASSERT_EQ(runWithInput(kWalkByKeys, kArrived), 0);
  const testsupport::SavedGame arrived = readLastSave();
  ASSERT_TRUE(arrived.player);
  const int before = arrived.player->health;
  ASSERT_EQ(runWithInput(kWalkByKeys, kBitten), 0);
  const testsupport::SavedGame bitten = readLastSave();
  ASSERT_TRUE(bitten.player);
  EXPECT_LE(bitten.player->health, before - 3);
  EXPECT_GT(bitten.player->health, 0);
}

}  // namespace
