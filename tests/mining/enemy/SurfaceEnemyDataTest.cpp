// The core data's surface enemies: every definition reads cleanly and makes
// a surface enemy with its loot and attacks, and every animation state and
// tile they name is in their art.

#include <string>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

class SurfaceEnemyDataTest : public minetest::CoreDefsTest {};

TEST_F(SurfaceEnemyDataTest, EveryCreatureIsASurfaceEnemyWithItsLootAndAttacks) {
  loadFileWithSounds("enemies_surface.xml");
  EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines[0]);
  struct Case {
    const char* id;
    const char* attackType;
  };
  const Case cases[] = {{"field_beetle", "melee"}, {"bomb_runner", "bomb"}, {"cave_bat", "melee"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto e = rt::as<mining::enemy::EnemyInfo>(mining::world::ObjectInfo::_get(rt::String(c.id)));
    ASSERT_TRUE(e);
    rt::Ref<mining::world::Object> made = e->create(rt::Dynamic(0), rt::Dynamic(0));
    ASSERT_TRUE(made);
    EXPECT_TRUE(rt::as<mining::enemy::Surface>(made));
    EXPECT_GE(e->loot->length(), 1);
    ASSERT_GE(e->attacks->length(), 1);
    EXPECT_EQ(e->attacks->get(0)->type.std(), c.attackType);
  }
  for (const char* id : {"beetle_shell", "bat_wing"}) def(id);
  // The runner stands on the ledge it bombs through: a bomb stopped by tiles
  // would end in that ledge and never reach what lies below.
  auto runner = rt::as<mining::enemy::EnemyInfo>(mining::world::ObjectInfo::_get(rt::String("bomb_runner")));
  ASSERT_TRUE(runner);
  auto bomb = runner->attacks->get(0)->xml;
  ASSERT_TRUE(bomb);
  EXPECT_EQ(bomb->node().child("projectile").attribute("passTile").as_string(), std::string("true"));
}

TEST_F(SurfaceEnemyDataTest, EveryNamedAnimationIsInTheArt) {
  playertest::loadCoreArt("surface_enemy_tiles.png", 16, 16, "surface_enemy_tiles.xml");
  for (const char* kind : {"field_beetle", "bomb_runner", "cave_bat"})
    for (const char* state : {"idle", "walk", "attack", "hit"})
      EXPECT_TRUE(tiles::TileAnimation::find(rt::String(std::string(kind) + "." + state))) << kind << "." << state;
  for (const char* id : {"cave_bat.hover", "cave_bat.fly", "cave_bat.hover_hit"})
    EXPECT_TRUE(tiles::TileAnimation::find(rt::String(id))) << id;
  for (const char* id : {"field_beetle", "bomb_runner", "cave_bat", "runner_bomb", "beetle_shell", "bat_wing"})
    EXPECT_TRUE(tiles::Tile::_get(rt::String(id))) << id;
}

}  // namespace
