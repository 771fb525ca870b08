// The game program's equipment and crafting windows, played as a player
// would on a new game. The equipment key ("E", the pad's d-pad right) opens
// the player's equipment from the HUD with the focus on the first slot row;
// a row down is the empty weapon slot, selecting it opens the item choice,
// a row down there is the hunting bow and selecting it puts the bow on, once
// by keyboard and once by a synthesised SDL gamepad. The camp bench from the
// starting inventory opens its crafting window through its "Craft" entry, and
// through its hotkey, with the focus on its first recipe, the plank;
// the keyboard moves the focus down a row, the gamepad's stick back up onto
// the plank; the gamepad's select asks how many, two presses of "up" make
// it three, and "Return" crafts them. Opened by keyboard or by gamepad, the
// window crafts its first recipe at once: select asks how many and select
// again makes one. The saves hold the worn bow and the planks paid for with
// soil. Each picture is the last
// frame of a run of its own on a fresh data home (CRAGMERE_UPDATE_GOLDEN=1
// writes the goldens).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "platform/display/BitmapData.hpp"
#include "support/GoldenPicture.hpp"

namespace {

namespace fs = std::filesystem;

// New game.
constexpr const char* kNewGame = "140 key down Return\n143 key up Return\n";
// The equipment's key opens it with the focus on the pickaxe row.
constexpr const char* kEquipmentKey = "200 key down E\n203 key up E\n";
// Keyboard: down to the weapon slot, select it (its item choice starts on
// "none"), down onto the bow and select it.
constexpr const char* kEquipByKeys =
    "230 key down S\n233 key up S\n"
    "260 key down Return\n263 key up Return\n"
    "290 key down S\n293 key up S\n"
    "320 key down Return\n323 key up Return\n";
// The same by gamepad: the d-pad opens the window, the stick moves, A selects.
constexpr const char* kEquipByPad =
    "200 pad down dpright\n203 pad up dpright\n"
    "230 pad axis lefty 1\n234 pad axis lefty 0\n"
    "260 pad down a\n263 pad up a\n"
    "290 pad axis lefty 1\n294 pad axis lefty 0\n"
    "320 pad down a\n323 pad up a\n";
// The inventory, "right" onto its first row (the camp bench), select it and
// take its first entry, "Craft".
constexpr const char* kOpenBench =
    "200 key down V\n203 key up V\n"
    "230 key down D\n233 key up D\n"
    "260 key down Return\n263 key up Return\n"
    "320 key down Return\n323 key up Return\n";
// The new game's hotkey 4 holds the camp bench.
constexpr const char* kBenchHotkey = "260 key down 4\n263 key up 4\n";
// In the crafting window, which opens with the focus on the plank: a row
// down by keyboard, the stick back up onto the plank.
constexpr const char* kCraftingFocus =
    "380 key down S\n383 key up S\n"
    "410 pad axis lefty -1\n414 pad axis lefty 0\n";
// The same bench by gamepad: the d-pad opens the inventory, the stick moves
// onto its first row, A selects it and takes "Craft".
constexpr const char* kOpenBenchByPad =
    "200 pad down dpdown\n203 pad up dpdown\n"
    "230 pad axis leftx 1\n234 pad axis leftx 0\n"
    "260 pad down a\n263 pad up a\n"
    "320 pad down a\n323 pad up a\n";
// Select on the window as it opened asks how many of the plank; select on
// the prompt's "OK" makes one.
constexpr const char* kCraftFirstByKeys = "350 key down Return\n353 key up Return\n380 key down Return\n383 key up Return\n";
constexpr const char* kCraftFirstByPad = "350 pad down a\n353 pad up a\n380 pad down a\n383 pad up a\n";
// A selects the plank and asks how many; "up" twice makes it three.
constexpr const char* kCountPrompt =
    "440 pad down a\n443 pad up a\n"
    "470 key down W\n473 key up W\n"
    "500 key down W\n503 key up W\n";
constexpr const char* kConfirm = "530 key down Return\n533 key up Return\n";

class EquipmentCraftingProgramTest : public testsupport::ProgramFolderTest {
 protected:
  int count(const testsupport::SavedGame& game, const char* id) {
    rt::Ref<mining::item::ItemInfo> def = mining::item::ItemInfo::get(rt::String(id));
    return def ? game.player->inventory->getItemCount(def) : -1;
  }

  std::string worn(const testsupport::SavedGame& game, const char* slot) {
    rt::Ref<mining::item::Item> item = game.player->equipment->getItem(rt::String(slot));
    return item && item->info ? item->info->id.std() : std::string("none");
  }
};

TEST_F(EquipmentCraftingProgramTest, TheEquipmentAndCraftingWindowsDrivenByKeyboardAndGamepadLookAsTheGoldens) {
  expectRunsLookAsGoldens({
      {"equipment", std::string(kNewGame) + kEquipmentKey, 240},
      {"equipment_pad", std::string(kNewGame) + kEquipByPad, 350},
      {"crafting", std::string(kNewGame) + kOpenBench + kCraftingFocus, 440},
      {"crafting_count", std::string(kNewGame) + kOpenBench + kCraftingFocus + kCountPrompt, 530},
      // The bench's hotkey (4) runs its first action, "Craft": the same window.
      {"crafting", std::string(kNewGame) + kBenchHotkey + kCraftingFocus, 440},
  });
}

TEST_F(EquipmentCraftingProgramTest, TheBowEquippedByKeyboardOrGamepadIsWornInTheSave) {
  const std::string inputs[] = {std::string(kNewGame) + kEquipmentKey + kEquipByKeys,
                                std::string(kNewGame) + kEquipByPad};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    ASSERT_EQ(runWithInput(input, 360), 0);
    expectCleanLog();
    const testsupport::SavedGame game = readLastSave();
    ASSERT_TRUE(game.player && game.player->inventory && game.player->equipment);
    EXPECT_EQ(worn(game, "weapon"), "hunting_bow");
    EXPECT_EQ(worn(game, "pickaxe"), "tunnel_pick");
    EXPECT_EQ(count(game, "hunting_bow"), 0);
    EXPECT_EQ(count(game, "field_arrow"), 12);
  }
}

TEST_F(EquipmentCraftingProgramTest, TheBenchsWindowCraftsItsFirstRecipeAtOnceByKeyboardAndGamepad) {
  const std::string inputs[] = {std::string(kNewGame) + kOpenBench + kCraftFirstByKeys,
                                std::string(kNewGame) + kOpenBenchByPad + kCraftFirstByPad};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    ASSERT_EQ(runWithInput(input, 420), 0);
    expectCleanLog();
    const testsupport::SavedGame game = readLastSave();
    ASSERT_TRUE(game.player && game.player->inventory);
    EXPECT_EQ(count(game, "plank"), 1);
    EXPECT_EQ(count(game, "dirt"), 18);
    EXPECT_EQ(count(game, "camp_bench"), 1);
  }
}

TEST_F(EquipmentCraftingProgramTest, ThreePlanksCraftedThroughTheCountPromptArePaidForInTheSave) {
  ASSERT_EQ(runWithInput(std::string(kNewGame) + kOpenBench + kCraftingFocus + kCountPrompt + kConfirm, 580), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player && game.player->inventory);
  EXPECT_EQ(count(game, "plank"), 3);
  EXPECT_EQ(count(game, "dirt"), 14);
  // The bench is a tool, not an ingredient, and nothing else was taken.
  EXPECT_EQ(count(game, "camp_bench"), 1);
  EXPECT_EQ(count(game, "field_arrow"), 12);
  EXPECT_EQ(count(game, "pumpkin"), 3);
}

}  // namespace
