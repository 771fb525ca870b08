// The game program's fleet yard, played as a player would on a new game:
// the warden's path to the hamlet and the signpost on to the quarry, where
// the yard post's first entry leads to the fleet yard. There the workshop
// ("up" on it) builds the rig from soil beside itself; the action key on the
// rig gets in (its first-ride explanation is closed), its equipment window
// ("E") burns soil into its empty tank, the rig digs a shaft down (paying
// fuel per tile, its cargo taking the soil it digs), is refuelled from that
// soil, and "select" parks it and takes the rider into its cabin. The game
// saved on leaving holds the rider in the cabin and the rig, parked in the
// yard, with its fuel, cargo, slots, name and cabin, and "Continue" brings it
// back the same. In the cabin the rider walks west onto the hatch, whose hint
// shows, and the action key on it steps out into the yard beside the rig;
// that game too comes back the same. The driven rig with its rider, its
// equipment window with the focus on the fuel row and the cabin (the parked
// rig drawn behind the room, the rider on the hatch with its hint) are
// compared with goldens, by keyboard and by gamepad
// (CRAGMERE_UPDATE_GOLDEN=1 writes them); each picture is the last frame of a
// run of its own on a fresh data home.
//
// The flyers: the quarry's post leads on to the cave, the heights and Tarn's
// launch pad; the developer console hands the player what the workshop
// there asks for. In the cave the glider is built, fuelled with coal, flown
// up until it meets its flight height under the rock roof (the warning shows;
// golden by keyboard and gamepad), brought down and parked: the save holds it
// on the floor with fuel spent in the air. In the heights, where nothing may
// fly, its climb is refused with the same warning (golden) and it stays on
// the ground untouched by fuel. The rocket climbs out of the pad's sky into
// Tarn's orbit and comes back down onto the pad, where it is parked.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "Kelvane/ProgramFolderTest.hpp"
#include "Kelvane/QuarryRoute.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"

