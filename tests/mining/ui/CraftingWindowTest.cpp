// The crafting window and the recipe list window: what they list (once per
// recipe, tabs by category, the "none" row, filters and dimmed rows), the
// first focus (the first recipe row), what a choice does, the owner's craft hook, and nothing left alive after closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/RecipeList.hpp"
#include "mining/ui/RecipeRendererListButton.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "support/LiveCensus.hpp"

using mining::item::Recipe;
using mining::ui::CraftingWindow;
using mining::ui::ItemCountPrompt;
using mining::ui::RecipeList;

namespace {

// Opens real crafting windows and recipe lists on the running game's container and drives them
// through onSelect, onHover, setTab and the focused row. SetUp replaces the core recipes with four
// small ones, and the tests check the rows, the player's inventory and whether the window still
// has a parent. A CraftingWindow makes the result and can run its station's craft hook; a
// RecipeList takes the payment and hands the choice to a callback. The recipe registry, the prompt
// and popup arrays, NO_COUNT and the global "made" are static state, so TearDown puts them back.
class CraftingWindowTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Recipe::reset();
    define(R"(<item id="bar" type="material"/>)");
    define(R"(<item id="stew" type="food"/>)");
    objects_test::thingInfo("<object id='cart'/>");
    // The one recipe whose numbers the tests lean on: two ore make one bar. The cart costs one ore
    // and creates an object instead of an item, and free has no type, so a station must name it by
    // id.
    load("<recipe id='bars' creates='bar' type='forge'><item id='ore' count='2'/></recipe>");
    load("<recipe id='stew' creates='stew' type='forge'><item id='bread'/></recipe>");
    load("<recipe id='cart' object='cart' type='forge'><item id='ore'/></recipe>");
    load("<recipe id='free' creates='bar'/>");
    // Starts empty, so its length counts the prompts opened by the test itself.
    ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<ItemCountPrompt>>>();
    mining::ui::ItemPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::ItemPopup>>>();
    mining::Main::NO_COUNT = true;  // one at a time unless a test asks
  }
  void TearDown() override {
    ItemCountPrompt::opened = nullptr;
    mining::ui::ItemPopup::shown = nullptr;
    mining::Main::NO_COUNT = false;
    // A null value clears the global the craft hooks write; a leftover "bars" would break the
    // check that nothing is set before closing.
    orvexfl::events::EventHandler::setGlobal(rt::String("made"), rt::Dynamic());
    Recipe::reset();
    StoreFixture::TearDown();
  }
  static void load(const std::string& xml) { Recipe::loadRecipe(model_test::view(xml)); }
  // The station is the XML of its definition: its recipe children fill the list and a craft child
  // is the owner's hook. The window is put on the container and settled before it is returned, so
  // tests can read its layout and focus.
  rt::Ref<CraftingWindow> open(const std::string& station) {
    rt::Ref<CraftingWindow> w =
        CraftingWindow::make(rt::Dynamic(rt::String("Forge")), rt::Dynamic(player->inventory),
                             rt::Dynamic(app->container), rt::Dynamic(player), rt::Dynamic(model_test::view(station)),
                             rt::Dynamic());
    app->container->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  // Null leaves a part out: no callback to tell, no filter so all given recipes show, no condition
  // so all rows are enabled, and no text so there is no "none" row.
  static rt::Ref<RecipeList> recipeList(const std::vector<const char*>& ids, const rt::Ref<rt::Function>& callback,
                                        const rt::Ref<rt::Function>& filter = nullptr,
                                        const rt::Ref<rt::Function>& enabled = nullptr,
                                        const rt::String& none = rt::String());
  // The rows of the window's list: recipe ids, "-" for the "none" row.
  static std::vector<std::string> rows(const rt::Ref<CraftingWindow>& w) {
    std::vector<std::string> out;
    rt::Ref<controls::ListGrid> grid = w->list->list;
    // Reads the display children, so this is what is on show under the current tab, in order.
    // Children that are not recipe buttons are skipped.
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<mining::ui::_RecipeRenderer::ListButton>(grid->getChildAt(i)))
        out.push_back(b->recipe ? b->recipe->id.std() : "-");
    return out;
  }
  // Sets the count outright instead of adding, so a loop of cases can start each one from a known
  // stock.
  void hold(const char* id, int32_t n) { player->inventory->setItemCount(def(id), n); }
  int32_t has(const char* id) { return count(player->inventory, id); }
  static rt::Ref<Recipe> get(const char* id) { return Recipe::get(rt::String(id)); }
  void close(const rt::Ref<CraftingWindow>& w) {
    w->close();
    model_test::settle(w);
  }
};

