// The game program as a player meets it, started twice on one storage folder
// and driven by input files (--input) on a fixed random seed (--seed):
//  1. New game from the title menu (keyboard), walk right, dig the grass
//     below, climb out, walk on, turn round, put a block down with hotkey 1;
//     the run ends by its frame count, and leaving saves the game: exit
//     code 0.
//  2. "continue" on the title screen (gamepad): the world as it was left; the
//     run ends by its frame count, and leaving saves the game again.
// Both saves are read back here: the player stands where it stood, the dug
// cells and the placed block are as left, the inventory is the same. The picture of
// the continued world, the in-game menu with the focus moved by the
// gamepad, and the saved game in the continue list (keyboard) and the export
// list (gamepad) are compared with goldens (CRAGMERE_UPDATE_GOLDEN=1 writes them).
// New games and continuing go through the title screen as front_end
// (FrontEndStart.hpp) says.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "mining/world/Areas.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Trace.hpp"
#include "support/GoldenPicture.hpp"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// What the tests compare of a saved game.
struct Saved {
  double x = 0, y = 0;
  std::string location;
  std::map<std::string, int32_t> items;
  // Front-layer tile ids of the meadow around the start, row by row.
  std::vector<std::string> rows;
  // Where the placed blocks of soil stand (their item objects), in pixels.
  std::vector<std::pair<int32_t, int32_t>> blocks;
  bool operator==(const Saved&) const = default;
};

constexpr int32_t kLeft = -8, kRight = 14, kTop = -3, kBottom = 3;

std::string cellsOf(const rt::Ref<mining::world::Area>& area, int32_t row) {
  std::string out;
  for (int32_t x = kLeft; x <= kRight; ++x) {
    const rt::String id = area->getTileString(x, row, 0);
    out += id.isNull() || id.empty() ? "." : std::string(1, id.std()[0]);
  }
  return out;
}

class PlayAndContinueTest : public testsupport::ProgramFolderTest {
 protected:
  // The save in the slot the title menu last used, read with the core data loaded here.
  Saved readSave() {
    Saved s;
    const testsupport::SavedGame game = readLastSave();
    const rt::Ref<mining::Player>& player = game.player;
    const rt::Ref<mining::world::Area>& area = game.area;
    if (!player) return s;
    s.x = player->xPos;
    s.y = player->yTile;
    s.location = player->location.std();
    for (const rt::String& key : player->inventory->items->keys())
      s.items[key.std()] = player->getItemCount(key);
    if (area) {
      for (int32_t row = kTop; row <= kBottom; ++row) s.rows.push_back(cellsOf(area, row));
      for (const auto& o : area->objects->objectList->items())
        if (auto block = rt::as<mining::world::ItemObject>(o); block && block->infoId() == rt::String("dirt"))
          s.blocks.emplace_back(block->xPos, block->yTile);
    }
    return s;
  }
};

TEST_F(PlayAndContinueTest, ANewGameIsSavedOnLeavingAndContinuesAsItWasLeft) {
  // Run 1: the splash holds the input for its 120 frames; the title menu's
  // first entry is "New game" while no game is saved.
  write(dir_ / "play.txt", front_end::migrate(
        std::string("140 key down Return\n143 key up Return\n") +
        "# walk right, dig the grass below, climb out and walk on\n"
        "200 key down Right\n215 key up Right\n230 key down Down\n290 key up Down\n"
        "300 key down Up\n306 key down Right\n326 key up Right\n330 key up Up\n"
        "# turn round and put a block of soil down with hotkey 1\n"
        "340 key down Left\n342 key up Left\n350 key down 1\n352 key up 1\n"));
  ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "play.txt").string(), "--frames",
                         std::to_string(400 + front_end::kNewGameOffset)}),
            0);
  const Saved first = readSave();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(first.location, "meadow");
  EXPECT_NE(first.x, 0) << "the player walked";
  // The miner starts with 20 blocks of soil: one was put down; the dug grass was collected.
  EXPECT_EQ(first.items.at("dirt"), 19);
  EXPECT_GE(first.items.count("grass") ? first.items.at("grass") : 0, 1);
  ASSERT_EQ(first.rows.size(), size_t(kBottom - kTop + 1));
  const std::string& ground = first.rows[size_t(1 - kTop)];
  EXPECT_NE(ground.find('.'), std::string::npos) << "a hole in the grass: " << ground;
  // The block stands where the miner stood, on the grass.
  ASSERT_EQ(first.blocks.size(), 1u);
  EXPECT_EQ(first.blocks[0].second, 0);
  EXPECT_LE(std::abs(first.blocks[0].first - first.x), 16);

  // Run 2: "Continue" chosen with the gamepad. The run ends by its frame
  // count, which leaves the game and saves it.
  write(dir_ / "continue.txt", front_end::kContinuePad);
  const fs::path shot = dir_ / "continued.png";
  ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "continue.txt").string(), "--frames",
                         std::to_string(220 + front_end::kContinueOffset),
                        "--screenshot", shot.string()}),
            0);
  const Saved second = readSave();
  EXPECT_EQ(second.x, first.x);
  EXPECT_EQ(second.y, first.y);
  EXPECT_EQ(second.location, first.location);
  EXPECT_EQ(second.items, first.items);
  EXPECT_EQ(second.rows, first.rows);
  EXPECT_EQ(second.blocks, first.blocks);
  rt::Ref<platform::display::BitmapData> picture = platform::display::BitmapData::fromFile(rt::String(shot.string()));
  testsupport::compareWithGolden(picture, "tests/Kelvane/golden/continued.png", 8, 400);
}

