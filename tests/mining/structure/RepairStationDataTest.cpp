// The core data's uncraft bench and repair anvil: each is of its kind and
// opens its window when operated, and the worn gear they mend.

#include "mining/item/Inventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Repair.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/structure/Uncraft.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreDataPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/RepairWindow.hpp"
#include "mining/ui/UncraftWindow.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"

using mining::item::ItemInfo;
using mining::structure::Structure;
using mining::structure::StructureInfo;

namespace {

// Builds each station from the loaded core data by its id, operates it with the fixture's player
// and checks the window that opens. The anvil's window is read from the static list
// RepairWindow::opened, which SetUp must create first; the bench's window is looked up on level 2
// of the UI container.
class RepairStationDataTest : public playertest::CoreDataPlayerFixture {
 protected:
  void SetUp() override {
    loadCore({"recipes.xml", "enchanting.xml", "repair_station.xml"});
    // The list is static, so a fresh one per test keeps the count of opened windows exact;
    // TearDown drops it, and with it the references to the windows.
    mining::ui::RepairWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::RepairWindow>>>();
  }
  void TearDown() override {
    mining::ui::RepairWindow::opened = nullptr;
    CoreDataPlayerFixture::TearDown();
  }
  static rt::Ref<Structure> make(const char* id) {
    rt::Ref<StructureInfo> info = StructureInfo::getStructure(rt::String(id));
    // ASSERT_TRUE needs a void function, so an unknown id is only recorded here and null is
    // returned; callers check the result before they operate a station.
    EXPECT_TRUE(info) << id;
    return info ? info->create(0, 0) : nullptr;
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // The windows of a class on level 2 of the UI container.
  template <class T>
  static std::vector<rt::Ref<T>> onLevel2() {
    return minetest::windowsOnLevel2<T>();
  }
};

TEST_F(RepairStationDataTest, TheAnvilMendsTheWornGearItOffers) {
  ASSERT_TRUE(rt::as<mining::structure::Repair>(make("repair_anvil")));
  ASSERT_TRUE(item("field_pick"));
  ASSERT_TRUE(item("patched_boots"));
  for (const char* id : {"field_pick", "patched_boots"})
    EXPECT_TRUE(mining::ui::RepairWindow::canRepair(item(id))) << id;
  // The last argument is the item's value, here its wear: 70 and 40 go in, and a mended item is
  // counted under value 0.
  player->inventory->addItems(item("field_pick"), 1, 70);
  player->inventory->addItems(item("patched_boots"), 1, 40);
  player->inventory->addItems(item("iron_bar"), 1);
  player->inventory->addItems(item("copper_bar"), 1);
  make("repair_anvil")->onOperate(player);
  ASSERT_EQ(mining::ui::RepairWindow::opened->length(), 1);
  auto w = mining::ui::RepairWindow::opened->get(0);
  model_test::settle(w);
  auto recipes = w->getRecipes();
  ASSERT_EQ(recipes->length(), 2);
  // Both recipes are selected, the unaffordable one too, to show that a refused repair takes
  // nothing: the boots stay at 40 and the single copper bar remains.
  for (const rt::Ref<mining::item::Recipe>& r : recipes->items()) w->onSelect(rt::Dynamic(r));
  // The pick is mended with its bar; the boots need two copper bars and wait.
  EXPECT_EQ(player->inventory->getItemValueCount(item("field_pick"), 0, rt::String()), 1);
  EXPECT_EQ(player->inventory->getItemCount(item("iron_bar")), 0);
  EXPECT_EQ(player->inventory->getItemValueCount(item("patched_boots"), 40, rt::String()), 1);
  EXPECT_EQ(player->inventory->getItemCount(item("copper_bar")), 1);
  w->close();
}

// One item is accepted and two are refused for different reasons: a recipe of another station, and
// no recipe at all.
TEST_F(RepairStationDataTest, TheBenchTakesApartWhatTheTableMakes) {
  ASSERT_TRUE(rt::as<mining::structure::Uncraft>(make("uncraft_bench")));
  make("uncraft_bench")->onOperate(player);
  auto shown = onLevel2<mining::ui::UncraftWindow>();
  ASSERT_EQ(shown.size(), 1u);
  auto w = shown[0];
  EXPECT_TRUE(w->isRecipe(item("ash_blade")));        // a table recipe
  EXPECT_FALSE(w->isRecipe(item("runed_blade")));     // made at the altar
  EXPECT_FALSE(w->isRecipe(item("field_pick")));      // no recipe makes it
  model_test::settle(w);
  w->close();
}

}  // namespace
