// The game program running the core data's event scripts: a new game's
// meadow gives the trailhead quest and sets its trigger ("init" of the area).
// The input walks the miner west past the start and digs there; the pickup
// makes the quest completable, and the trigger gives the letter, completes
// the quest, raises the trail marker with the "structure" command, opens the
// blueprint cursor for a sign (confirmed with the select key) and teleports
// the miner east of the start. The game is then saved and left;
// the save shows all of it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Kelvane/ProgramFolderTest.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "orvex/pack/AABBObjectList.hpp"

namespace {

namespace fs = std::filesystem;

class EventScriptProgramTest : public testsupport::ProgramFolderTest {
 protected:
  int run(const std::string& input, int frames) {
    std::ofstream(dir_ / "input.txt") << front_end::migrate(input);
    return runHeadless({"--seed", "1", "--input", (dir_ / "input.txt").string(), "--frames",
                        std::to_string(front_end::frames(input, frames))});
  }
};

TEST_F(EventScriptProgramTest, TheTrailheadQuestGivesAnItemRaisesAMarkerLetsTheMinerPlaceASignAndTeleports) {
  // New game (the splash holds input for 120 frames), and once the new game
  // is on the screen a short walk west (about ten tiles) and a dig there;
  // then "Save and quit" and "exit" on the title screen.
  ASSERT_EQ(run(std::string("140 key down Return\n143 key up Return\n")+
                "300 key down Left\n330 key up Left\n"
                "350 key down Down\n380 key up Down\n"
                "# the blueprint cursor opens on the miner: confirm the sign where it is\n"
                "410 key down Return\n412 key up Return\n"
                "440 key down Escape\n442 key up Escape\n460 key down Down\n462 key up Down\n"
                "470 key down Return\n472 key up Return\n" +
                    front_end::exitFromTitle(510),
                5000),
            0);

  const testsupport::SavedGame game = readLastSave();
  const rt::Ref<mining::Player>& player = game.player;
  const rt::Ref<mining::world::Area>& area = game.area;
  ASSERT_TRUE(player && area);

  // The quest was given on the new game and completed by its trigger.
  EXPECT_TRUE(player->state->questComplete(rt::String("trailhead")));
  // The item the trigger gave.
  EXPECT_EQ(player->getItemCount(rt::String("letter")), 1);
  // The teleport: east of the start, on the surface.
  EXPECT_EQ(player->location.std(), "meadow");
  EXPECT_EQ(player->xPos, 6 * 16);
  EXPECT_EQ(player->yTile, 0);
  // The marker the "structure" command raised at the trail's start, and the
  // sign the player put up with the cursor where the letter was found.
  int markers = 0, signs = 0;
  for (const auto& b : area->structures->objectList->items())
    if (auto s = rt::as<mining::structure::Structure>(b)) {
      if (!s->info) continue;
      if (s->info->id == rt::String("trail_marker")) {
        ++markers;
        EXPECT_EQ(s->get_tile_x(), -8);
      } else if (s->info->id == rt::String("trail_sign")) {
        ++signs;
        EXPECT_LT(s->get_tile_x(), -2) << "west of the start, where the miner walked";
      }
    }
  EXPECT_EQ(markers, 1);
  EXPECT_EQ(signs, 1);
  EXPECT_EQ(log().find("Script Error"), std::string::npos);
}

}  // namespace
