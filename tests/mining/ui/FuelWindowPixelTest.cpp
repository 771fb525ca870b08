// The camp brazier of the core data on the GL renderer (Mesa under Xvfb):
// operated by the player, its fuel window lists the brazier's foods (coal
// and peat) with the details pane beside them, the on/off switch and the
// collect button below the list, and the fuel gauge on its panel at the
// window's lower right edge, flashing-free at 40 of 120 units. The keyboard
// moves the focus from the switch onto the rows and down onto the second
// row, whose recipe the pane then shows.
// The whole 256 x 144 container, drawn at 3/8 scale, is compared with
// golden/fuel_window.png. An empty brazier's gauge, taken off its window and
// drawn at full size once its texts have turned dark red, is compared with
// golden/fuel_gauge_empty.png (CRAGMERE_UPDATE_GOLDEN=1 writes them anew).

#include <gtest/gtest.h>

#include "controls/ClickableHandler.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using BrazierData = hudtest::PlayerSceneData;

class FuelWindowPixelTest : public hudtest::HudSceneTest<BrazierData> {
 protected:
  void clearScene() override {
    mining::ui::FuelWindow::shown = nullptr;
    HudSceneTest::clearScene();
  }
  // The camp brazier's window for the player, holding `fuel` units, with
  // three coal and three peat in the player's inventory.
  rt::Ref<mining::ui::FuelWindow> openBrazier(int32_t fuel) {
    rt::Ref<mining::Player> p = data.local();
    for (const char* id : {"coal", "peat"}) {
      rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::get(rt::String(id));
      EXPECT_TRUE(d) << id;
      if (d) p->inventory->addItems(d, 3);
    }
    rt::Ref<mining::item::ItemInfo> brazier = mining::item::ItemInfo::get(rt::String("camp_brazier"));
    EXPECT_TRUE(brazier);
    if (!brazier) return nullptr;
    auto o = rt::create<mining::world::FuelableObject>(
        rt::make<mining::world::ItemObjectInfo>(brazier, rt::String(), rt::String()), 32, 48);
    o->health = fuel;
    mining::ui::FuelWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::FuelWindow>>>();
    o->doOperate(p);
    EXPECT_EQ(mining::ui::FuelWindow::shown->length(), 1);
    if (mining::ui::FuelWindow::shown->length() != 1) return nullptr;
    rt::Ref<mining::ui::FuelWindow> window = mining::ui::FuelWindow::shown->get(0);
    EXPECT_TRUE(window->get_stage());
    EXPECT_TRUE(window->gauge);
    return window->gauge ? window : nullptr;
  }
};

TEST_F(FuelWindowPixelTest, TheCampBrazierWithTheFocusOnARow) {
  control();
  rt::Ref<mining::ui::FuelWindow> window = openBrazier(40);
  ASSERT_TRUE(window);
  Data::frame(30);  // slid in
  tap("right");  // from the switch onto the first row
  tap("down");
  Data::frame(2);
  auto row = rt::as<platform::display::DisplayObject>(window->clickables->selected);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->get_y(), 12);  // the second row: peat
  ASSERT_TRUE(window->clickables->selected);
  EXPECT_GT(window->details->_height, 0);  // the focused row's recipe
  EXPECT_EQ(window->gauge->fuel_num->get().toString().std(), "40/120");
  ASSERT_NO_FATAL_FAILURE(stageUi());
  expectStageAsGolden("tests/mining/ui/golden/fuel_window.png");
}

TEST_F(FuelWindowPixelTest, AnEmptyGaugeTurnsDarkRed) {
  control();
  rt::Ref<mining::ui::FuelWindow> window = openBrazier(0);
  ASSERT_TRUE(window);
  rt::Ref<mining::ui::Fuel> gauge = window->gauge;
  EXPECT_GT(gauge->flashing, 0);
  auto red = [&] { return gauge->text->getColorTransform()->redMultiplier; };
  for (int i = 0; i < 40 && red() == 0; ++i) Data::frame(1);
  ASSERT_EQ(red(), mining::ui::Fuel::FLASH_RED);
  EXPECT_EQ(gauge->fuel_num->get().toString().std(), "0/120");
  // The gauge alone at full size: its texts whole, the panel's sides cut by 2.
  window->removeChild(gauge);
  gauge->set_x(2);
  gauge->set_y(20);
  stage->addChild(gauge);
  EXPECT_EQ(red(), mining::ui::Fuel::FLASH_RED);  // shown again: the stored state
  expectStageAsGolden("tests/mining/ui/golden/fuel_gauge_empty.png");
  stage->removeChild(gauge);
}

}  // namespace
