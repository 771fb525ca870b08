// The ember dragon breathing fire, on the GL renderer (Mesa under Xvfb): the
// dragon's sprite in the area's object layer showing its breath, and the
// fireballs its breath fires from its jaws in the projectile layer, with the
// dragon art of the core data; compared with a golden picture
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).
#include <gtest/gtest.h>

#include <string>

#include "AreaPictureFixture.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Dragon.hpp"
#include "mining/enemy/DragonRenderer.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Area.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::renderer::Parallax;

class DragonBreathPixelTest : public areapicture::AreaPictureTest {
 protected:
  void SetUp() override {
    AreaPictureTest::SetUp();
    if (IsSkipped()) return;
    const rt::String folder(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/");
    tiles::Tile::loadTilesheet(rt::String("dragon"),
                               areatest::xml("<tilesheet width='48' height='32' sheet='dragon_tiles.png'/>"), folder);
    tiles::Tile::loadTilesheet(rt::String("fire"),
                               areatest::xml("<tilesheet width='16' height='16' sheet='dragon_fire.png'/>"), folder);
    tiles::Tile::setTile(rt::String("ember_dragon"), rt::String(""),
                         areatest::xml("<tile id='ember_dragon' sheet='dragon' x='0' y='0'/>"));
    tiles::Tile::setTile(rt::String("dragon_fire"), rt::String(""),
                         areatest::xml("<tile id='dragon_fire' sheet='fire' x='0' y='0'/>"));
    const char* anims[][3] = {{"sleep", "0", "2"}, {"idle", "2", "2"}, {"breath", "11", "2"}};
    for (const auto& a : anims)
      tiles::TileAnimation::setAnimation(rt::String(std::string("ember_dragon.") + a[0]),
                                         areatest::xml(std::string("<animation x='") + a[1] + "' count='" + a[2] +
                                                       "' length='40'/>"));
  }
};

TEST_F(DragonBreathPixelTest, TheDragonBreathesFireFromItsJaws) {
  rt::Ref<mining::world::Area> area = ascii_area::AsciiArea{{"      ", "      ", "      ", "######"}}.build();
  const Scene scene = showArea(area, "sky");
  ASSERT_TRUE(scene.sky);
  Parallax::setTime(12);
  scene.sky->setAmbient(1, 1, 1);
  auto def = rt::make<mining::enemy::EnemyInfo>(view(
      "<enemy id='ember_dragon' type='Dragon' health='400' tile='ember_dragon'>"
      "<attack type='breath' state='standing' damage='1' range='5' animation='breath'>"
      "<projectile tile='dragon_fire' speed='0' offsetX='-18' offsetY='-6' passTile='true'/></attack></enemy>"));
  auto dragon = rt::as<mining::enemy::Dragon>(def->create(rt::Dynamic(56), rt::Dynamic(32)));
  ASSERT_TRUE(dragon);
  area->addObject(dragon);
  frames(1);
  auto sprite = rt::as<mining::enemy::DragonRenderer>(dragon->renderer);
  ASSERT_TRUE(sprite);
  // The standing breath, fired ahead (to the left) from the jaws, twice.
  rt::Ref<mining::enemy::Attack> breath = sprite->getAttack();
  ASSERT_TRUE(breath);
  dragon->attacks = 0;
  sprite->fireProjectile(-1, 0, breath, nullptr);
  sprite->setFrame(1);
  frames(2);
  renderer->render(*platform::Lib::stage());
  compareWithGolden("dragon_breath.png");
}

}  // namespace
