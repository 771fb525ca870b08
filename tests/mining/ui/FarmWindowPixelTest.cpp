// The farmstead of the core data on the GL renderer (Mesa under Xvfb), with
// its field of wheat and pumpkins and the marsh pen with a duck: operated by
// the player, the farm window shows the harvest-all row and one row per
// product on the left and the crop and animal slots on the right; the
// keyboard moves the focus onto the second product row, whose group the
// details pane then shows. The whole container, drawn at 3/8 scale, is
// compared with golden/farm_window.png (CRAGMERE_UPDATE_GOLDEN=1 writes it
// anew).

#include <gtest/gtest.h>

#include "controls/ClickableHandler.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Player.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/CompositeFarmItems.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Farm.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/CropSlotList.hpp"
#include "mining/ui/FarmWindow.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/HudScene.hpp"
#include "mining/ui/support/PlayerSceneData.hpp"
#include "orvexfl/Application.hpp"

namespace {

struct FarmSceneData : hudtest::PlayerSceneData {
  using playertest::LocalPlayerFixture::field;
};

class FarmWindowPixelTest : public hudtest::HudSceneTest<FarmSceneData> {
 protected:
  void clearScene() override {
    mining::ui::FarmWindow::opened = nullptr;
    HudSceneTest::clearScene();
  }
};

TEST_F(FarmWindowPixelTest, TheFarmsteadWithTheFocusOnAProductRow) {
  control();
  rt::Ref<mining::Player> p = data.local();
  auto make = [](const char* id, int32_t x) {
    auto info = rt::as<mining::structure::StructureInfo>(mining::structure::StructureInfo::get(rt::String(id)));
    return info ? rt::as<mining::structure::Structure>(info->create(x, 0)) : nullptr;
  };
  rt::Ref<mining::structure::Farm> farm = rt::as<mining::structure::Farm>(make("farmstead", 0));
  ASSERT_TRUE(farm);
  data.field->addStructure(farm, nullptr);
  int32_t x = 200;
  for (const char* crop : {"wheat", "pumpkin", "wheat"}) {
    rt::Ref<mining::item::CropInfo> info = mining::item::CropInfo::_get(rt::String(crop));
    ASSERT_TRUE(info) << crop;
    data.field->addStructure(info->createCrop(x, 0), nullptr);
    x += 200;
  }
  rt::Ref<mining::structure::Pen> pen = rt::as<mining::structure::Pen>(make("marsh_pen", 800));
  ASSERT_TRUE(pen);
  data.field->addStructure(pen, nullptr);
  pen->getAnimal(0)->setItem(
      rt::make<mining::item::Item>(mining::item::ItemInfo::get(rt::String("marsh_duck")), 0, rt::String()));
  mining::ui::FarmWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::FarmWindow>>>();
  farm->onOperate(p);
  ASSERT_EQ(mining::ui::FarmWindow::opened->length(), 1);
  rt::Ref<mining::ui::FarmWindow> window = mining::ui::FarmWindow::opened->get(0);
  ASSERT_TRUE(window->get_stage());
  // Three crop slots and the pen's three animal slots; wheat, pumpkin and
  // the duck's products.
  EXPECT_EQ(window->slotList->list->get_numChildren(), 6);
  EXPECT_GE(window->items->order->length(), 3);
  Data::frame(30);  // slid in
  tap("down");
  tap("down");
  Data::frame(2);
  ASSERT_TRUE(window->clickables->selected);
  EXPECT_GT(window->details->_height, 0);
  ASSERT_NO_FATAL_FAILURE(stageUi());
  expectStageAsGolden("tests/mining/ui/golden/farm_window.png");
}

}  // namespace
