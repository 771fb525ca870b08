// The game program's homestead stations, played as a player would on a new
// game: the walk east to the homestead and the up control on a station
// opens its window. The farmstead's window by keyboard (the focus a row
// down onto the pen's eggs, whose harvest is refused while nothing is
// ripe), the marsh pen's window by gamepad (the stick across onto the
// manage list and down onto its empty animal slot, whose choice of animal
// opens on select) and the dragon furnace's fuel window by either (its
// coal row focused as it opens, by gamepad; a row down by keyboard, the
// plant's animal row, "None" while no animal is housed). Each picture is the last
// frame of a run of its own on a fresh data home (CRAGMERE_UPDATE_GOLDEN=1
// writes the goldens).
#include <gtest/gtest.h>

#include <string>

#include "Kelvane/ProgramFolderTest.hpp"

namespace {

// New game by keyboard, the walk east for this many frames and "up" on the
// station there.
std::string walkByKeys(int frames) {
  return "140 key down Return\n143 key up Return\n200 key down Right\n" + std::to_string(200 + frames) +
         " key up Right\n420 key down W\n423 key up W\n";
}
// The farmstead and the dragon furnace, by keyboard or by gamepad.
constexpr int kToTheFarmstead = 145, kToTheFurnace = 124, kToThePen = 170;
// A row down from "Harvest all" onto the eggs, then select harvests it.
constexpr const char* kEggRow = "450 key down S\n453 key up S\n";
constexpr const char* kHarvest = "480 key down Return\n483 key up Return\n";

// New game by gamepad and the stick's walk east for this many frames, then
// the stick up on the station there.
std::string walkByPad(int frames) {
  return "140 pad down a\n143 pad up a\n200 pad axis leftx 1\n" + std::to_string(200 + frames) +
         " pad axis leftx 0\n420 pad axis lefty -1\n425 pad axis lefty 0\n";
}
// In the pen's window: across onto the manage list, down twice onto the
// empty animal slot; select asks which animal.
constexpr const char* kAnimalSlot =
    "450 pad axis leftx 1\n454 pad axis leftx 0\n"
    "480 pad axis lefty 1\n484 pad axis lefty 0\n"
    "510 pad axis lefty 1\n514 pad axis lefty 0\n";
constexpr const char* kChooseAnimal = "540 pad down a\n543 pad up a\n";

class StationWindowsProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(StationWindowsProgramTest, TheFarmsteadsAndTheFuelWindowFollowTheKeyboard) {
  expectRunsLookAsGoldens({
      {"farm", walkByKeys(kToTheFarmstead) + kEggRow, 470},
      {"farm_harvest", walkByKeys(kToTheFarmstead) + kEggRow + kHarvest, 520},
      // "down" from the coal row onto the animal row at the list's end.
      {"fuel", walkByKeys(kToTheFurnace) + "450 key down S\n453 key up S\n", 480},
  });
}

TEST_F(StationWindowsProgramTest, ThePensAnimalSlotAndTheFuelWindowFollowTheGamepad) {
  expectRunsLookAsGoldens({
      {"pen_slot_pad", walkByPad(kToThePen) + kAnimalSlot, 540},
      {"pen_animal_pad", walkByPad(kToThePen) + kAnimalSlot + kChooseAnimal, 580},
      {"fuel_pad", walkByPad(kToTheFurnace), 470},
  });
}

}  // namespace
