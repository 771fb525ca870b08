// The game program's item interface, played as a player would: a new game
// (keyboard) shows the HUD with the starting items on the hotkeys, the bag
// with its load bar and the vital bars. The inventory's key opens the
// inventory; the keyboard brings the focus onto the first row, down a row,
// over to the category tabs and onto another tab; a synthesised SDL gamepad
// then moves it back onto the rows, over the tabs to the materials and onto
// their row. The hotkey key "5" puts the focused field arrows on hotkey 5,
// and the gamepad's select drops one arrow (dropping is all an arrow offers,
// and the drop prompt starts at 1); the save holds both. The HUD, the opened
// inventory and the inventory after the gamepad are compared with goldens
// (CRAGMERE_UPDATE_GOLDEN=1 writes them). Each picture is the last frame of a
// run of its own on a fresh data home, so every run starts the same new game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "platform/display/BitmapData.hpp"
#include "support/GoldenPicture.hpp"

namespace {

namespace fs = std::filesystem;

// New game.
constexpr const char* kNewGame = "140 key down Return\n143 key up Return\n";
// The inventory's key opens it; the focus starts on the category tabs, and
// "right" brings it onto the first row.
constexpr const char* kOpen =
    "200 key down V\n203 key up V\n"
    "230 key down D\n233 key up D\n";
// Keyboard: a row down, left to the tabs, a tab down and select it (the
// food tab).
constexpr const char* kKeyboard =
    "260 key down S\n263 key up S\n"
    "290 key down A\n293 key up A\n"
    "320 key down S\n323 key up S\n"
    "350 key down Return\n353 key up Return\n";
// Gamepad stick: right onto the row, left back to the tabs, up (round to the
// last tab, the materials), select it, right onto its row.
constexpr const char* kGamepad =
    "380 pad axis leftx 1\n384 pad axis leftx 0\n"
    "410 pad axis leftx -1\n414 pad axis leftx 0\n"
    "440 pad axis lefty -1\n444 pad axis lefty 0\n"
    "470 pad down a\n473 pad up a\n"
    "500 pad axis leftx 1\n504 pad axis leftx 0\n";
// Hotkey 5's key on the focused row; the gamepad's select chooses the row
// (its one entry, dropping, asks how many) and then confirms one.
constexpr const char* kHotkeyAndDrop =
    "530 key down 5\n533 key up 5\n"
    "560 pad down a\n563 pad up a\n"
    "590 pad down a\n593 pad up a\n";

class InventoryProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(InventoryProgramTest, TheHudAndTheInventoryDrivenByKeyboardAndGamepadLookAsTheGoldens) {
  expectRunsLookAsGoldens({
      {"hud_items", kNewGame, 240},
      {"inventory", std::string(kNewGame) + kOpen, 260},
      {"inventory_pad", std::string(kNewGame) + kOpen + kKeyboard + kGamepad, 530},
  });
}

TEST_F(InventoryProgramTest, AHotkeySetFromTheListAndADroppedArrowReachTheSave) {
  ASSERT_EQ(runWithInput(std::string(kNewGame) + kOpen + kKeyboard + kGamepad + kHotkeyAndDrop, 650), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  ASSERT_TRUE(game.player->inventory);
  auto count = [&](const char* id) {
    rt::Ref<mining::item::ItemInfo> def = mining::item::ItemInfo::get(rt::String(id));
    return def ? game.player->inventory->getItemCount(def) : -1;
  };
  EXPECT_EQ(count("field_arrow"), 11);
  // The rest of the start is untouched.
  EXPECT_EQ(count("dirt"), 20);
  EXPECT_EQ(count("pumpkin"), 3);
  EXPECT_EQ(count("hunting_bow"), 1);
  rt::Ref<rt::Array<rt::Ref<mining::item::Item>>> fifth = game.player->getHotkey(4);
  ASSERT_TRUE(fifth);
  ASSERT_EQ(fifth->length(), 1);
  ASSERT_TRUE(fifth->get(0) && fifth->get(0)->info);
  EXPECT_EQ(fifth->get(0)->info->id.std(), "field_arrow");
}

}  // namespace
