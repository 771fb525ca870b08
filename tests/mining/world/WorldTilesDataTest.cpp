// The world tilesheet of the core data: the tiles the movement rules, the
// light map and the tile breaks name, and animations whose lengths, hidden
// frames and glowing frames the renderer tests rely on.
#include <gtest/gtest.h>

#include "mining/world/support/TilesDataFixture.hpp"

namespace {

class WorldTilesDataTest : public areatest::TilesDataFixture {
 protected:
  void SetUp() override {
    TilesDataFixture::SetUp();
    load("world_tiles.png", "world_tiles.xml");
  }
};

TEST_F(WorldTilesDataTest, EveryNamedTileIsOnTheSheet) {
  for (const char* id : {"empty", "black", "ftl", "light", "glowmoss", "lava", "tile_break", "glow"}) {
    rt::Ref<tiles::Tile> t = tiles::Tile::get(rt::String(id));
    ASSERT_TRUE(t) << id;
    EXPECT_EQ(t->getWidth(), 16) << id;
  }
  EXPECT_FALSE(loggedPrefix("No Tile found"));
  for (const std::string& l : areatest::logLines()) ADD_FAILURE() << l;
}

TEST_F(WorldTilesDataTest, AnimationsHaveKnownLengthsHiddenAndGlowingFrames) {
  struct Case {
    const char* id;
    double length;
    int frames, hidden, glowing;
  };
  const Case cases[] = {
      {"ftl.engage", 20, 4, 0, 0}, {"ftl.disengage", 20, 4, 0, 0}, {"lava", 32, 4, 0, 0},
      {"lava.still", 0, 2, 0, 0},  {"lava.blink", 12, 2, 1, 0},    {"lava.glow", 20, 4, 0, 4},
      {"glowmoss", 5, 1, 0, 0},    {"light", 10, 1, 0, 0},
  };
  for (const Case& c : cases) {
    rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::get(rt::String(c.id));
    ASSERT_TRUE(a) << c.id;
    ASSERT_EQ(a->frames->length(), c.frames) << c.id;
    EXPECT_EQ(a->cdf->get(a->cdf->length() - 1), c.length) << c.id;
    int hidden = 0, glowing = 0;
    for (const auto& f : a->frames->items()) {
      hidden += !f->visible;
      glowing += f->glow;
    }
    EXPECT_EQ(hidden, c.hidden) << c.id;
    EXPECT_EQ(glowing, c.glowing) << c.id;
  }
  // The drive powers down through the same frames the other way round.
  auto up = tiles::TileAnimation::get(rt::String("ftl.engage"));
  auto down = tiles::TileAnimation::get(rt::String("ftl.disengage"));
  EXPECT_EQ(up->frames->get(0)->x, down->frames->get(3)->x);
}

}  // namespace
