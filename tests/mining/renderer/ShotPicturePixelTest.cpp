// Shots in an area on the GL renderer (Mesa under Xvfb), shown by the area
// renderer's projectile layer as the game shows them, with the shot pictures
// of the core data; compared with golden pictures (CRAGMERE_UPDATE_GOLDEN=1
// writes them anew):
//   - at night: a glowing orb and a glowing spark keep their colours in the
//     dark, the same orb drawn plainly goes dark with the ground;
//   - at noon: pebbles tinted plain, above 1 (brighter than the picture),
//     below 0 (a negative strength: black), and one deep under water, whose
//     blue tint is not capped and drives red below 0.
#include <gtest/gtest.h>

#include <string>

#include "AreaPictureFixture.hpp"
#include "mining/Player.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Projectile.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::renderer::Parallax;
using mining::world::Projectile;

class ShotPicturePixelTest : public areapicture::AreaPictureTest {
 protected:
  void SetUp() override {
    AreaPictureTest::SetUp();
    if (IsSkipped()) return;
    const rt::String folder(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/");
    tiles::Tile::loadTilesheet(rt::String("shots"), areatest::xml("<tilesheet width='16' height='16' sheet='shot_tiles.png'/>"),
                               folder);
    const char* tiles[][3] = {{"shot_pebble", "0", "0"}, {"shot_glow", "4", "0"}, {"shot_spark", "0", "1"}};
    for (const auto& t : tiles)
      tiles::Tile::setTile(rt::String(t[0]), rt::String(""),
                           areatest::xml(std::string("<tile id='") + t[0] + "' sheet='shots' x='" + t[1] + "' y='" +
                                         t[2] + "'/>"));
    tiles::TileAnimation::setAnimation(rt::String("shot_spark"),
                                       areatest::xml("<animation x='0' count='4' length='3'/>"));
  }
  // A standing shot (speed 0) of the element's attributes centred on pixel
  // (cx, cy), added to the area, so its sprite joins the projectile layer.
  static void place(const rt::Ref<mining::world::Area>& area, const std::string& attrs, int32_t cx, int32_t cy) {
    auto p = rt::make<Projectile>(nullptr, areatest::xml("<projectile " + attrs + "/>"), 1, 0, 0, 1000.0, nullptr,
                                  0.0, 0.0, 1.0, nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), nullptr);
    p->xPos = cx - 8;
    p->yPos = cy - 8;
    area->addProjectile(p);
  }
};

TEST_F(ShotPicturePixelTest, GlowingShotsShineInTheDark) {
  rt::Ref<mining::world::Area> area = ascii_area::AsciiArea{{"      ", "      ", "      ", "######"}}.build();
  const Scene scene = showArea(area, "sky");
  ASSERT_TRUE(scene.sky);
  Parallax::setTime(0);
  scene.sky->setAmbient(0.1, 0.1, 0.15);
  place(area, "tile='shot_glow' glow='true'", 16, 24);
  place(area, "tile='shot_glow'", 48, 24);
  place(area, "tile='shot_spark' animation='shot_spark' fps='10' glow='true' scale='2'", 80, 24);
  frames(3);
  renderer->render(*platform::Lib::stage());
  compareWithGolden("shot_glow_night.png");
}

TEST_F(ShotPicturePixelTest, TintsAboveOneAndBelowZero) {
  // Open water from 100 rows up: the empty cell of row 1 (column 5) is 101
  // rows deep, so the shot there has k = 101 / 64 and red below 0; lit back
  // walls keep the other shots' cells dry.
  rt::Ref<mining::world::Area> area =
      ascii_area::AsciiArea{{"      ", "b bb  ", "......", "######"}}
          .with('b', ascii_area::Cell{nullptr, "stone", mining::world::Area::FLAG_LIT})
          .water(-100)
          .build();
  const Scene scene = showArea(area, "sky");
  ASSERT_TRUE(scene.sky);
  Parallax::setTime(12);
  scene.sky->setAmbient(1, 1, 1);
  place(area, "tile='shot_pebble' scale='2'", 12, 24);
  place(area, "tile='shot_pebble' scale='2' color='FFC080' colorScale='2.5'", 36, 24);
  place(area, "tile='shot_pebble' scale='2' colorScale='-1'", 60, 24);
  place(area, "tile='shot_pebble' scale='2' underwater='true'", 88, 24);
  frames(3);
  renderer->render(*platform::Lib::stage());
  compareWithGolden("shot_tints_noon.png");
}

}  // namespace