rt::Ref<RecipeList> CraftingWindowTest::recipeList(const std::vector<const char*>& ids,
                                                   const rt::Ref<rt::Function>& callback,
                                                   const rt::Ref<rt::Function>& filter,
                                                   const rt::Ref<rt::Function>& enabled, const rt::String& none) {
  auto recipes = rt::make<rt::Array<rt::Ref<Recipe>>>();
  // The order of ids is the order of the rows. An id must be loaded already, as it is looked up
  // here.
  for (const char* id : ids) recipes->push(get(id));
  rt::Ref<mining::Main> app = mining::Main::running();
  auto w = rt::create<RecipeList>(rt::Dynamic(recipes->iterator()), callback, rt::Dynamic(rt::String("Pick")),
                                  rt::as<mining::Player>(app->player)->inventory,
                                  rt::Ref<rt::Object>(app->container), rt::Ref<rt::Object>(app->player), none, filter,
                                  enabled);
  app->container->addDisplay(w, 2);
  model_test::settle(w);
  return w;
}

TEST_F(CraftingWindowTest, AStationListsEachRecipeOnceWithTabsByWhatItMakes) {
  // The forge type yields bars, stew and cart in loading order. The entry for bars by id is then a
  // duplicate and dropped, free is added, and the unknown nope leaves no row.
  auto w = open("<s><recipe type='forge'/><recipe id='bars'/><recipe id='free'/><recipe id='nope'/></s>");
  EXPECT_EQ(rows(w), (std::vector<std::string>{"bars", "stew", "cart", "free"}));
  ASSERT_TRUE(w->tabs);
  // bars and free both create the bar, a material, so they share a tab. The null category is the
  // "all" tab and comes last, to show that the full list returns after filtering.
  struct Case {
    const char* tab;
    std::vector<std::string> rows;
  } cases[] = {
      {"material", {"bars", "free"}},
      {"food", {"stew"}},
      {nullptr, {"bars", "stew", "cart", "free"}},
  };
  for (const Case& c : cases) {
    w->setTab(c.tab ? mining::item::ItemCategory::types->get(rt::String(c.tab)) : nullptr);
    EXPECT_EQ(rows(w), c.rows) << (c.tab ? c.tab : "all");
  }
  // The cart creates no item with a type of its own; recipes that build an object are grouped
  // under this fixed category.
  w->setTab(mining::item::ItemCategory::VEHICLE);
  EXPECT_EQ(rows(w), std::vector<std::string>{"cart"});
  EXPECT_TRUE(w->hasItem(mining::item::ItemCategory::VEHICLE));
  EXPECT_FALSE(w->hasItem(mining::item::ItemCategory::types->get(rt::String("tool"))));
  // Placed as the window fractions say, 4 pixels left with tabs; the pane on the right.
  EXPECT_EQ(w->details->get_x(), w->getWidth() - 5);
  EXPECT_EQ(w->getHeight(), w->list->viewportHeight + 8);
  close(w);
}

TEST_F(CraftingWindowTest, WithoutTabsTheWindowSitsFurtherLeftAndThePaneBesideIt) {
  auto w = open("<s><recipe id='cart'/></s>");  // only objects: still a vehicle tab
  EXPECT_TRUE(w->tabs);
  close(w);
  // A RecipeList with a single kind of item has no tabs. The pane then starts 4 pixels past the
  // window's width, where with tabs it starts 5 pixels short of it.
  auto plain = recipeList({"bars"}, nullptr);
  EXPECT_FALSE(plain->tabs);
  EXPECT_EQ(plain->details->get_x(), plain->getWidth() + 4);
  close(plain);
}

// A window with tabs opens on its first recipe row, not on the "all" tab
// left of the list: "select" crafts that recipe at once. A window without
// tabs starts on its first row too.
TEST_F(CraftingWindowTest, TheWindowOpensOnItsFirstRecipeAndSelectCraftsIt) {
  hold("ore", 4);
  auto w = open("<s><recipe id='bars'/><recipe id='stew'/></s>");
  ASSERT_TRUE(w->tabs);
  auto first = rt::as<mining::ui::_RecipeRenderer::ListButton>(w->clickables->selected);
  ASSERT_TRUE(first) << "the focus is not on a recipe row";
  EXPECT_EQ(first->recipe, get("bars"));
  // Clicks whatever has the focus, with no movement before it. One craft takes 2 of the 4 ore and
  // gives one bar.
  w->clickables->doClick();
  EXPECT_EQ(has("bar"), 1);
  EXPECT_EQ(has("ore"), 2);
  close(w);
  // stew is given first although bars was loaded first, so the focus is seen to follow the list's
  // order.
  auto plain = recipeList({"stew", "bars"}, nullptr);
  ASSERT_FALSE(plain->tabs);
  auto row = rt::as<mining::ui::_RecipeRenderer::ListButton>(plain->clickables->selected);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->recipe, get("stew"));
  close(plain);
}

