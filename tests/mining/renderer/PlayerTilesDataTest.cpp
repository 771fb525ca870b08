// The core player art that the sprites and controllers time themselves by:
// the cumulative ends of the animations and the offsets their frames carry.

#include <gtest/gtest.h>

#include <vector>

#include "mining/renderer/PlayerSpriteFixture.hpp"

namespace {

// Looks up animations and tiles by id in the loaded core art and compares their timing, frame
// offsets and widths with literal tables. The inherited SetUp starts capturing trace lines before
// it reads the art, so the first test can also turn a complaint from loading into a failure.
class PlayerTilesDataTest : public spritetest::PlayerSpriteFixture {};

TEST_F(PlayerTilesDataTest, AnimationsHaveTheirKnownCumulativeEnds) {
  struct Case {
    const char* id;
    std::vector<double> cdf;
  } cases[] = {
      {"single", {1}},
      {"player.idle", {10, 20}},
      {"player.walk", {5, 10, 15, 20}},
      {"player.walk.heavy", {8, 16, 24, 32}},
      {"player.mine", {5, 10}},
      {"player.mine2", {7, 14}},
      {"player.mine3", {10, 20}},
      {"player.hit", {10}},
      {"player.death", {40}},
      {"player.walk.arms", {5, 10, 15, 20}},
      {"player.hit.top", {5, 10}},
      {"death", {4, 8, 12}},
      {"equipment.walk", {5, 10, 15, 20}},
      {"equipment.pickaxe", {4, 8, 12}},
      {"equipment.pickaxe.loop", {4, 8}},
      {"equipment.weapon", {3, 6, 9}},
      {"equipment.jetpack.fly.self", {5, 10}},
      {"projectile", {3, 6}},
  };
  for (const Case& c : cases) {
    rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::find(rt::String(c.id));
    ASSERT_TRUE(a) << c.id;
    // The ends are running totals: {4, 8, 12} stands for three frames of 4 each, so changing one
    // duration moves that frame's end and those after it.
    EXPECT_EQ(a->cdf->items(), c.cdf) << c.id;
  }
  // Looking up the ids above must not trace anything either. A captured line fails the test with
  // its own text as the message.
  for (const std::string& l : lines()) ADD_FAILURE() << l;
}

TEST_F(PlayerTilesDataTest, FramesCarryTheirMovementAndParentOffsets) {
  struct Case {
    const char* id;
    int32_t frame, offsetY, parentX, parentY;
  } cases[] = {
      {"equipment.walk", 1, -1, 0, 0},
      {"equipment.walk", 2, 0, 0, 0},
      {"equipment.pickaxe", 2, 0, 2, 0},
      {"equipment.jetpack.fly.self", 1, 0, 0, -2},
  };
  for (const Case& c : cases) {
    auto f = tiles::TileAnimation::find(rt::String(c.id))->frames->get(c.frame);
    EXPECT_EQ(f->offsetY, c.offsetY) << c.id << c.frame;
    EXPECT_EQ(f->parentX, c.parentX) << c.id << c.frame;
    EXPECT_EQ(f->parentY, c.parentY) << c.id << c.frame;
  }
  for (const char* tile : {"player_body", "beard", "player_arms", "tool", "tool_arms", "death", "projectile"})
    EXPECT_EQ(tiles::Tile::get(rt::String(tile))->getWidth(), 16) << tile;
}

}  // namespace
