// The flying familiar frame by frame: legs of flight toward and past the
// player, the bob, perching beside the player and taking off again, the
// walking flag sent to other games, and the cells an area without flight
// forbids (with its definition asked once per area).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/familiar/Flying.hpp"
#include "mining/familiar/support/MovementFixture.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::familiar::Flying;

std::vector<std::string>* traced = nullptr;
void capture(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

class FamiliarFlyingTest : public familiartest::MovementFixture {
 protected:
  void field() {
    enter({"                              ",
           "                              ",
           "                              ",
           "                              ",
           "##############################"}, 4, 3);
  }
};

// One familiar height above the player's feet, the moth flies its first
// leg toward the player at the far end, bobbing a quarter of its height
// around its baseline, passes it, turns, and after its legs perches beside
// it on the ground; it takes off as soon as the player is more than four
// tiles away.
TEST_F(FamiliarFlyingTest, FliesLegsPerchesAndTakesOffAgain) {
  field();
  wear(charm("moth", "flying"));
  auto f = pet<Flying>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->animation, rt::String("moth.fly"));
  EXPECT_EQ(f->baseline(), 40);  // the player's feet at 64, minus the box, minus one height
  EXPECT_EQ(f->getTargetY(), 40);
  EXPECT_EQ(f->remaining, 64);
  EXPECT_EQ(f->flight_ct, 1);
  place(20, 3);
  double low = 1e9, high = -1e9, x = f->get_x();
  bool passed = false;
  int perched = -1;
  for (int i = 0; i < 300 && perched < 0; ++i) {
    frame(1);
    if (i < 60) {
      low = std::min(low, f->get_y());
      high = std::max(high, f->get_y());
    }
    if (f->get_x() > 20 * 16 + 8) passed = true;
    if (f->animation == rt::String("moth.idle")) perched = i;
    EXPECT_FALSE(f->isWalking);
    x = f->get_x();
  }
  EXPECT_TRUE(passed);
  EXPECT_EQ(low, 36);
  EXPECT_EQ(high, 44);
  ASSERT_GE(perched, 0);
  EXPECT_LT(f->flight_ct, 0);
  EXPECT_EQ(f->get_scaleX(), f->get_x() > 20 * 16 + 8 ? 1 : -1);  // it faces the player
  EXPECT_EQ(f->get_y() + 8, 64);                                   // on the ground
  // Perched, the other games learn it walks (bit 4 of the familiar flags).
  EXPECT_NE(player->__familiar_flags & 4, 0);
  frame(20);
  EXPECT_EQ(f->animation, rt::String("moth.idle"));
  EXPECT_EQ(f->get_x(), x);
  place(4, 3);
  frame(1);
  EXPECT_EQ(f->animation, rt::String("moth.fly"));
  EXPECT_EQ(f->flight_ct, 2);
  frame(1);
  EXPECT_EQ(player->__familiar_flags & 4, 0);
}

// A wall ahead at the start of a leg: a familiar whose type may walk lands
// and walks, on the ground.
TEST_F(FamiliarFlyingTest, LandsAndWalksAtAWallWhenItsTypeMayWalk) {
  enter({"      #       ",
         "      #       ",
         "      #       ",
         "      #       ",
         "##############"}, 4, 3);
  wear(charm("moth", "flying", "canWalk='true'"));
  auto f = pet<Flying>();
  ASSERT_TRUE(f);
  place(12, 3);  // beyond the wall
  f->set_x(5 * 16 + 8);
  f->nextFlight(false, true);
  EXPECT_TRUE(f->isWalking);
  EXPECT_EQ(f->get_y() + 8, 64);
}

// In an area whose definition forbids flight, open air over open air
// blocks a flying familiar unless its type may fly anywhere; the cells
// over ground stay open. Without a definition the lookup is reported once
// however often the familiar probes.
TEST_F(FamiliarFlyingTest, AreasWithoutFlightBlockOpenAirAndAMissingDefinitionIsReportedOnce) {
  struct Case {
    const char* areaId;
    const char* areaAttrs;
    const char* typeAttrs;
    int overAir;
  };
  for (const Case& c : {Case{"ridge", "canFly='false'", "", 999999}, Case{"ridge2", "canFly='false'",
                                                                      "canFlyAnywhere='true'", -1},
                        Case{"meadowland", "", "", -1}}) {
    enter({"          ",
           "          ",
           "##########"}, 2, 1, -1, c.areaId, c.areaAttrs);
    // Made directly: where flight is forbidden it could not be placed in the air.
    const std::string id = std::string("moth_") + c.areaId;
    auto def = charm(id, "flying", c.typeAttrs);
    auto f = rt::create<Flying>(rt::make<mining::item::Item>(def, 0, rt::String()), player,
                                view("<familiar id='" + id + "' tile='" + id + "'/>"),
                                mining::familiar::FamiliarType::getType(rt::String(id)));
    ASSERT_TRUE(f) << c.areaId;
    EXPECT_EQ(f->getTileBlockId(5, 0), c.overAir) << c.areaId;
    EXPECT_EQ(f->getTileBlockId(5, 1), -1) << c.areaId;  // over the ground
    EXPECT_NE(f->getTileBlockId(5, 2), -1) << c.areaId;  // the ground itself
    orvexfl::OrvexFL::remove(area->renderer);
    area->renderer = nullptr;
  }
  enter({"          ",
         "          ",
         "##########"}, 2, 1);
  area->id = rt::String("nowhere");
  // What is reported in 60 frames of the player alone, and in 60 frames
  // of the moth flying about once it is out: the moth's probes of every
  // frame add nothing but a lookup asked once.
  auto reports = [&] {
    std::vector<std::string> lines;
    traced = &lines;
    rt::TraceFn old = rt::Trace::setFunction(&capture);
    frame(60);
    rt::Trace::setFunction(old);
    traced = nullptr;
    return std::count(lines.begin(), lines.end(), std::string("No Area found: nowhere"));
  };
  place(8, 1);
  const auto alone = reports();
  wear(charm("moth", "flying"));
  place(2, 1);
  frame(5);
  auto before = pet<Flying>();
  const auto together = reports();
  auto f = pet<Flying>();
  EXPECT_EQ(before.get(), f.get());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->animation, rt::String("moth.fly"));
  // (Probed every frame, the lookup would report itself hundreds of times.)
  EXPECT_LE(together - alone, 1);
}

}  // namespace
