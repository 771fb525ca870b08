// Crafting tables and equipment stations: what their windows get and where
// they are shown; the equipment station lists only its "equipment"
// children and takes its crafting title from "craftTitle".

#include "mining/structure/Crafting.hpp"

#include "mining/structure/Equipment.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/ChangeEquipment.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"

using namespace model_test;
using mining::structure::Crafting;
using mining::structure::Equipment;
using mining::item::Recipe;
using mining::structure::Structure;
using objects_test::structureInfo;

namespace {

// Builds stations from inline definitions, operates them as the local player and inspects the
// window that opens. SetUp loads a small language table, empties the two static lists of opened
// windows and registers three recipes, which the station test then selects by type or by id. The
// tests find their window by its index in those lists, so the order of the onOperate calls
// matters.
class CraftingTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Structure::resetIds();
    orvex::common::Lang::loadLanguage(
        *element("<lang id='en'><section id='forge'><text id='title'>Forge</text></section></lang>"),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    player = local();
    // The window lists are static and outlive a test, so fresh arrays keep the length checks and
    // get(0) tied to the windows of the running test.
    mining::ui::CraftingWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::CraftingWindow>>>();
    mining::ui::ChangeEquipment::opened = rt::make<rt::Array<rt::Ref<mining::ui::ChangeEquipment>>>();
    for (const char* id : {"helm", "boots", "bench"}) {
      auto r = rt::make<Recipe>(rt::String(id));
      // helm and boots become "armour" and bench "tools", so a choice by type and a choice by id
      // give different recipes.
      r->types->push(rt::String(std::string(id) == "bench" ? "tools" : "armour"));
      Recipe::addRecipe(r);
    }
  }
  void TearDown() override {
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static std::vector<std::string> ids(const rt::Dynamic& recipes) {
    std::vector<std::string> out;
    // A value that is no recipe array gives an empty list, so an empty result here does not tell
    // null from an array without entries.
    if (auto a = recipes.as<rt::Array<rt::Ref<Recipe>>>())
      for (const rt::Ref<Recipe>& r : a->items()) out.push_back(r->id.std());
    return out;
  }

  rt::Ref<mining::Player> player;
};

TEST_F(CraftingTest, TheTableOpensTheCraftingWindowWithItsDefinition) {
  auto info = structureInfo("<structure id='table' type='crafting' width='32' height='32'/>");
  auto table = rt::cast<Crafting>(info->create(0, 0));
  table->onOperate(player);
  ASSERT_EQ(mining::ui::CraftingWindow::opened->length(), 1);
  auto w = mining::ui::CraftingWindow::opened->get(0);
  EXPECT_EQ(w->player.as<mining::Player>().get(), player.get());
  EXPECT_EQ(w->xml.as<orvexfl::IXml>().get(), info->xml.get());
  EXPECT_EQ(w->item.as<Crafting>().get(), table.get());  // the structure
  EXPECT_TRUE(w->inventory.as<mining::item::BaseInventory>());
  EXPECT_TRUE(w->title.as<rt::Object>());
  // Two levels up is the application's container: the window sits in a layer, not directly on the
  // container.
  EXPECT_EQ(w->get_parent()->get_parent().get(), app->container.get());
  // A table without "recipe" children offers nothing.
  EXPECT_TRUE(Crafting::offeredRecipes(player, info->xml, "recipe").empty());
}

TEST_F(CraftingTest, TheEquipmentStationListsItsEquipmentChildrenOnly) {
  auto info = structureInfo(
      "<structure id='armoury' type='equipment' width='32' height='32' craftTitle='forge.title'>"
      "<recipe type='tools'/><equipment type='armour'/><equipment id='bench'/></structure>");
  auto station = rt::cast<Equipment>(info->create(0, 0));
  station->onOperate(player);
  ASSERT_EQ(mining::ui::ChangeEquipment::opened->length(), 1);
  auto w = mining::ui::ChangeEquipment::opened->get(0);
  // type='armour' brings helm and boots in the order they were registered, then id='bench' adds
  // the third. The recipe child of type tools stands first but adds nothing, or bench would not be
  // last.
  EXPECT_EQ(ids(w->recipes), (std::vector<std::string>{"helm", "boots", "bench"}));
  // "forge.title" is section and text id joined by a dot, resolved through the table loaded in
  // SetUp.
  EXPECT_EQ(w->craftTitle.as<orvex::common::mutables::Mutable>()->get().toString(), rt::String("Forge"));
  EXPECT_EQ(w->get_player().get(), player.get());
  EXPECT_EQ(w->xml.get(), info->xml.get());
  EXPECT_EQ(w->get_parent()->get_parent().get(), app->container.get());

  // Without "craftTitle" the window still opens, with no crafting title.
  auto plain = rt::cast<Equipment>(
      structureInfo("<structure id='rack' type='equipment' width='32' height='32'/>")->create(0, 0));
  plain->onOperate(player);
  // The armoury's window is still in the list, so the rack's window is the second, at index 1.
  ASSERT_EQ(mining::ui::ChangeEquipment::opened->length(), 2);
  EXPECT_TRUE(mining::ui::ChangeEquipment::opened->get(1)->craftTitle.isNull());
  EXPECT_TRUE(ids(mining::ui::ChangeEquipment::opened->get(1)->recipes).empty());
}

}  // namespace