namespace {

using mining::world::vehicle::Vehicle;

// New game, the warden's errand taken, her path to the hamlet, the hamlet's
// signpost on to the quarry and the walk east there to the yard post.
const std::string kVehicleProgramToTheQuarry =
    std::string(quarry_route::kToTheQuarry) + "1100 key down Right\n1160 key up Right\n";
// The post's menu, its first entry (the yard); a few steps east to the
// workshop, "up" on it (its window opens on its first row, the rig's) and
// select builds it.
constexpr const char* kBuildTheRig =
    "1200 key down Return\n1203 key up Return\n1240 key down S\n1243 key up S\n"
    "1270 key down Return\n1273 key up Return\n1330 key down Right\n1342 key up Right\n"
    "1370 key down W\n1373 key up W\n1430 key down Return\n1433 key up Return\n";
// Back west onto the rig and the action key gets in; once the explanation
// has typed out select closes it.
constexpr const char* kGetIn =
    "1480 key down Left\n1495 key up Left\n1530 key down Return\n1533 key up Return\n"
    "1720 key down Return\n1723 key up Return\n";
// The rig's equipment window, four rows down onto the soil's fuel row,
// select asks how many (all of it) and OK burns them; Escape closes it.
constexpr const char* kRefuel =
    "0 key down E\n3 key up E\n30 key down S\n33 key up S\n50 key down S\n53 key up S\n"
    "70 key down S\n73 key up S\n90 key down S\n93 key up S\n120 key down Return\n123 key up Return\n"
    "150 key down Return\n153 key up Return\n180 key down Escape\n183 key up Escape\n";
// Digging down for 160 frames.
constexpr const char* kDig = "1970 key down S\n2130 key up S\n";
// Select climbs out, into the cabin.
constexpr const char* kIntoTheCabin = "2360 key down Return\n2363 key up Return\n";
// West onto the hatch by the cabin's wall, then the action key on it.
constexpr const char* kToTheHatch = "2460 key down Left\n2475 key up Left\n";
constexpr const char* kOutOfTheCabin = "2500 key down Return\n2503 key up Return\n";

// The same from the yard on by gamepad: the stick walks and digs, A
// selects, the d-pad's right opens the equipment window, B closes it.
constexpr const char* kBuildTheRigByPad =
    "1200 pad down a\n1203 pad up a\n1240 pad axis lefty 1\n1244 pad axis lefty 0\n"
    "1270 pad down a\n1273 pad up a\n1330 pad axis leftx 1\n1342 pad axis leftx 0\n"
    "1370 pad axis lefty -1\n1375 pad axis lefty 0\n"
    "1430 pad down a\n1433 pad up a\n";
constexpr const char* kGetInByPad =
    "1480 pad axis leftx -1\n1495 pad axis leftx 0\n1530 pad down a\n1533 pad up a\n"
    "1720 pad down a\n1723 pad up a\n";
constexpr const char* kRefuelByPad =
    "0 pad down dpright\n3 pad up dpright\n30 pad axis lefty 1\n34 pad axis lefty 0\n"
    "50 pad axis lefty 1\n54 pad axis lefty 0\n70 pad axis lefty 1\n74 pad axis lefty 0\n"
    "90 pad axis lefty 1\n94 pad axis lefty 0\n120 pad down a\n123 pad up a\n150 pad down a\n153 pad up a\n"
    "180 pad down b\n183 pad up b\n";
constexpr const char* kDigByPad = "1970 pad axis lefty 1\n2130 pad axis lefty 0\n";
constexpr const char* kIntoTheCabinByPad = "2360 pad down a\n2363 pad up a\n";
constexpr const char* kToTheHatchByPad = "2460 pad axis leftx -1\n2475 pad axis leftx 0\n";
constexpr const char* kOutOfTheCabinByPad = "2500 pad down a\n2503 pad up a\n";

// An input script whose frame numbers count from `start`.
std::string at(int start, const char* script) {
  std::string out, line;
  for (const char* p = script; *p; ++p) {
    if (*p != '\n') {
      line += *p;
      continue;
    }
    const size_t space = line.find(' ');
    out += std::to_string(start + std::stoi(line.substr(0, space))) + line.substr(space) + "\n";
    line.clear();
  }
  return out;
}

std::string byKeys(int frames) {
  std::string s = std::string(kVehicleProgramToTheQuarry) + kBuildTheRig + kGetIn + at(1760, kRefuel);
  if (frames > 1970) s += kDig;
  if (frames > 2150) s += at(2150, kRefuel);
  if (frames > 2360) s += kIntoTheCabin;
  if (frames > 2460) s += kToTheHatch;
  if (frames > 2500) s += kOutOfTheCabin;
  return s;
}

std::string byPad(int frames) {
  std::string s = std::string(kVehicleProgramToTheQuarry) + kBuildTheRigByPad + kGetInByPad + at(1760, kRefuelByPad);
  if (frames > 1970) s += kDigByPad;
  if (frames > 2150) s += at(2150, kRefuelByPad);
  if (frames > 2360) s += kIntoTheCabinByPad;
  if (frames > 2460) s += kToTheHatchByPad;
  if (frames > 2500) s += kOutOfTheCabinByPad;
  return s;
}

// The rig digging its shaft with its rider, half way down.
constexpr int kDriven = 2060;
// Its equipment window open, the focus moved down onto the soil's fuel row.
constexpr int kFuelRow = 1870;
// Parked, in the cabin, past the iris.
constexpr int kParked = 2440;
// On the hatch, its hint shown.
constexpr int kOnTheHatch = 2490;
// Out in the yard again, past the iris.
constexpr int kOut = 2600;

class VehicleProgramTest : public testsupport::ProgramFolderTest {};

TEST_F(VehicleProgramTest, TheRigWithItsRiderDigsItsFuelRowTakesTheFocusAndItsCabinShowsByKeyboardAndByGamepad) {
  expectRunsLookAsGoldens({
      {"rig_driven", byKeys(kDriven), kDriven},
      {"rig_driven_pad", byPad(kDriven), kDriven},
      // The rig's equipment window with the focus on the soil's fuel row.
      {"rig_fuel", byKeys(kFuelRow), kFuelRow},
      {"rig_fuel_pad", byPad(kFuelRow), kFuelRow},
      // The cabin with the parked rig behind it, the rider on the hatch and its hint.
      {"rig_cabin", byKeys(kOnTheHatch), kOnTheHatch},
      {"rig_cabin_pad", byPad(kOnTheHatch), kOnTheHatch},
  });
}

// What a saved rig holds, for comparing two saves.
struct RigRecord {
  std::string area, interior, name;
  double x = 0, y = 0;
  int32_t fuel = 0, health = 0, slots = 0, turf = 0, soil = 0;
  bool operator==(const RigRecord&) const = default;
};

RigRecord recordOf(const rt::Ref<Vehicle>& rig) {
  RigRecord r;
  r.area = rig->getArea() ? rig->getArea()->id.std() : "";
  r.interior = rt::as<mining::world::Area>(rig->interior) ? rt::as<mining::world::Area>(rig->interior)->id.std() : "";
  const rt::String name = rig->getName();
  r.name = name.isNull() ? "" : name.std();
  r.x = rig->xPos;
  r.y = rig->yTile;
  r.fuel = rig->getFuel();
  r.health = rig->health;
  r.slots = rig->equipment ? rig->equipment->slot_ids->length() : -1;
  for (auto [id, count] : {std::pair{"grass", &r.turf}, std::pair{"dirt", &r.soil}})
    if (rt::Ref<mining::item::ItemInfo> item = mining::item::ItemInfo::_get(rt::String(id)))
      *count = rig->inventory ? rig->inventory->getItemCount(item) : -1;
  return r;
}

TEST_F(VehicleProgramTest, TheRigIsBuiltRefuelledDrivenAndParkedAndComesBackFromTheSave) {
  ASSERT_EQ(runWithInput(byKeys(kParked), kParked), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player);
  EXPECT_FALSE(game.player->vehicle) << "parked";
  ASSERT_TRUE(game.area);
  EXPECT_EQ(game.area->id.std(), "fleet_rig_inside") << "the rider is in the cabin";
  rt::Ref<Vehicle> rig = rt::as<Vehicle>(game.area->vehicle);
  ASSERT_TRUE(rig) << "the cabin knows its rig";
  EXPECT_EQ(rig->getId().std(), "fleet_rig");
  EXPECT_EQ(rt::as<mining::world::Area>(rig->interior).get(), game.area.get());
  const RigRecord first = recordOf(rig);
  EXPECT_EQ(first.area, "fleet_yard");
  EXPECT_GT(first.y, 0) << "down the shaft it dug";
  // Filled from soil twice and paid per tile dug and driven: some left, the soil all burnt, the turf kept.
  EXPECT_GT(first.fuel, 0);
  EXPECT_LT(first.fuel, 60);
  EXPECT_EQ(first.soil, 0);
  EXPECT_GT(first.turf, 0);
  EXPECT_EQ(first.health, 60);
  EXPECT_EQ(first.slots, 2);

  // "continue" by the pad loads that game; leaving saves it again, and the rig is as it was.
  std::ofstream(dir_ / "continue.txt") << front_end::kContinuePad;
  ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "continue.txt").string(), "--frames",
                           std::to_string(240 + front_end::kContinueOffset)}),
              0);
  expectCleanLog();
  const testsupport::SavedGame again = readLastSave();
  ASSERT_TRUE(again.area);
  EXPECT_EQ(again.area->id.std(), "fleet_rig_inside");
  rt::Ref<Vehicle> reloaded = rt::as<Vehicle>(again.area->vehicle);
  ASSERT_TRUE(reloaded);
  EXPECT_TRUE(recordOf(reloaded) == first);
  EXPECT_EQ(recordOf(reloaded).fuel, first.fuel);
  EXPECT_EQ(recordOf(reloaded).turf, first.turf);
}