TEST_F(PlayAndContinueTest, TheInGameMenuOpensFromTheGamepadWithItsFocusShown) {
  // New game with the pad's A, then B opens the in-game menu and the left
  // stick moves its focus down to the effects volume (the d-pad's down is
  // the inventory in play).
  write(dir_ / "play.txt", front_end::migrate(
        "140 pad down a\n143 pad up a\n"
        "250 pad down b\n253 pad up b\n"
        "280 pad axis lefty 1\n284 pad axis lefty 0\n"));
  const fs::path shot = dir_ / "menu.png";
  ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "play.txt").string(), "--frames", std::to_string(300 + front_end::kNewGameOffset), "--screenshot",
                        shot.string()}),
            0);
  rt::Ref<platform::display::BitmapData> picture = platform::display::BitmapData::fromFile(rt::String(shot.string()));
  testsupport::compareWithGolden(picture, "tests/Kelvane/golden/in_game_menu.png", 8, 200);
}

TEST_F(PlayAndContinueTest, TheSavedGameShowsInTheContinueListAndTheExportList) {
  // A new game, left at once: the save is in the first slot.
  write(dir_ / "play.txt", front_end::migrate("140 key down Return\n143 key up Return\n"));
  ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "play.txt").string(), "--frames",
                         std::to_string(200 + front_end::kNewGameOffset)}),
            0);
  auto shotOf = [&](const char* name, const std::string& input, int frames) {
    SCOPED_TRACE(name);
    write(dir_ / "front.txt", input);
    const fs::path shot = dir_ / (std::string(name) + ".png");
    ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "front.txt").string(), "--frames",
                           std::to_string(frames), "--screenshot", shot.string()}),
              0);
    testsupport::compareWithGolden(platform::display::BitmapData::fromFile(rt::String(shot.string())),
                                   std::string("tests/Kelvane/golden/") + name + ".png", 8, 200);
  };
  // "continue" by the keyboard: the list of slots, the saved one first with its preview, focused.
  shotOf("continue_list", "140 key down Right\n142 key up Right\n150 key down Return\n153 key up Return\n", 175);
  // By the gamepad: "options", then ten steps down onto "export", confirmed: the slots to export.
  std::string pad = "140 pad axis lefty 1\n143 pad axis lefty 0\n150 pad down a\n153 pad up a\n";
  for (int i = 0, t = 170; i < 10; ++i, t += 6)
    pad += std::to_string(t) + " pad axis lefty 1\n" + std::to_string(t + 2) + " pad axis lefty 0\n";
  shotOf("export_list_pad", pad + "235 pad down a\n238 pad up a\n", 265);
}

TEST_F(PlayAndContinueTest, WalkingEastFromTheStartReachesTheHomestead) {
  // New game, then the pad's left stick walks the miner east past the pond
  // into the homestead, between the dragon furnace beside its pole and the
  // farmstead's barn.
  write(dir_ / "play.txt", front_end::migrate(
        "140 pad down a\n143 pad up a\n"
        "200 pad axis leftx 1\n345 pad axis leftx 0\n"));
  const fs::path shot = dir_ / "homestead.png";
  ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "play.txt").string(), "--frames", std::to_string(360 + front_end::kNewGameOffset), "--screenshot",
                        shot.string()}),
            0);
  rt::Ref<platform::display::BitmapData> picture = platform::display::BitmapData::fromFile(rt::String(shot.string()));
  testsupport::compareWithGolden(picture, "tests/Kelvane/golden/homestead.png", 8, 400);
}

}  // namespace
