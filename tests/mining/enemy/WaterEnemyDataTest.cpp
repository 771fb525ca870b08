// The core data's water creatures and shore hazards: every definition reads
// cleanly and makes an enemy of its kind with its loot, and every animation
// state their definitions and attacks name is in their art.

#include <string>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Floating.hpp"
#include "mining/enemy/FloatUpDown.hpp"
#include "mining/enemy/Trap.hpp"
#include "mining/enemy/Underwater.hpp"
#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

// Checks the water creature definitions against the classes they create and the art they need,
// driven by tables of ids. One test loads the definition file, looks up each id and creates an
// object from it; the other loads the tile sheet and looks up names in it. A creature added to the
// data is covered only once its id is added to these tables.
class WaterEnemyDataTest : public minetest::CoreDefsTest {};

TEST_F(WaterEnemyDataTest, EveryCreatureIsOfItsKindWithItsLoot) {
  loadFile("enemies_water.xml");
  EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines[0]);
  struct Case {
    const char* id;
    const char* kind;
    int attacks;
  };
  const Case cases[] = {
      {"pond_pike", "com.tamsinvoll.mining.enemy.Underwater", 1},
      {"lily_toad", "com.tamsinvoll.mining.enemy.Floating", 1},
      {"drift_jelly", "com.tamsinvoll.mining.enemy.FloatUpDown", 1},
      {"snap_vine", "com.tamsinvoll.mining.enemy.Trap", 1},
      {"spine_mound", "com.tamsinvoll.mining.enemy.Trap", 1},
  };
  for (const Case& c : cases) {
    auto e = rt::as<mining::enemy::EnemyInfo>(mining::world::ObjectInfo::_get(rt::String(c.id)));
    // The assertion ends the test here when the id has no enemy definition, because the lines
    // below dereference it.
    ASSERT_TRUE(e) << c.id;
    rt::Ref<mining::world::Object> made = e->create(rt::Dynamic(0), rt::Dynamic(0));
    ASSERT_TRUE(made) << c.id;
    // Compares the runtime class of the created object, so a definition whose type picks the wrong
    // class fails even though creation succeeded.
    EXPECT_EQ(made->__class()->name().std(), c.kind) << c.id;
    EXPECT_GE(e->loot->length(), 1) << c.id;
  }
  for (const char* id : {"pike_scale", "toad_slime", "jelly_gel", "vine_thorn", "mound_spine"}) def(id);
}

TEST_F(WaterEnemyDataTest, EveryNamedAnimationIsInTheArt) {
  playertest::loadCoreArt("water_enemy_tiles.png", 16, 16, "water_enemy_tiles.xml");
  for (const char* id : {"pond_pike.idle", "pond_pike.walk", "pond_pike.bite", "pond_pike.hit", "lily_toad.idle",
                         "lily_toad.walk", "lily_toad.spit", "lily_toad.hit", "drift_jelly.idle", "drift_jelly.hit",
                         "drift_jelly.sting", "snap_vine.idle", "snap_vine.snap", "snap_vine.hit",
                         "spine_mound.idle", "spine_mound.spines"})
    EXPECT_TRUE(tiles::TileAnimation::find(rt::String(id))) << id;
  // These ids are looked up as tiles, not animations: the creatures themselves, the toad's spit
  // and the loot items.
  for (const char* id : {"pond_pike", "lily_toad", "drift_jelly", "snap_vine", "spine_mound", "toad_spit",
                         "pike_scale", "toad_slime", "jelly_gel", "vine_thorn", "mound_spine"})
    EXPECT_TRUE(tiles::Tile::_get(rt::String(id))) << id;
}

}  // namespace
