// The core data's processing stations open the smelter window: the fuelled
// furnace with its smelting and fuel recipes and a gauge, and the herb rack,
// which burns no fuel and has its finished bundles taken row by row; a named
// bundle keeps its name when taken off the rack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/support/BuildingFixture.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/RecipeRendererListButton.hpp"
#include "mining/ui/SmeltItemRenderer.hpp"
#include "mining/ui/SmeltList.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "orvex/pack/Boundable.hpp"

namespace {

using mining::item::Recipe;
using mining::structure::Smelter;
using mining::structure::StructureInfo;
using mining::ui::SmeltWindow;

// Each test places one core station in a small yard, opens its window by operating it as the local
// player, and then acts through that window's own lists. SetUp loads the definitions that place()
// and Recipe::get() look up by id, so nothing can be placed before it has run.
class SmeltingStationsDataTest : public placementtest::BuildingFixture {
 protected:
  void SetUp() override {
    BuildingFixture::SetUp();
    mining::structure::Structure::resetIds();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    minetest::loadCoreDefs(loaders, "recipes.xml");
    minetest::loadCoreDefsWithSounds(loaders, "stations.xml");
    minetest::loadCoreDefs(loaders, "smelting_demo.xml");
    structuretest::loadTiles("stations.png", "stations.xml", 32, 32);
    // operate() finds a new window by this array's length, so it has to exist before any station
    // is operated. It is static, so TearDown sets it back to null.
    SmeltWindow::shown = rt::make<rt::Array<rt::Ref<SmeltWindow>>>();
    // Static as well and reset in TearDown. While it is set, the furnace test expects one onSelect
    // of a recipe to queue one unit straight away.
    mining::Main::NO_COUNT = true;
  }
  void TearDown() override {
    mining::Main::NO_COUNT = false;
    SmeltWindow::shown = nullptr;
    BuildingFixture::TearDown();
  }
  rt::Ref<Smelter> place(const char* id, int32_t x) {
    const std::string air(16, ' '), ground(16, '#');
    // The yard is built on the first call only, so a later call adds its station to the same area.
    // The picture has three rows of air over one of ground, and y 32 puts the station on the third
    // row, just above the ground.
    if (!area) enter(picture({air, air, air, ground}).named("yard"));
    rt::Ref<StructureInfo> info = StructureInfo::getStructure(rt::String(id));
    EXPECT_TRUE(info) << id;
    // ASSERT cannot be used in a function that returns a value, so a wrong id is reported here and
    // the null result stops the test at the caller's ASSERT_TRUE.
    if (!info) return nullptr;
    return rt::as<Smelter>(area->addStructure(info->create(x, 32), player));
  }
  rt::Ref<SmeltWindow> operate(const rt::Ref<Smelter>& s) {
    // The length before operating is also the index the new window will have: with 0 windows
    // shown, the new one is get(0).
    const int32_t before = SmeltWindow::shown->length();
    s->onOperate(player);
    EXPECT_EQ(SmeltWindow::shown->length(), before + 1);
    return SmeltWindow::shown->length() > before ? SmeltWindow::shown->get(before) : nullptr;
  }
  static std::vector<std::string> recipes(const rt::Ref<SmeltWindow>& w) {
    std::vector<std::string> ids;
    // Children that are not recipe buttons are skipped and the order of the list is kept, which
    // lets the herb rack test compare the whole list.
    for (int32_t i = 0; i < w->recipeList->list->get_numChildren(); ++i)
      if (auto row = rt::as<mining::ui::_RecipeRenderer::ListButton>(w->recipeList->list->getChildAt(i)))
        if (row->recipe) ids.push_back(row->recipe->id.std());
    return ids;
  }
  template <class T>
  static rt::Ref<T> child(const rt::Ref<SmeltWindow>& w) {
    // Looks at direct children only and returns the first of type T, or null, so it also serves to
    // show that a window has no fuel gauge.
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto t = rt::as<T>(w->getChildAt(i))) return t;
    return nullptr;
  }
  void give(const char* id, int32_t n) { player->inventory->addItems(known(id), n); }
};