// The one vehicle of that id standing in the saved area.
rt::Ref<Vehicle> parked(const testsupport::SavedGame& game, const char* id) {
  rt::Ref<Vehicle> found;
  for (const auto& o : game.area->objects->objectList->items())
    if (auto v = rt::as<Vehicle>(o); v && v->getId().std() == id) {
      EXPECT_FALSE(found) << "two of " << id;
      found = v;
    }
  EXPECT_TRUE(found) << "no " << id << " in " << game.area->id.std();
  return found;
}

TEST_F(VehicleProgramTest, TheRiderLeavesTheCabinThroughItsHatchAndComesBackFromTheSaveByKeyboardAndByGamepad) {
  for (const auto& [how, input] : {std::pair{"keyboard", byKeys(kOut)}, std::pair{"gamepad", byPad(kOut)}}) {
    SCOPED_TRACE(how);
    ASSERT_EQ(runWithInput(input, kOut), 0);
    expectCleanLog();
    const testsupport::SavedGame game = readLastSave();
    ASSERT_TRUE(game.player);
    EXPECT_FALSE(game.player->vehicle);
    ASSERT_TRUE(game.area);
    EXPECT_EQ(game.area->id.std(), "fleet_yard") << "stepped out of the cabin";
    rt::Ref<Vehicle> rig = parked(game, "fleet_rig");
    ASSERT_TRUE(rig) << "the rig stands in the yard";
    const RigRecord first = recordOf(rig);
    EXPECT_EQ(first.interior, "fleet_rig_inside") << "and keeps its cabin";
    EXPECT_GT(first.y, 0) << "down the shaft it dug";
    EXPECT_NEAR(game.player->xPos, rig->xPos, 16) << "the rider stands beside it";
    EXPECT_EQ(game.player->yTile, rig->yTile);

    std::ofstream(dir_ / "continue.txt") << front_end::kContinuePad;
    ASSERT_EQ(runHeadless({"--seed", "1", "--input", (dir_ / "continue.txt").string(), "--frames",
                           std::to_string(240 + front_end::kContinueOffset)}),
              0);
    expectCleanLog();
    const testsupport::SavedGame again = readLastSave();
    ASSERT_TRUE(again.area);
    EXPECT_EQ(again.area->id.std(), "fleet_yard");
    ASSERT_TRUE(again.player);
    EXPECT_FALSE(again.player->vehicle);
    EXPECT_EQ(again.player->xPos, game.player->xPos);
    EXPECT_EQ(again.player->yTile, game.player->yTile);
    rt::Ref<Vehicle> reloaded = parked(again, "fleet_rig");
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(recordOf(reloaded) == first);
  }
}

