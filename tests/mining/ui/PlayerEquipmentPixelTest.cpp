// The player's equipment window on the GL renderer (Mesa under Xvfb), opened
// by its key from the HUD: a worn pickaxe, a vanity cell beside every slot
// row, the character panel, and the controller's focus moved down onto the
// second slot row and then across onto its vanity cell. The whole 256 x 144
// container, drawn at 3/8 scale, is compared with
// golden/player_equipment.png (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).

#include <gtest/gtest.h>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/EquipmentSlotRendererListButton.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using EquipmentData = hudtest::PlayerSceneData;

class PlayerEquipmentPixelTest : public hudtest::HudSceneTest<EquipmentData> {
 protected:
  void clearScene() override {
    dropHud();
    mining::ui::PlayerEquipment::opened = nullptr;
    HudSceneTest::clearScene();
  }
};

TEST_F(PlayerEquipmentPixelTest, TheEquipmentWithTheFocusOnAVanityCell) {
  control();
  rt::Ref<mining::Player> p = data.local(EquipmentData::type(
      "<slot id='pickaxe' priority='10'/><slot id='weapon' priority='9'/><slot id='head' priority='5'/>"
      "<slot id='body' priority='5'/><slot id='vanity_head' priority='-1' vanity='true'/>"));
  rt::Ref<mining::item::ItemInfo> pick = mining::item::ItemInfo::get(rt::String("pickaxe"));
  ASSERT_TRUE(pick);
  p->equipment->get(rt::String("pickaxe"))->set(rt::Dynamic(rt::make<mining::item::Item>(pick, 0, rt::String())));
  auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(p));
  hud->init();
  mining::ui::PlayerEquipment::opened = rt::make<rt::DynArray>();
  tap("equipment");
  ASSERT_EQ(mining::ui::PlayerEquipment::opened->length(), 1);
  auto window = mining::ui::PlayerEquipment::opened->get(0).as<mining::ui::PlayerEquipment>();
  ASSERT_TRUE(window && window->get_stage());
  Data::frame(30);  // slid in
  tap("down");
  tap("right");
  Data::frame(2);
  auto focus = rt::as<mining::ui::_EquipmentSlotRenderer::ListButton>(window->clickables->selected);
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->item.std(), "weapon");
  EXPECT_TRUE(focus->compact);
  ASSERT_NO_FATAL_FAILURE(stageUi());
  expectStageAsGolden("tests/mining/ui/golden/player_equipment.png");
}

}  // namespace
