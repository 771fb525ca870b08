// One tinted player stack on the GL renderer (Mesa under Xvfb): the miner's
// baked body in its colours, a worn helmet, the held tool behind the body
// with its skin-tinted hands, and the beard, compared with the golden picture
// golden/player_stack.png (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).

#include <gtest/gtest.h>

#include <string>

#include "mining/Player.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/renderer/PlayerSpriteFixture.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/GoldenPicture.hpp"

namespace {

struct HeroData : spritetest::PlayerSpriteFixture {
  void TestBody() override {}
  using spritetest::PlayerSpriteFixture::hero;
  using spritetest::PlayerSpriteFixture::item;
  using spritetest::PlayerSpriteFixture::SetUp;
  using spritetest::PlayerSpriteFixture::TearDown;
  using spritetest::PlayerSpriteFixture::wear;
};

class PlayerSpritePixelTest : public rendertest::GLSceneTest<HeroData> {
 protected:
  using Data = HeroData;
};

TEST_F(PlayerSpritePixelTest, ATintedPlayerStack) {
  auto p = data.hero();
  Data::wear(p, "head", Data::item("<item id='helm' slot='head'/>"));
  auto r = rt::make<mining::renderer::PlayerRendererBase>(p);
  p->renderer = r;
  r->set_x(48);
  r->set_y(32);
  r->set_scaleX(2);
  r->set_scaleY(2);
  stage->addChild(r);
  r->setActive(Data::item("<item id='tool' slot='pickaxe' arms='tool_arms'/>"),
               rt::make<mining::item::ItemMutable>(nullptr, rt::String()), rt::String("pickaxe"));
  r->setAnimation(rt::String("walk"));
  r->incFrame(6 / r->sprite->sprite->deltaFrame, true);  // the second walk frame
  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  EXPECT_GT(litPixels(*shot), 100);  // the player is on screen
  testsupport::compareWithGolden(shot, "tests/mining/renderer/golden/player_stack.png");
}

}  // namespace