// ---- The flyers: the glider in the cave and the heights, the rocket from Tarn's pad into its orbit ----

namespace flight {

// One key tapped (or held) at a frame, or a pad button, or a stick pushed and let go.
using quarry_route::key;
std::string button(int t, const char* name) {
  return std::to_string(t) + " pad down " + name + "\n" + std::to_string(t + 3) + " pad up " + name + "\n";
}
std::string stick(int t, const char* axis, int value, int held = 4) {
  return std::to_string(t) + " pad axis " + axis + " " + std::to_string(value) + "\n" + std::to_string(t + held) +
         " pad axis " + axis + " 0\n";
}

// From the quarry's post: its menu, "down" onto its entry number `entry` (1: the yard) and select. Answers the
// frame of the select.
int toPlace(std::string& s, int entry) {
  s += key(1200, "Return");
  int t = 1240;
  for (int i = 0; i < entry; ++i, t += 20) s += key(t, "S");
  s += key(t, "Return");
  return t;
}

using quarry_route::console;

// What the glider needs: its planks and iron bars, and coal to burn (two of the three fit its tank).
constexpr const char* kGliderGoods = R"(<item id="plank" count="3"/><item id="iron_bar" count="2"/><item id="coal" count="3"/>)";
constexpr const char* kRocketGoods =
    R"(<item id="iron_bar" count="6"/><item id="crystal" count="2"/><item id="coal" count="4"/>)";

// At the workshop, from the frame `w` the walk there starts: "right" to it, "up" opens it on its first row, the
// rig's, `row` rows down onto the vehicle's, select builds it beside the workshop; back west onto it, get in and
// close the first-ride explanation; its equipment window, `fuelRow` rows down onto the coal's row, all of it
// burnt, closed. By keyboard or by gamepad.
std::string buildAndFuel(int w, int row, int fuelRow, bool pad) {
  std::string s = pad ? stick(w, "leftx", 1, 12) + stick(w + 40, "lefty", -1) : key(w, "Right", 12) + key(w + 40, "W");
  int t = w + 90;
  for (int i = 0; i < row; ++i, t += 20) s += pad ? stick(t, "lefty", 1) : key(t, "S");
  w = t + 10;  // the vehicle's row reached
  s += pad ? button(w, "a") + stick(w + 40, "leftx", -1, 15) + button(w + 80, "a") + button(w + 280, "a")
           : key(w, "Return") + key(w + 40, "Left", 15) + key(w + 80, "Return") + key(w + 280, "Return");
  t = w + 310;
  s += pad ? button(t, "dpright") : key(t, "E");
  for (int i = 0; i < fuelRow; ++i) s += pad ? stick(t + 30 + 20 * i, "lefty", 1) : key(t + 30 + 20 * i, "S");
  t += 30 + 20 * fuelRow + 10;
  return s + (pad ? button(t, "a") + button(t + 30, "a") + button(t + 60, "b")
                  : key(t, "Return") + key(t + 30, "Return") + key(t + 60, "Escape"));
}

// The cave (the post's second entry): the glider built and fuelled, then "up" held from kClimb for 150 frames,
// up to the highest row it may reach under the rock roof.
constexpr int kCaveWalk = 1430, kClimb = kCaveWalk + 620;
std::string glider(bool pad) {
  std::string s = kVehicleProgramToTheQuarry;
  const int arrived = toPlace(s, 2);
  s += console(arrived + 60, kGliderGoods) + buildAndFuel(kCaveWalk, 2, 2, pad);
  return s + (pad ? stick(kClimb, "lefty", -1, 150) : key(kClimb, "W", 150));
}
// Held against the ceiling, the flight-height warning over it.
constexpr int kAtTheCeiling = kClimb + 145;
// Then "down" held for 200 frames lands it, and select climbs out.
constexpr int kParkedInTheCave = kClimb + 440;
std::string landAndPark() { return key(kClimb + 160, "S", 200) + key(kClimb + 390, "Return"); }

// The heights (the post's third entry): the glider built and fuelled there, "up" held for 60 frames, "right"
// for 30 (a landed glider does not drive), select climbs out.
constexpr int kHeightsWalk = 1450, kHeightsClimb = kHeightsWalk + 620, kRefused = kHeightsClimb + 40,
              kHeightsEnd = kHeightsClimb + 190;
std::string heights() {
  std::string s = kVehicleProgramToTheQuarry;
  const int arrived = toPlace(s, 3);
  s += console(arrived + 60, kGliderGoods) + buildAndFuel(kHeightsWalk, 2, 2, false);
  return s + key(kHeightsClimb, "W", 60) + key(kHeightsClimb + 80, "D", 30) + key(kHeightsClimb + 130, "Return");
}

// Tarn's launch pad (the post's fifth entry): the rocket (the sixth row) built and fuelled, "up" held for 200
// frames (out of the pad's sky into the orbit), "down" for 300 (back down onto the pad), select climbs out.
constexpr int kPadWalk = 1500, kLaunch = kPadWalk + 710, kBackOnThePad = kLaunch + 600;
std::string rocket() {
  std::string s = kVehicleProgramToTheQuarry;
  const int arrived = toPlace(s, 5);
  s += console(arrived + 60, kRocketGoods) + buildAndFuel(kPadWalk, 5, 3, false);
  return s + key(kLaunch, "W", 200) + key(kLaunch + 220, "S", 300) + key(kLaunch + 540, "Return");
}

}  // namespace flight

