// The recipes a station's definition lists, and the fuel an item gives there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/support/InventoryFixture.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/world/ObjectInfo.hpp"

using mining::item::ItemInfo;
using mining::item::Recipe;
using mining::ui::CraftingWindow;

namespace {

// Feeds recipe and station definitions written as inline XML through the static lookups of
// CraftingWindow, with no window built. Recipes go into a registry shared by the whole process, so
// SetUp empties it after the base fixture has started the game, and each test then loads its own.
// One half walks the iterator from getRecipes and compares ids in order; the other asks
// getFuelForItem for a number. Script errors and unknown ids show up as trace lines, which the
// tests count.
class CraftingWindowRecipesTest : public inventory_test::InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    coal = def("<item id='coal'/>");
    peat = def("<item id='peat'/>");
    wood = def("<item id='wood'/>");
    ore = def("<item id='ore'/>");
    // The game's start loaded the core recipes: start from none.
    Recipe::reset();
  }
  static void load(const std::string& xml) { Recipe::loadRecipe(model_test::view(xml)); }
  // Walks the iterator to its end with a null player and keeps order and duplicates, so a recipe
  // reached by two entries appears twice. A null elementName passes a null String, which makes the
  // station's recipe elements the ones read.
  static std::vector<std::string> listed(const std::string& station, const char* elementName = nullptr) {
    std::vector<std::string> ids;
    rt::Dynamic it(CraftingWindow::getRecipes(nullptr, model_test::view(station),
                                              elementName ? rt::String(elementName) : rt::String()));
    while (mining::Iteration::hasNext(it)) ids.push_back(mining::Iteration::next(it).as<Recipe>()->id.std());
    return ids;
  }
  // The fuel value as the station's list gives it, walked in full.
  static int32_t walkedFuel(const rt::Ref<orvexfl::IXml>& station, const rt::Ref<ItemInfo>& item) {
    rt::Dynamic it(CraftingWindow::getRecipes(nullptr, station));
    while (mining::Iteration::hasNext(it)) {
      auto r = mining::Iteration::next(it).as<Recipe>();
      // The same rule getFuelForItem is held to, spelled out: the first offered recipe wins if its
      // fuel is at least 1 and its first requirement is the item itself. A recipe with fuel 0 is
      // passed over rather than ending the walk.
      if (r->fuel >= 1 && r->getFirstRequirement() == item) return r->fuel;
    }
    return 0;
  }
  rt::Ref<ItemInfo> coal, peat, wood, ore;
};

TEST_F(CraftingWindowRecipesTest, ChildrenListByTypeOrByIdInOrder) {
  // Gives the recipe with object='cart' a known object, so the list has an object recipe for
  // includeObjects='false' to leave out.
  mining::world::ObjectInfo::loadInfo(
      rt::make<mining::world::ObjectInfo>(model_test::view("<object id='cart' item='ore'/>")));
  load("<recipe id='s1' type='smelt'/>");
  load("<recipe id='s2' type='smelt' available='false'/>");
  load("<recipe id='s3' type='smelt'/>");
  load("<recipe id='cart' type='smelt' object='cart'/>");
  load("<recipe id='x'/>");
  load("<recipe id='y'/>");
  // Traced in order: x by id; the smelt type gives s1, s3 and cart, as s2 is unavailable; y is
  // refused, then admitted by 1 < 2; the second x fails on its script; gone is unknown; smelt
  // without objects gives s1 and s3 again. The other element and the recipe with neither id nor
  // type add nothing.
  const std::string station =
      "<structure id='forge'><recipe id='x'/><recipe type='smelt'/><recipe id='y' available='false'/>"
      "<recipe id='y' available='1 &lt; 2'/><recipe id='x' available='no.such.thing'/><recipe id='gone'/>"
      "<recipe type='smelt' includeObjects='false'/><other id='x'/><recipe/></structure>";
  EXPECT_EQ(listed(station), (std::vector<std::string>{"x", "s1", "s3", "cart", "y", "s1", "s3"}));
  // A failing script costs its own entry and one logged error; the entries after it are still
  // listed.
  EXPECT_EQ(traced("Script Error: "), 1u);
  EXPECT_EQ(traced("No Recipe found: gone"), 1u);
  EXPECT_EQ(listed(station, "other"), std::vector<std::string>{"x"});
  EXPECT_TRUE(listed("<structure id='empty'/>").empty());
}

