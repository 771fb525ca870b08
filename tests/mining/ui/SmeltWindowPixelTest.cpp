// The furnace of the core data on the GL renderer (Mesa under Xvfb): the
// player operates it with copper ore and coal in the bag and 60 of its 240
// fuel units stocked. Its smelter window shows the smelting and fuel recipes
// on the left; the queue on the right holds the collect-all row, a waiting
// bar, the bar in progress with its bar about a third full and a finished bar; the
// fuel gauge stands on its panel under the queue. The keyboard moves the
// focus onto the queue and down a row, whose recipe the details pane shows
// left of the queue.
// The whole container, drawn at 3/8 scale, is compared with
// golden/smelt_window.png (CRAGMERE_UPDATE_GOLDEN=1 writes it anew).

#include <gtest/gtest.h>

#include "controls/ClickableHandler.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/SmeltList.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "mining/ui/details/SmeltRecipeDetails.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using FurnaceData = hudtest::PlayerSceneData;

class SmeltWindowPixelTest : public hudtest::HudSceneTest<FurnaceData> {
 protected:
  void clearScene() override {
    mining::ui::SmeltWindow::shown = nullptr;
    HudSceneTest::clearScene();
  }
};

TEST_F(SmeltWindowPixelTest, TheFurnaceWithTheFocusOnAQueueRow) {
  control();
  rt::Ref<mining::Player> p = data.local();
  for (const char* id : {"copper_ore", "coal"}) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::get(rt::String(id));
    ASSERT_TRUE(d) << id;
    p->inventory->addItems(d, 6);
  }
  rt::Ref<mining::structure::StructureInfo> info =
      mining::structure::StructureInfo::getStructure(rt::String("furnace"));
  ASSERT_TRUE(info);
  auto furnace = rt::as<mining::structure::Smelter>(info->create(32, 48));
  ASSERT_TRUE(furnace);
  furnace->addFuel(60);
  rt::Ref<mining::item::Recipe> bar = mining::item::Recipe::get(rt::String("copper_bar"));
  ASSERT_TRUE(bar);
  furnace->queue->addSmeltItem(bar, 3);
  // One bar finished, the next a third done (the work of 40 fuel units of 25).
  furnace->queue->handleTick(1000);
  furnace->queue->handleTick(333);
  mining::ui::SmeltWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::SmeltWindow>>>();
  furnace->onOperate(p);
  ASSERT_EQ(mining::ui::SmeltWindow::shown->length(), 1);
  rt::Ref<mining::ui::SmeltWindow> window = mining::ui::SmeltWindow::shown->get(0);
  ASSERT_TRUE(window->get_stage());
  // Slid in; the open window advances the queue by these frames too.
  Data::frame(30);
  tap("right");  // from the recipes onto the queue
  tap("down");
  Data::frame(2);
  auto row = rt::as<platform::display::DisplayObject>(window->clickables->selected);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->get_parent(), window->smeltList->list);  // a queue row
  EXPECT_GT(window->details->_height, 0);                  // its recipe, left of the queue
  EXPECT_EQ(window->details->get_x() + window->details->_width, window->smeltList->get_x());
  ASSERT_NO_FATAL_FAILURE(stageUi());
  expectStageAsGolden("tests/mining/ui/golden/smelt_window.png");
}

}  // namespace