TEST_F(VehicleProgramTest, TheGliderWithItsRiderMeetsItsFlightHeightByKeyboardAndByGamepad) {
  expectRunsLookAsGoldens({
      {"glider_ceiling", flight::glider(false), flight::kAtTheCeiling},
      {"glider_ceiling_pad", flight::glider(true), flight::kAtTheCeiling},
      // In the heights the climb is refused on the ground, with the same warning.
      {"glider_heights", flight::heights(), flight::kRefused},
  });
}

TEST_F(VehicleProgramTest, TheGliderIsBuiltFlownToItsCeilingLandedAndParkedInTheCave) {
  ASSERT_EQ(runWithInput(flight::glider(false) + flight::landAndPark(), flight::kParkedInTheCave), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player && game.area);
  EXPECT_FALSE(game.player->vehicle) << "parked";
  EXPECT_EQ(game.area->id.std(), "fleet_cave");
  rt::Ref<Vehicle> glider = parked(game, "fleet_glider");
  ASSERT_TRUE(glider);
  EXPECT_EQ(glider->yTile, 0) << "back on the cave's floor";
  // Two coal burnt into the tank (40), some of it spent in the air; the third coal kept.
  EXPECT_GT(glider->getFuel(), 0);
  EXPECT_LT(glider->getFuel(), 40);
  rt::Ref<mining::item::ItemInfo> coal = mining::item::ItemInfo::_get(rt::String("coal"));
  ASSERT_TRUE(coal);
  EXPECT_EQ(game.player->inventory->getItemCount(coal), 1);
}

TEST_F(VehicleProgramTest, InTheHeightsTheGliderMayNotClimb) {
  ASSERT_EQ(runWithInput(flight::heights(), flight::kHeightsEnd), 0);
  expectCleanLog();
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player && game.area);
  EXPECT_FALSE(game.player->vehicle) << "climbed out";
  EXPECT_EQ(game.area->id.std(), "fleet_heights");
  rt::Ref<Vehicle> glider = parked(game, "fleet_glider");
  ASSERT_TRUE(glider);
  EXPECT_EQ(glider->yTile, 0) << "still on the ground";
  EXPECT_EQ(glider->getFuel(), 40) << "never airborne";
}

TEST_F(VehicleProgramTest, TheRocketFliesFromTarnsPadIntoItsOrbitAndBack) {
  ASSERT_EQ(runWithInput(flight::rocket(), flight::kBackOnThePad), 0);
  expectCleanLog();
  EXPECT_NE(log().find("Generate fleet_orbit"), std::string::npos) << "the orbit was entered";
  const testsupport::SavedGame game = readLastSave();
  ASSERT_TRUE(game.player && game.area);
  EXPECT_FALSE(game.player->vehicle) << "climbed out";
  EXPECT_EQ(game.area->id.std(), "fleet_pad");
  rt::Ref<Vehicle> ship = parked(game, "fleet_rocket");
  ASSERT_TRUE(ship);
  EXPECT_EQ(ship->yTile, 0) << "on the pad";
  EXPECT_LT(ship->getFuel(), 100);
}

}  // namespace
