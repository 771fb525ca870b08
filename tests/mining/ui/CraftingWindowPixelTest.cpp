// The joiner's bench of the core data on the GL renderer (Mesa under Xvfb):
// operated by the player, its crafting window lists the bench's recipes
// under category tabs with the details pane beside them; the keyboard moves
// the focus onto the second row, whose recipe the pane then shows. The whole
// 256 x 144 container, drawn at 3/8 scale, is compared with
// golden/crafting_window.png (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).

#include <gtest/gtest.h>

#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using BenchData = hudtest::PlayerSceneData;

class CraftingWindowPixelTest : public hudtest::HudSceneTest<BenchData> {
 protected:
  void clearScene() override {
    mining::ui::CraftingWindow::opened = nullptr;
    HudSceneTest::clearScene();
  }
};

TEST_F(CraftingWindowPixelTest, TheJoinersBenchWithTheFocusOnARow) {
  control();
  rt::Ref<mining::Player> p = data.local();
  for (const char* id : {"iron_dust", "dirt", "stone", "eggs"}) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::get(rt::String(id));
    ASSERT_TRUE(d) << id;
    p->inventory->addItems(d, 3);
  }
  auto info = rt::as<mining::structure::StructureInfo>(mining::structure::StructureInfo::get(rt::String("joiners_bench")));
  ASSERT_TRUE(info);
  rt::Ref<mining::structure::Structure> bench = rt::as<mining::structure::Structure>(info->create(0, 0));
  ASSERT_TRUE(bench);
  mining::ui::CraftingWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::CraftingWindow>>>();
  bench->onOperate(p);
  ASSERT_EQ(mining::ui::CraftingWindow::opened->length(), 1);
  rt::Ref<mining::ui::CraftingWindow> window = mining::ui::CraftingWindow::opened->get(0);
  ASSERT_TRUE(window->get_stage());
  ASSERT_TRUE(window->tabs);
  // "all", the vehicle tab (the campfire and the cart), materials and food.
  EXPECT_EQ(window->tabs->tabs().size(), 4u);
  Data::frame(30);  // slid in
  tap("right");  // from the tab bar into the list
  tap("down");
  Data::frame(2);
  ASSERT_TRUE(window->clickables->selected);
  EXPECT_GT(window->details->_height, 0);  // the focused row's recipe
  ASSERT_NO_FATAL_FAILURE(stageUi());
  expectStageAsGolden("tests/mining/ui/golden/crafting_window.png");
}

}  // namespace