TEST_F(CraftingWindowTest, ChoosingARowCraftsAndTheOwnersHookRunsOnceWhenTheWindowCloses) {
  hold("ore", 10);
  auto w = open("<s><recipe id='bars'/><craft><set id='made' value='recipe.id' global='true'/></craft></s>");
  // With NO_COUNT set, each choice crafts one at once and leaves the window open: 10 ore less
  // twice 2 leaves 6.
  w->onSelect(rt::Dynamic(get("bars")));
  w->onSelect(rt::Dynamic(get("bars")));
  EXPECT_EQ(has("bar"), 2);
  EXPECT_EQ(has("ore"), 6);
  EXPECT_TRUE(orvexfl::events::EventHandler::getGlobal(rt::String("made")).isNull());  // not before closing
  EXPECT_TRUE(w->get_parent());
  EXPECT_EQ(w->details->get_numChildren() > 1, true);  // the pane shows the crafted recipe
  close(w);
  // The hook sees the crafted recipe as recipe.id even though it runs only at closing, so the
  // window has to remember it until then.
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobal(rt::String("made")).toString().std(), "bars");
}

TEST_F(CraftingWindowTest, ACountChosenInThePromptIsMadeAndTheWindowStaysOpen) {
  mining::Main::NO_COUNT = false;
  hold("ore", 9);
  auto w = open("<s><recipe id='bars'/><recipe id='cart'/></s>");
  w->onSelect(rt::Dynamic(get("bars")));
  ASSERT_EQ(ItemCountPrompt::opened->length(), 1);
  rt::Ref<ItemCountPrompt> prompt = ItemCountPrompt::opened->get(0);
  // Nine ore at two a bar pay for four, with one left over: the limit is rounded down. Choosing 3
  // then spends 6 and leaves 3.
  EXPECT_EQ(prompt->max, 4);
  EXPECT_TRUE(prompt->get_parent());  // above the window, which stays beneath
  prompt->choose(3);
  model_test::settle(prompt);
  EXPECT_EQ(has("bar"), 3);
  EXPECT_EQ(has("ore"), 3);
  EXPECT_TRUE(w->get_parent());
  // A recipe that builds an object asks nothing; with nowhere to place it, nothing is paid.
  quiet();
  w->onSelect(rt::Dynamic(get("cart")));
  // The one entry is still the prompt for the bars; the cart recipe added none.
  EXPECT_EQ(ItemCountPrompt::opened->length(), 1);
  EXPECT_EQ(has("ore"), 3);
  EXPECT_TRUE(played("sfx/warning_test"));
  // Standing in a live area, one is paid and every window closes.
  player->areas->set(rt::String("field"), field);
  // The player needs both the entry in the areas map and a place in the field before the cart can
  // be built. The price is one ore, from 3 to 2.
  field->addObject(player);
  w->onSelect(rt::Dynamic(get("cart")));
  EXPECT_EQ(has("ore"), 2);
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
}

TEST_F(CraftingWindowTest, AnImmediateHookClosesTheWindowAfterTheFirstCraft) {
  hold("ore", 4);
  auto w = open("<s><recipe id='bars'/><craft immediate='true'><set id='made' value='recipe.id' global='true'/>"
                "</craft></s>");
  // No call to close follows: with immediate='true' the craft itself runs the hook and shuts the
  // window. The ore would pay for a second bar, so the stock is not what ends it.
  w->onSelect(rt::Dynamic(get("bars")));
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobal(rt::String("made")).toString().std(), "bars");
  EXPECT_EQ(has("bar"), 1);
}

TEST_F(CraftingWindowTest, HoveringShowsTheRecipeCentredOnTheWindow) {
  auto w = open("<s><recipe id='bars'/></s>");
  w->onHover(rt::Dynamic(get("bars")));
  EXPECT_GT(w->details->_height, 0);
  // The window's height is the viewport plus 8; half the space left over is rounded to a whole
  // pixel, halves upwards. With a viewport of 100 and a pane of 61, (108 - 61) * 0.5 = 23.5 gives
  // 24.
  EXPECT_EQ(w->details->get_y(), std::floor((w->list->viewportHeight + 8 - w->details->_height) * 0.5 + 0.5));
  close(w);
}

