// The walking familiar frame by frame on small maps: following the player
// over land and through water, approaching and biting an enemy, the way
// across a wrapping area's seam, and being called back when no route leads
// to the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/familiar/Ground.hpp"
#include "mining/familiar/support/MovementFixture.hpp"
#include "mining/support/ScriptedEnemy.hpp"

namespace {

using mining::familiar::Ground;

class FamiliarGroundTest : public familiartest::MovementFixture {};

// Summoned beside the player at column 2, the pup starts walking as soon as
// the player stands ten tiles east: a fresh quantum of two pixels in the
// frame it plans (the next node is eight nodes from the end), two quanta a
// frame after that while no tile is reached, slowing to one pixel a time
// unit near the end, and it stops, idle, on the tile next to the player.
TEST_F(FamiliarGroundTest, FollowsThePlayerTileByTileAndStopsBesideIt) {
  enter({"                    ",
         "                    ",
         "####################"}, 2, 1);
  wear(charm("pup", "ground"));
  auto g = pet<Ground>();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->get_x(), 40);
  EXPECT_EQ(g->animation, rt::String("pup.idle"));
  place(12, 1);
  std::vector<double> xs;
  for (int i = 0; i < 4; ++i) {
    frame(1);
    xs.push_back(g->get_x());
  }
  EXPECT_EQ(xs, (std::vector<double>{42, 46, 50, 54}));
  EXPECT_EQ(g->animation, rt::String("pup.walk"));
  ASSERT_TRUE(g->path);
  EXPECT_TRUE(g->startPath);
  frame(80);
  EXPECT_FALSE(g->path);
  EXPECT_EQ(g->animation, rt::String("pup.idle"));
  EXPECT_EQ(cellOf(g), std::make_pair(11, 1));
  EXPECT_EQ(g->get_scaleX(), -1);  // it faced east on the way
}

// Exactly 64 pixels away an idle familiar stays; one more pixel starts a walk.
TEST_F(FamiliarGroundTest, TheIdleReplanStartsOnlyBeyondFourTiles) {
  enter({"                    ",
         "                    ",
         "####################"}, 2, 1);
  wear(charm("pup", "ground"));
  auto g = pet<Ground>();
  ASSERT_TRUE(g);
  player->setPosition(static_cast<int32_t>(g->get_x()) + 64 - 8, 16, true);
  ASSERT_DOUBLE_EQ(g->playerDistance(), 64);
  frame(1);
  EXPECT_FALSE(g->path);
  player->setPosition(player->xPos + 1, 16, true);
  frame(1);
  EXPECT_TRUE(g->path);
}

// Through a pond: the route runs over the water cells and the walk cycle,
// re-chosen at every cycle's end, turns into the swim and back to the walk.
TEST_F(FamiliarGroundTest, SwimsWhereItsRouteCrossesWater) {
  enter({"                    ",
         "       ~~~~         ",
         "#######~~~~#########",
         "#######~~~~#########",
         "####################"}, 2, 1);
  wear(charm("pup", "ground", "underwater='true'"));
  auto g = pet<Ground>();
  ASSERT_TRUE(g);
  place(16, 1);
  std::vector<std::string> anims;
  for (int i = 0; i < 120; ++i) {
    frame(1);
    const std::string a = g->animation.std();
    if (anims.empty() || anims.back() != a) anims.push_back(a);
  }
  EXPECT_EQ(anims, (std::vector<std::string>{"pup.walk", "pup.swim", "pup.walk", "pup.idle"}));
  EXPECT_EQ(cellOf(g), std::make_pair(15, 1));
}

// A beetle in front of it near the player: the pup walks up to it and bites
// (the attack animation plays and the beetle loses health), without a route.
TEST_F(FamiliarGroundTest, WalksUpToAnEnemyNearThePlayerAndBitesIt) {
  enter({"                    ",
         "                    ",
         "####################"}, 8, 1);
  wear(charm("pup", "ground", "", "<attack damage='3' range='0.75' cost='1' cooldown='40'/>"));
  auto g = pet<Ground>();
  ASSERT_TRUE(g);
  ASSERT_EQ(g->get_scaleX(), 1);  // facing west, toward the beetle
  auto beetle = enemytest::ScriptedEnemy::make("beetle", 30, 5 * 16, 16);
  area->addObject(beetle);
  const double start = g->get_x();
  int bitten = -1;
  for (int i = 0; i < 40 && bitten < 0; ++i) {
    frame(1);
    if (g->animation == rt::String("pup.attack")) bitten = i;
  }
  ASSERT_GE(bitten, 0);
  EXPECT_LT(g->get_x(), start);
  EXPECT_FALSE(g->path);
  EXPECT_LT(beetle->health, 30);
  // Its charm paid for the bite.
  EXPECT_GE(g->item->value, 1);
}

// In an area 20 columns wide that wraps, a player just across the seam is
// reached across it: the first node is column 0, then 19.
TEST_F(FamiliarGroundTest, CrossesTheSeamOfAWrappingArea) {
  enter({"                    ",
         "                    ",
         "####################"}, 2, 1, 20);
  wear(charm("pup", "ground"));
  auto g = pet<Ground>();
  ASSERT_TRUE(g);
  g->set_x(1 * 16 + 8);
  place(17, 1);
  ASSERT_TRUE(g->pathfind());
  ASSERT_TRUE(g->path);
  EXPECT_EQ(g->path->x, 0);
  ASSERT_TRUE(g->path->parent);
  EXPECT_EQ(g->path->parent->x, 19);
  EXPECT_EQ(g->adjustX(-1), 19);
  EXPECT_EQ(g->adjustX(20), 0);
}

// No route back within the search's reach: the familiar is summoned anew
// beside the player.
TEST_F(FamiliarGroundTest, IsCalledBackWhenNoRouteLeadsToThePlayer) {
  enter({"                    ",
         "        #           ",
         "        #           ",
         "####################"}, 2, 2);
  wear(charm("pup", "ground"));
  auto first = pet<Ground>();
  ASSERT_TRUE(first);
  // The player beyond a wall the pup cannot climb (it walks only where it can stand).
  place(14, 2);
  first->set_y(first->get_y());
  // Only the top of the wall leads over; block it.
  area->tiles::TileMap::setTile(8, 0, -1, ascii_area::AsciiArea::cellValue(*area, {"dirt", "stone"}));
  frame(2);
  auto now = pet<Ground>();
  ASSERT_TRUE(now);
  EXPECT_NE(now.get(), first.get());
  EXPECT_NEAR(now->get_x(), player->getBounds()->x + 8, 0.5);
}

// The familiar of another player never plans routes: it stays put however
// far its player walks, and only the base step runs.
TEST_F(FamiliarGroundTest, AnotherPlayersFamiliarNeverSearches) {
  enter({"                    ",
         "                    ",
         "####################"}, 2, 1);
  auto def = charm("pup", "ground");
  auto other = remote(type("<slot id='familiar'/>"));
  other->setPosition(32, 16, true);
  area->addObject(other);
  auto t = mining::familiar::FamiliarType::getType(rt::String("pup"));
  auto it = rt::make<mining::item::Item>(def, 0, rt::String());
  auto g = rt::as<Ground>(t->create(it, other, view("<familiar id='pup' tile='pup'/>")));
  ASSERT_TRUE(g);
  area->renderer->over_objects->addChildAt(g, 0);
  other->setPosition(12 * 16, 16, true);
  const double x = g->get_x();
  frame(30);
  EXPECT_EQ(g->get_x(), x);
  EXPECT_FALSE(g->path);
  orvexfl::OrvexFL::remove(g);
}

}  // namespace
