// The core data's crafting stations: each definition makes its kind, the
// altar's slots and filter, the rune bench turning a collar into a warded
// one, and a recipe stone placed with a recipe.

#include "mining/item/ItemParent.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Crafting.hpp"
#include "mining/structure/Enchant.hpp"
#include "mining/structure/EnchantRecipe.hpp"
#include "mining/structure/Equipment.hpp"
#include "mining/structure/Modify.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"

using mining::item::ItemInfo;
using mining::structure::Structure;
using mining::structure::StructureInfo;

namespace {

// Runs the stations on the shipped `enchanting.xml` instead of definitions written in the test, so
// a changed id, slot count or recipe in that data shows up here.
class EnchantingDataTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    loaders = rt::make<rt::DynStringMap>();
    // Has to run before the definitions load, since `loadCoreDefs` works with the entries put into
    // `loaders` here.
    mining::Main::addActionEntries(loaders);
    minetest::loadCoreDefs(loaders, "enchanting.xml");
    player = local();
  }
  void TearDown() override {
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // An unknown id fails the expectation and yields null, so callers that use the result assert it
  // first.
  static rt::Ref<Structure> make(const char* id) {
    rt::Ref<StructureInfo> info = StructureInfo::getStructure(rt::String(id));
    EXPECT_TRUE(info) << id;
    return info ? info->create(0, 0) : nullptr;
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // Puts the item in the inventory first and then moves it through `setItem`, naming that
  // inventory as its source. Unlike a direct write to the slot's field, this takes the item out of
  // the inventory and sends back whatever the slot held before.
  void give(const rt::Ref<mining::structure::Slot>& slot, const char* id) {
    player->inventory->addItems(item(id), 1);
    slot->setItem(rt::Dynamic(player), rt::make<mining::item::ItemParent>(player->inventory, item(id), 1, 0,
                                                                          rt::String()));
  }

  rt::Ref<rt::DynStringMap> loaders;
  rt::Ref<mining::Player> player;
};

TEST_F(EnchantingDataTest, EachStationIsOfItsKind) {
  // `rt::as` answers null for an object of another kind, so each line checks both that the
  // definition exists and which class it makes.
  EXPECT_TRUE(rt::as<mining::structure::Crafting>(make("crafting_table")));
  EXPECT_TRUE(rt::as<mining::structure::Equipment>(make("armoury")));
  EXPECT_TRUE(rt::as<mining::structure::Modify>(make("rune_bench")));
  EXPECT_TRUE(rt::as<mining::structure::EnchantRecipe>(make("recipe_stone")));
  auto altar = rt::as<mining::structure::Enchant>(make("enchanting_altar"));
  ASSERT_TRUE(altar);
  EXPECT_EQ(altar->slots->length(), 3);
  // The list id differs from the structure's id `enchanting_altar`, so it comes from the
  // definition and not from the fallback to the station's own id.
  EXPECT_EQ(altar->getRecipeId(), rt::String("altar"));
  EXPECT_TRUE(altar->filterSlot(item("moonstone")));
  // The filter refuses the blade, yet a later test places one in slot 0 through `setItem`.
  // `filterSlot` only gives an answer; that call is not stopped by it.
  EXPECT_FALSE(altar->filterSlot(item("ash_blade")));
  for (const char* id : {"ash_blade", "runed_blade", "spark_dust", "moonstone", "storm_rune", "shaping_rune"})
    EXPECT_TRUE(item(id)) << id;
}

TEST_F(EnchantingDataTest, TheRuneBenchWardsACollarAndRunesAnythingElse) {
  auto bench = rt::as<mining::structure::Modify>(make("rune_bench"));
  ASSERT_TRUE(bench);
  EXPECT_TRUE(bench->canModify(item("familiar_collar")));
  EXPECT_FALSE(bench->canModify(item("ash_blade")));
  give(bench->getSlot(0), "familiar_collar");
  give(bench->getSlot(1), "shaping_rune");
  // Unlike the altar, the bench answers the finished item and not a recipe. Asking consumes
  // nothing: the collar is still in slot 0 for the second question below.
  rt::Ref<mining::item::Item> made = bench->slotCreates(player);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->info.get(), item("warded_collar").get());

  give(bench->getSlot(1), "storm_rune");  // the shaping rune goes back
  // The count traces the swap: `give` added one shaping rune, placing it left none, and the storm
  // rune pushing it out brings it back to one.
  EXPECT_EQ(player->inventory->getItemCount(item("shaping_rune")), 1);
  made = bench->slotCreates(player);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->info.get(), item("familiar_collar").get());
  // With a rune that has no special result the item keeps its kind, and the rune is recorded as
  // parameter "m" in its name string.
  EXPECT_EQ(ItemInfo::getParameter(made->getNameStr(), rt::String("m")), rt::String("storm_rune"));
}

TEST_F(EnchantingDataTest, TheAltarEnchantsABladeWithDustIntoTheStorehouse) {
  // `craft` delivers into the storehouse, so the player needs one before the altar is used.
  auto parts = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
  parts->push(rt::make<mining::item::Inventory>());
  player->storehouseInventory = rt::make<mining::item::CompoundInventory>(parts);
  auto altar = rt::as<mining::structure::Enchant>(make("enchanting_altar"));
  ASSERT_TRUE(altar);
  give(altar->getSlot(0), "ash_blade");
  give(altar->getSlot(1), "spark_dust");
  // One dust is not enough, as the recipe takes the blade and two dusts. The match appears only
  // when the third slot is filled.
  EXPECT_FALSE(altar->slotCreates(player));
  give(altar->getSlot(2), "spark_dust");
  rt::Ref<mining::item::Recipe> made = altar->slotCreates(player);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->id, rt::String("altar_runed_blade"));
  EXPECT_TRUE(altar->craft(player, made));
  EXPECT_EQ(player->storehouseInventory->getItemCount(item("runed_blade")), 1);
  EXPECT_FALSE(altar->getSlot(0)->item);
}

TEST_F(EnchantingDataTest, ARecipeStoneTeachesTheRecipeItsPlacementNames) {
  auto stone = rt::as<mining::structure::EnchantRecipe>(make("recipe_stone"));
  ASSERT_TRUE(stone);
  // The recipe is named by the placed structure's element, not by the stone's definition. Its id
  // resolves to a recipe object because SetUp has already loaded the recipes.
  stone->loadXML(model_test::view("<structure id='recipe_stone' recipe='altar_runed_blade'/>"), nullptr);
  ASSERT_TRUE(stone->recipe);
  EXPECT_EQ(stone->recipe->id, rt::String("altar_runed_blade"));
}

}  // namespace
