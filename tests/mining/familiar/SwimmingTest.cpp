// The swimming familiar: it sees its player only in water, enters only
// water cells down to its depth limit, never perches, and its legs are
// swims. The handler does not call it back when the player leaves the
// water, however far the player walks on land.
#include <gtest/gtest.h>

#include <cmath>

#include "mining/familiar/Swimming.hpp"
#include "mining/familiar/support/MovementFixture.hpp"

namespace {

using mining::familiar::Swimming;

class FamiliarSwimmingTest : public familiartest::MovementFixture {
 protected:
  // A pond of columns 2-9 and rows 1-4 beside a long strip of land.
  void pond() {
    enter({"                                                                          ",
           "  WWWWWWWW                                                                ",
           "##WWWWWWWW################################################################",
           "##WWWWWWWW################################################################",
           "##WWWWWWWW################################################################",
           "##########################################################################"},
          5, 2);
  }
};

TEST_F(FamiliarSwimmingTest, SeesThePlayerOnlyInWaterAndEntersOnlyWater) {
  pond();
  wear(charm("eel", "swimming", "max_depth='3' underwater='true'"));
  auto s = pet<Swimming>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->animation, rt::String("eel.swim"));
  EXPECT_FALSE(s->canLand());
  EXPECT_EQ(s->getFlightAnim(), rt::String("eel.swim"));
  EXPECT_TRUE(std::isfinite(s->playerDistance()));
  EXPECT_TRUE(s->canEnterTile(4, 3));
  EXPECT_FALSE(s->canEnterTile(4, 4));   // below its depth limit
  EXPECT_FALSE(s->canEnterTile(12, 1));  // dry air over land
  place(20, 1);
  EXPECT_TRUE(std::isinf(s->playerDistance()));
  EXPECT_FALSE(s->getBlocker(100));  // no diving at anything while the player is on land
}

// Player out of the water and far away on land: no "too far" re-summoning;
// back in the water the familiar is still the same one.
TEST_F(FamiliarSwimmingTest, IsNotCalledBackWhenThePlayerLeavesTheWater) {
  pond();
  wear(charm("eel", "swimming", "underwater='true'"));
  auto s = pet<Swimming>();
  ASSERT_TRUE(s);
  place(72, 1);
  ASSERT_GT(std::fabs(s->Swimming::Familiar::playerDistance()), 1024);
  frame(120);
  EXPECT_EQ(pet<Swimming>().get(), s.get());
  EXPECT_EQ(s->get_parent().get(), area->renderer->over_objects.get());
  // Its swims keep it in the pond.
  auto c = cellOf(s);
  EXPECT_GE(c.first, 1);
  EXPECT_LE(c.first, 10);
  place(4, 2);
  frame(60);
  EXPECT_EQ(pet<Swimming>().get(), s.get());
}

}  // namespace