TEST_F(SmeltingStationsDataTest, TheFurnaceOpensItsRecipesAndFuelGauge) {
  rt::Ref<Smelter> furnace = place("furnace", 32);
  ASSERT_TRUE(furnace);
  rt::Ref<SmeltWindow> w = operate(furnace);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->queue(), furnace->queue);
  EXPECT_EQ(w->fuelName.std(), "station.fuel");
  EXPECT_TRUE(child<mining::ui::Fuel>(w));
  EXPECT_TRUE(w->smeltList->collectComplete);
  const std::vector<std::string> listed = recipes(w);
  // Only these four ids must be present; further furnace recipes in the data do not fail the test.
  for (const char* id : {"copper_bar", "iron_bar", "burn_coal", "burn_peat"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end()) << id;
  // Coal in, then two bars queued and paid.
  give("coal", 2);
  // Two ore go into a bar, so four ore pay for exactly two and the count below must reach 0.
  give("copper_ore", 4);
  // A fuel recipe goes through the same onSelect as a smelting recipe, but it raises the furnace's
  // fuel.
  w->onSelect(rt::Dynamic(Recipe::get(rt::String("burn_coal"))));
  EXPECT_GT(furnace->getFuel(), 0);
  for (int i = 0; i < 2; ++i) w->onSelect(rt::Dynamic(Recipe::get(rt::String("copper_bar"))));
  EXPECT_EQ(player->inventory->getItemCount(known("copper_ore")), 0);
  // The bar being worked on has left the waiting count and sits in current, so both are added: one
  // waiting and one current make 2.
  EXPECT_EQ(furnace->queue->getCount(Recipe::get(rt::String("copper_bar")), false) + (furnace->queue->current ? 1 : 0), 2);
}

TEST_F(SmeltingStationsDataTest, TheHerbRackBurnsNothingAndKeepsTheBundlesName) {
  rt::Ref<Smelter> rack = place("herb_rack", 64);
  ASSERT_TRUE(rack);
  rt::Ref<SmeltWindow> w = operate(rack);
  ASSERT_TRUE(w);
  EXPECT_FALSE(child<mining::ui::Fuel>(w));
  EXPECT_FALSE(w->smeltList->collectComplete);
  EXPECT_EQ(recipes(w), (std::vector<std::string>{"dried_herbs", "tea_bundle"}));
  rt::Ref<Recipe> tea = Recipe::get(rt::String("tea_bundle"));
  give("wild_herbs", 2);
  w->onSelect(rt::Dynamic(tea));
  ASSERT_TRUE(rack->queue->current);
  // No fuel needed: the rack's own work finishes the bundle.
  for (int i = 0; i < 200 && !rack->queue->complete->get(tea); ++i) rack->queue->handleTick(1);
  // The loop above gives up after 200 ticks, so a rack that never finishes fails here instead of
  // hanging.
  ASSERT_EQ(rack->queue->complete->get(tea), 1);
  w->smeltList->onSelect(rt::Dynamic(rt::make<mining::item::RecipeCount>(tea, 1, true)));
  // Item, value and name must all match. The finished tea bundle is a dried_herbs item told apart
  // by its name, so a plain dried_herbs stack would not count.
  EXPECT_EQ(player->inventory->getItemValueCount(known("dried_herbs"), tea->creates->value, rt::String("Tea bundle")), 1);
  // A waiting bundle shows its damp herbs in front of what it is made of.
  auto stack = rt::as<platform::display::DisplayObjectContainer>(
      mining::ui::SmeltItemRenderer::incompleteIcon(Recipe::get(rt::String("dried_herbs"))));
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->get_numChildren(), 3);
}

}  // namespace
