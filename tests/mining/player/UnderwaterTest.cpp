// Whether the player (or what it rides) is in water, and which items work
// there.

#include "mining/support/RulesFixture.hpp"

#include "mining/world/vehicle/Vehicle.hpp"

using namespace rules_test;

namespace {

class PlayerUnderwaterTest : public RulesFixture {};

TEST_F(PlayerUnderwaterTest, WaterIsOpenCellsBelowTheLevelOrCellsWithTheWaterBit) {
  // The water level is row 2.
  auto area = AsciiArea{{" ~w. ", " ~w. ", " ~w.F"}}.water(2).build();
  auto p = place(player(), area, 0, 0);
  struct Case {
    int32_t x, y;
    bool water;
    const char* why;
  } cases[] = {
      {0, 1, false, "open, above the level"}, {0, 2, true, "open, at the level"},
      {3, 2, false, "a back tile at the level"}, {4, 2, false, "a front tile at the level"},
      {1, 0, true, "the water bit above the level"}, {2, 0, true, "the water bit with a back tile"},
      {0, 40, true, "a missing chunk below the level"},
  };
  for (const Case& c : cases) {
    // Cells are 16 pixels on a side, so the row for cell (4, 2) puts the player at (64, 32). One
    // player is moved through all the rows, so the answer must follow its current position.
    p->setPosition(c.x * 16, c.y * 16, true);
    EXPECT_EQ(p->isUnderwater(), c.water) << c.why;
  }
}

// The player's own cell (1, 0) is dry, while the boat at (0, 16) lies in cell (0, 1), the one with
// the water bit. The answer turns true on mounting although the player is not moved, so it must
// come from the boat's cell.
TEST_F(PlayerUnderwaterTest, RidingTheVehiclesCellDecides) {
  auto area = AsciiArea{{"  ", "~ "}}.build();
  auto p = place(player(), area, 1, 0);
  auto boat = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  boat->setPosition(0, 16, true);
  area->addObject(boat);
  EXPECT_FALSE(p->isUnderwater());
  p->vehicle = boat;
  EXPECT_TRUE(p->isUnderwater());
  area->removeObject(boat);
  EXPECT_FALSE(p->isUnderwater());  // the vehicle is in no area
}

TEST_F(PlayerUnderwaterTest, WeaponsAndShieldsWorkInWaterOnlyWhenTheySaySoEverythingElseUnlessItSaysNot) {
  struct Case {
    const char* xml;
    bool inWater;
  } cases[] = {
      {"<item id='sword' slot='weapon'/>", false},
      {"<item id='harpoon' slot='weapon' underwater='true'/>", true},
      {"<item id='buckler' slot='shield' underwater='yes'/>", false},
      {"<item id='helmet' slot='head'/>", true},
      {"<item id='torch' slot='head' underwater='false'/>", false},
      {"<item id='rope'/>", true},
      {"<item id='candle' underwater='false'/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto info = rt::make<mining::item::ItemInfo>(view(c.xml));
    // Out of water each row is allowed, whatever its attribute says. In water the buckler's 'yes'
    // gives no permission: a shield needs 'true', just as the harpoon has it.
    EXPECT_TRUE(Player::checkUnderwater(info, false));
    EXPECT_EQ(Player::checkUnderwater(info, true), c.inWater);
  }
}

}  // namespace