TEST_F(CraftingWindowTest, ARecipeListPaysAndHandsTheChoiceBack) {
  struct Case {
    const char* name;
    const char* chosen;  // null: the "none" row
    int32_t ore;
    bool enabled, closes, called;
    int32_t oreAfter, exp;
  } cases[] = {
      {"paid", "bars", 5, true, true, true, 3, 2},
      {"short", "bars", 1, true, false, false, 1, 0},
      {"dimmed", "bars", 5, false, true, false, 5, 0},
      {"none row with nothing to pay", nullptr, 0, true, true, true, 0, 0},
      {"none row while the recipes are dimmed", nullptr, 5, false, true, true, 5, 0},
  };
  for (const Case& c : cases) {
    hold("ore", c.ore);
    // Forgets the sounds of the case before, or the warning from "short" would still count in
    // "dimmed".
    quiet();
    std::vector<std::string> got;
    // The callback writes to got by reference, so it must not run after this case; the loop closes
    // a window that is still open before got goes away.
    auto callback = rt::fn([&got](rt::Dynamic r) { got.push_back(r.isNull() ? "-" : r.as<Recipe>()->id.std()); });
    const bool on = c.enabled;
    // Answers the same for every row, which is how the last case shows the "none" row being chosen
    // while the recipes around it are dimmed.
    auto enabled = rt::fn([on](rt::Dynamic) { return on; });
    auto w = recipeList({"bars", "stew"}, callback, nullptr, enabled, rt::String("common.remove"));
    EXPECT_EQ(rows(w), (std::vector<std::string>{"-", "bars", "stew"})) << c.name;
    // Experience adds up over the cases, so only the gain is compared; the ore is set afresh each
    // time.
    const int32_t exp = player->experience;
    w->onSelect(c.chosen ? rt::Dynamic(get(c.chosen)) : rt::Dynamic());
    model_test::settle(w);
    EXPECT_EQ(!w->get_parent(), c.closes) << c.name;
    EXPECT_EQ(!got.empty(), c.called) << c.name;
    if (c.called) { EXPECT_EQ(got, std::vector<std::string>{c.chosen ? c.chosen : "-"}) << c.name; }
    EXPECT_EQ(has("ore"), c.oreAfter) << c.name;
    EXPECT_EQ(has("bar"), 0) << c.name;  // nothing is made here
    EXPECT_EQ(player->experience - exp, c.exp) << c.name;
    EXPECT_EQ(played("sfx/warning_test"), std::string(c.name) == "short") << c.name;
    if (w->get_parent()) close(w);
  }
}

TEST_F(CraftingWindowTest, ARecipeListWithoutACallbackStillPaysAndAFilterHidesRows) {
  hold("ore", 4);
  auto onlyBars = rt::fn([](rt::Dynamic r) { return r.as<Recipe>()->id == rt::String("bars"); });
  // stew and free are given but filtered out. isEnabled is asked about stew all the same, since
  // hiding a row and dimming it are separate questions.
  auto w = recipeList({"bars", "stew", "free"}, nullptr, onlyBars);
  EXPECT_EQ(rows(w), std::vector<std::string>{"bars"});
  EXPECT_TRUE(w->isEnabled(rt::Dynamic(get("stew"))));  // no condition: every row enabled
  // With no callback the choice still costs 2 of the 4 ore and closes the window.
  w->onSelect(rt::Dynamic(get("bars")));
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(has("ore"), 2);
}

TEST_F(CraftingWindowTest, AClosedWindowLeavesNothingAlive) {
  // Each cycle spends 4 ore, 2 in the window and 2 in the list, so the stock lasts for 250 cycles
  // and each one takes the paying path.
  hold("ore", 1000);
  auto cycle = [&] {
    auto w = open("<s><recipe type='forge'/><recipe id='free'/></s>");
    w->onHover(rt::Dynamic(get("bars")));
    w->onSelect(rt::Dynamic(get("bars")));
    w->setTab(mining::item::ItemCategory::VEHICLE);
    close(w);
    auto l = recipeList({"bars", "stew"}, rt::fn([](rt::Dynamic) {}), nullptr, nullptr, rt::String("common.remove"));
    l->onHover(rt::Dynamic(get("stew")));
    // The list is not closed by hand: a choice that is paid for closes it, and settling lets it
    // leave.
    l->onSelect(rt::Dynamic(get("bars")));
    model_test::settle(l);
    // The static array holds references to the popups that crafting raised; a new one drops them,
    // so they are not counted as still alive.
    mining::ui::ItemPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::ItemPopup>>>();
    frame(400);  // the item popups fade and leave
  };
  // The console is cleared as well, so that lines logged during a cycle are not taken for growth.
  testsupport::expectNoLiveGrowth(cycle, 2, 2, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
