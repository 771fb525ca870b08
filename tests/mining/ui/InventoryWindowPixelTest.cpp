// The player's inventory window on the GL renderer (Mesa under Xvfb), opened
// by its key from the HUD and driven by the keyboard: the core data's items
// in the list, the hotkey panel on, and the keyboard focus moved onto the
// second row, whose item the details pane then describes. The whole 256 x 144
// container, drawn at 3/8 scale, is compared with golden/inventory_window.png
// (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).

#include <gtest/gtest.h>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/SharedObject.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using InventoryData = hudtest::PlayerSceneData;

class InventoryWindowPixelTest : public hudtest::HudSceneTest<InventoryData> {
 protected:
  void clearScene() override {
    dropHud();
    mining::ui::WeightInventoryWindow::opened = nullptr;
    HudSceneTest::clearScene();
  }
};

TEST_F(InventoryWindowPixelTest, TheInventoryWithTheFocusOnARow) {
  control();
  rt::Ref<mining::Player> p = data.local();
  p->state->flags->set(rt::String("allow_hotkeys"), true);
  for (const char* id : {"stone", "copper", "bread", "pickaxe"}) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::get(rt::String(id));
    ASSERT_TRUE(d) << id;
    p->inventory->addItems(d, 3);
  }
  auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(p));
  hud->init();
  mining::ui::WeightInventoryWindow::opened = rt::make<rt::DynArray>();
  tap("inventory");
  ASSERT_EQ(mining::ui::WeightInventoryWindow::opened->length(), 1);
  auto window = mining::ui::WeightInventoryWindow::opened->get(0).as<mining::ui::WeightInventoryWindow>();
  ASSERT_TRUE(window && window->get_stage());
  Data::frame(30);  // slid in, the list built
  tap("right");  // from the tab bar into the list
  tap("down");
  Data::frame(2);
  ASSERT_TRUE(window->clickables->selected);
  EXPECT_TRUE(window->paneItem());
  ASSERT_NO_FATAL_FAILURE(stageUi());
  expectStageAsGolden("tests/mining/ui/golden/inventory_window.png");
}

}  // namespace