TEST_F(CraftingWindowRecipesTest, ARecipeListedByIdAnswersToItsOwnAvailability) {
  auto player = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  auto unlocked = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic());
  // Both players outlive the loop, so the flag is set on a second one; the same script can then be
  // asked with and without it.
  unlocked->state->setFlag(rt::String("master_smith"), true);
  struct Case {
    const char* available;  // the recipe's own script; null for none
    rt::Ref<mining::Player> who;
    bool offered;
    size_t errors;  // "Script Error: " lines logged
  } cases[] = {
      {nullptr, player, true, 0},
      {"true", player, true, 0},
      {"1", player, false, 0},  // only the Boolean true admits
      {"false", player, false, 0},
      {"getFlag('master_smith')", player, false, 0},
      {"getFlag('master_smith')", unlocked, true, 0},
      {"no.such.thing", player, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available ? c.available : "(none)");
    Recipe::reset();
    // Errors are counted per case, so the lines of the case before must go first.
    model_test::traces().clear();
    // The attribute takes double quotes because the getFlag scripts contain single ones.
    load(std::string("<recipe id='hammer'") + (c.available ? std::string(" available=\"") + c.available + "\"" : "") +
         "><item id='ore'/></recipe>");
    std::vector<std::string> ids;
    rt::Dynamic it(
        CraftingWindow::getRecipes(c.who, model_test::view("<structure id='anvil'><recipe id='hammer'/></structure>")));
    while (mining::Iteration::hasNext(it)) ids.push_back(mining::Iteration::next(it).as<Recipe>()->id.std());
    EXPECT_EQ(ids, c.offered ? std::vector<std::string>{"hammer"} : std::vector<std::string>{});
    EXPECT_EQ(traced("Script Error: "), c.errors);
  }
}

TEST_F(CraftingWindowRecipesTest, FuelIsTheFirstListedFuelRecipeOfTheItem) {
  load("<recipe id='burn_coal_small' type='fuel' fuel='5' available='false'><item id='coal'/></recipe>");
  load("<recipe id='burn_coal' type='fuel' fuel='25'><item id='coal'/></recipe>");
  load("<recipe id='burn_peat' type='fuel' fuel='8'><item id='peat'/></recipe>");
  load("<recipe id='no_fuel' type='fuel' fuel='0'><item id='wood'/></recipe>");
  load("<recipe id='flagged' type='fuel' fuel='9'><flag id='f'/><item id='ore'/></recipe>");
  load("<recipe id='wood_by_id' fuel='3'><item id='wood'/><item id='coal'/></recipe>");
  load("<recipe id='peat_by_id' fuel='99'><item id='peat'/></recipe>");
  // Order decides. Coal skips wood_by_id, where it is only the second requirement, and the
  // unavailable burn_coal_small, and gets 25. Peat meets burn_peat (8) before peat_by_id (99).
  // Wood gets 3 from the entry by id. Ore gets 0, since a flag comes first in its recipe.
  rt::Ref<orvexfl::IXml> station = model_test::view(
      "<structure id='furnace'><recipe id='wood_by_id'/><recipe type='fuel'/>"
      "<recipe id='peat_by_id'/></structure>");
  struct Case {
    rt::Ref<ItemInfo> item;
    int32_t fuel;
  } cases[] = {{coal, 25}, {peat, 8}, {wood, 3}, {ore, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, station, c.item), c.fuel) << c.item->id.std();
    EXPECT_EQ(walkedFuel(station, c.item), c.fuel) << c.item->id.std();
  }
  EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, station, nullptr), 0);
  EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, nullptr, coal), 0);
}

TEST_F(CraftingWindowRecipesTest, FuelRunsOnlyTheItemsOwnScriptsAndSeesNewRecipes) {
  // Each script logs before it answers, so the trace counts show which recipes had their
  // availability run.
  load("<recipe id='a' type='fuel' fuel='4' available='trace(\"checked a\"); false'><item id='coal'/></recipe>");
  load("<recipe id='b' type='fuel' fuel='6' available='trace(\"checked b\"); true'><item id='peat'/></recipe>");
  rt::Ref<orvexfl::IXml> station = model_test::view("<structure id='stove'><recipe type='fuel'/></structure>");
  EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, station, peat), 6);
  EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, station, peat), 6);
  // Two lookups, two runs: the answer of a script is not kept between calls, and the coal recipe
  // is not touched when peat is asked for.
  EXPECT_EQ(traced("checked b"), 2u);
  EXPECT_EQ(traced("checked a"), 0u);
  EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, station, coal), 0);
  EXPECT_EQ(traced("checked a"), 1u);
  // A recipe registered later, or a replaced one, counts at once.
  load("<recipe id='c' type='fuel' fuel='2'><item id='coal'/></recipe>");
  EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, station, coal), 2);
  // Loading an id that exists replaces that recipe, so the fuel goes from 6 to 7. An index by item
  // must follow both this and the reset below.
  load("<recipe id='b' type='fuel' fuel='7'><item id='peat'/></recipe>");
  EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, station, peat), 7);
  Recipe::reset();
  EXPECT_EQ(CraftingWindow::getFuelForItem(nullptr, station, peat), 0);
}

}  // namespace
