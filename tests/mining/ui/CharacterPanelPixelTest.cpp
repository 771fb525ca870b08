// The character panel on the GL renderer (Mesa under Xvfb): a miner with a
// modified sword, armour and a pickaxe, an attack stat, some experience and
// a storage row, drawn at half scale over a plain panel background and
// compared with golden/character_panel.png (CRAGMERE_UPDATE_GOLDEN=1 writes
// it anew).

#include <gtest/gtest.h>

#include "mining/item/Item.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/CharacterPanel.hpp"
#include "mining/ui/WindowFactory.hpp"
#include "mining/ui/support/PanelFixture.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

struct PanelData : paneltest::PanelFixture {
  void TestBody() override {}
  using PanelFixture::def;
  using PanelFixture::fresh;
  using PanelFixture::item;
  using PanelFixture::player;
  using PanelFixture::SetUp;
  using PanelFixture::show;
  using PanelFixture::stat;
  using PanelFixture::TearDown;
  using PanelFixture::wear;
};

class CharacterPanelPixelTest : public rendertest::GLSceneTest<PanelData> {};

TEST_F(CharacterPanelPixelTest, TheMinersNumbersIconsAndLevelBar) {
  data.fresh("<slot id='armor' priority='6'/>");
  data.def("<item id='ruby'><modifiers attack='2'/></item>");
  auto sword = data.def("<item id='blade' slot='weapon' attack='5' icon='sword'/>");
  auto mail = data.def("<item id='mail' slot='armor' defense='8' icon='stone'/>");
  auto pick = data.def("<item id='pick' slot='pickaxe' mine='3' icon='gem'/>");
  data.wear("weapon", data.item(sword, "mruby&"));
  data.wear("armor", data.item(mail));
  data.wear("pickaxe", data.item(pick));
  data.stat("attack", 3);
  data.stat("defense", -2);
  data.player->experience = 30;
  rt::Ref<mining::item::Storage> power = data.player->getStorage(rt::String("power"));
  power->cached_value = 40;
  power->cached_max_value = 100;

  auto panel = rt::make<mining::ui::CharacterPanel>(data.player, 180, 120);
  data.show(panel);  // on the game's stage: every number and icon filled in
  auto box = rt::make<platform::display::Sprite>();
  if (rt::Ref<platform::display::DisplayObject> bg = mining::ui::WindowFactory::panel(180, 120)) box->addChild(bg);
  box->addChild(panel);
  box->set_scaleX(0.5);
  box->set_scaleY(0.5);
  stage->addChild(box);
  renderer->render(*stage);
  rt::Ref<platform::display::BitmapData> shot = renderer->readPixels();
  EXPECT_GT(litPixels(*shot), 400);
  testsupport::compareWithGolden(shot, "tests/mining/ui/golden/character_panel.png");
}

}  // namespace
