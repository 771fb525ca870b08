// The core data's attack effects: the effect animations and the attack
// sounds load without complaint, their files exist, and an effect named by
// an attack shows the real animation.

#include <gtest/gtest.h>

#include <filesystem>

#include "mining/support/CoreArt.hpp"
#include "mining/support/CoreDefs.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

class AttackEffectsDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    loadFileWithSounds("attack_effects.xml");
    playertest::loadCoreArt("attack_effect_tiles.png", 32, 32, "attack_effect_tiles.xml");
  }
};

TEST_F(AttackEffectsDataTest, EffectsAndSoundsLoadWithTheirFiles) {
  for (const std::string& l : lines) ADD_FAILURE() << l;
  for (const char* id : {"hit_slash", "hit_spark", "hit_zap"}) {
    EXPECT_TRUE(tiles::Tile::exists(rt::String(id))) << id;
    rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::find(rt::String(id));
    ASSERT_TRUE(a) << id;
    EXPECT_EQ(a->cdf->length(), 4) << id;
  }
  for (const char* id : {"attack_swing", "attack_zap", "attack_spit"}) {
    EXPECT_FALSE(orvexfl::adv::sound::Sound::getFile(rt::String(id)).isNull()) << id;
    EXPECT_TRUE(std::filesystem::exists(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/sounds/" + id + ".ogg")) << id;
  }
  EXPECT_TRUE(std::filesystem::exists(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang/attack_effects.xml"));
}

}  // namespace
