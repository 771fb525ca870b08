// The player's HUD on the GL renderer (Mesa under Xvfb): the miner-like type
// with a weapon and a shield slot and one stat carrying a modifier, every
// part built from the core data's art and key caps; the whole 256 x 144
// container drawn at 3/8 scale and compared with the golden picture
// golden/player_hud.png (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).

#include <gtest/gtest.h>

#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using HudData = hudtest::PlayerSceneData;

class PlayerHudPixelTest : public hudtest::HudSceneTest<HudData> {};

TEST_F(PlayerHudPixelTest, ThePlayerHud) {
  control();
  rt::Ref<mining::Player> p = data.local(Data::type("<slot id='weapon'/><slot id='shield'/><stat id='health'/>"));
  auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(p));
  hud->init();
  p->stats->get(rt::String("health"))->tempBuff(2, 90);  // its modifier icon shows
  ASSERT_NO_FATAL_FAILURE(stageUi());
  // The modifier icon and the projectile displays fade in over 10 frames.
  for (int i = 0; i < 11; ++i) {
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  }
  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  EXPECT_GT(litPixels(*shot), 60);  // the HUD is on screen
  testsupport::compareWithGolden(shot, "tests/mining/ui/golden/player_hud.png");
}

}  // namespace
