/*
 * Drives the tabbed inventory window against a real player: def() declares item types from XML,
 * held() puts them in the player's inventory, and the list() helper builds the window and shows
 * it. The window displays grids that belong to its inventory model, so choosing a tab swaps which
 * grid is shown. Inventory changes reach the rows on a later frame, which is why tests call
 * frame() before counting rows again. The last test covers SelectItemList, which takes a callback
 * in place of a filter.
 */
#include "mining/ui/ItemWindowFixture.hpp"

#include "controls/ListGrid.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/TabbedItemList.hpp"

namespace {

using invwintest::ItemInfo;
using invwintest::ItemParent;
using mining::ui::TabbedItemList;

class TabbedItemListTest : public invwintest::ItemWindowFixture {
 protected:
  // A null filter adds no restriction of its own. The window is on the stage and has run a frame
  // before it is returned, so callers can read its rows as a baseline straight away.
  rt::Ref<TabbedItemList> list(const rt::Ref<rt::Function>& filter = nullptr) {
    auto w = rt::make<TabbedItemList>(player, rt::Ref<rt::Object>(orvexfl::Application::instance->container), false,
                                      0.2, 0.5, nullptr, filter);
    orvexfl::Application::instance->container->addDisplay(w, 2);
    model_test::settle(w);
    frame();
    return w;
  }
  static rt::Ref<mining::item::ItemCategory> category(const char* id) {
    return mining::item::ItemCategory::types->get(rt::String(id));
  }
  // The rows of the grid the window shows.
  static int32_t shownRows(const rt::Ref<TabbedItemList>& w) {
    // Read through the window on each call, because setTab replaces w->list->list with another
    // grid and a kept reference would go on counting the old tab.
    return w->list->list->get_numChildren();
  }
};

TEST_F(TabbedItemListTest, TabsCountOnlyListedCategoriesAndShowTheirGrids) {
  auto pick = def(R"(<item id="pick" type="tools" weight="3"/>)");
  auto bun = def(R"(<item id="bun" type="food" weight="1"/>)");
  auto ghost = def(R"(<item id="ghost" type="none" weight="1"/>)");
  auto hidden = def(R"(<item id="secret" type="tools" weight="1"/>)");
  held(pick, 2);
  held(bun, 1);
  held(ghost, 1);
  // Shares its category with "pick", so the tools tab has to survive on "pick" alone once the
  // filter rejects this one.
  held(hidden, 1);
  // A null item info is rejected too, before its id is read.
  auto noSecret = rt::fn([](rt::Ref<ItemInfo> d) { return d && d->id != rt::String("secret"); });
  auto w = list(noSecret);
  EXPECT_TRUE(w->hasItem(category("tools")));
  EXPECT_TRUE(w->hasItem(category("food")));
  EXPECT_FALSE(w->hasItem(mining::item::ItemCategory::none));  // uncategorised items never make a tab
  EXPECT_FALSE(w->myFilter(category("tools"), hidden));          // the extra filter holds for tabs too
  EXPECT_TRUE(w->myFilter(category("tools"), pick));
  EXPECT_FALSE(w->myFilter(category("tools"), bun));
  // "all" is the model's first grid; a category shows the model's grid of it.
  EXPECT_EQ(w->list->list.get(), w->inventory->categories->get(0).get());
  w->setTab(category("food"));
  EXPECT_EQ(w->list->list.get(), w->inventory->getGrid(category("food")).get());
  EXPECT_EQ(shownRows(w), 1);
  // Null is the "all" tab, so the window goes back to the model's first grid.
  w->setTab(nullptr);
  EXPECT_EQ(w->list->list.get(), w->inventory->categories->get(0).get());
}

TEST_F(TabbedItemListTest, BaseRowsAreEnabledByCountAndSelectDoesNothing) {
  auto pick = def(R"(<item id="pick" type="tools" weight="3"/>)");
  auto w = list();
  auto row = held(pick, 1);
  EXPECT_TRUE(w->isEnabled(rt::Dynamic(row)));
  // Only the row's own count changes here. The player's holding stays at 1, as the count(pick)
  // check below expects.
  row->count = 0;
  EXPECT_FALSE(w->isEnabled(rt::Dynamic(row)));
  EXPECT_TRUE(w->isEnabled(rt::Dynamic()));
  // Selecting must neither use up the item nor open a count prompt, hence the two checks that
  // follow.
  w->onSelect(rt::Dynamic(row));
  EXPECT_EQ(count(pick), 1);
  EXPECT_TRUE(mining::ui::ItemCountPrompt::opened->length() == 0);
}

TEST_F(TabbedItemListTest, AMissingPurseIsMadeOnceAndShowsNoPrices) {
  std::vector<rt::Ref<rt::Object>> added;
  // Subscribed before the window is built, since the purse is added during construction and the
  // event would otherwise be missed.
  rt::Subscription sub(player, mining::Player::ADD_STORAGE, rt::nativeFunction([&](rt::Args a) {
                         auto e = rt::arg(a, 0).as<orvexfl::events::ObjectEvent>();
                         added.push_back(e ? e->data.as<rt::Object>() : nullptr);
                         return rt::Dynamic();
                       }));
  player->storage->remove(rt::String("coins"));  // a player who never had a purse
  ASSERT_FALSE(player->hasStorage(rt::String("coins")));
  auto w = list();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_TRUE(player->hasStorage(rt::String("coins")));
  EXPECT_FALSE(w->details->includeCost);
  EXPECT_FALSE(w->includeCost());
  // Still one event: asking includeCost() reports the missing prices without adding a second
  // purse.
  EXPECT_EQ(added.size(), 1u);
}

TEST_F(TabbedItemListTest, HoverFillsTheCentredPaneWithTheAdditionalLines) {
  auto pick = def(R"(<item id="pick" type="tools" weight="3"/>)");
  auto w = list();
  std::vector<std::string> asked;
  // Stands in for the callback that adds lines to the pane. It notes which item it was asked about
  // and returns its fifth argument raised by 10.
  w->additional = rt::nativeFunction([&](rt::Args a) {
    auto d = rt::arg(a, 0).as<ItemInfo>();
    asked.push_back(d ? d->id.std() : "null");
    return rt::Dynamic(rt::arg(a, 4).toInt() + 10);
  });
  w->onHover(rt::Dynamic(held(pick, 1)));
  EXPECT_EQ(asked, std::vector<std::string>({"pick"}));
  ASSERT_TRUE(w->paneItem());
  EXPECT_EQ(w->paneItem()->info, pick);
  // The pane is centred vertically and rounded down to a whole pixel: a window 100 high with a
  // pane 41 high gives floor(59 * 0.5) = 29.
  EXPECT_EQ(w->details->get_y(), std::floor((w->getHeight() - w->details->getHeight()) * 0.5));
  w->onHover(rt::Dynamic());
  EXPECT_FALSE(w->paneItem());
}

TEST_F(TabbedItemListTest, ALeavingWindowDropsItsPendingRebuild) {
  auto pick = def(R"(<item id="pick" type="tools" weight="3"/>)");
  auto bun = def(R"(<item id="bun" type="food" weight="1"/>)");
  held(pick, 1);
  auto w = list();
  const int32_t before = shownRows(w);
  held(bun, 1);  // schedules the rebuild of the next frame
  // Removal has to come before frame(), while the rebuild is still waiting; otherwise the new row
  // would already be shown.
  orvexfl::OrvexFL::remove(w);
  frame();
  EXPECT_EQ(shownRows(w), before);
  // Back on the stage it follows the inventory again.
  orvexfl::Application::instance->container->addDisplay(w, 2);
  held(bun, 1);
  frame();
  EXPECT_GT(shownRows(w), before);
}

TEST_F(TabbedItemListTest, SelectListClosedByTheInventoryKeyCallsNothing) {
  int calls = 0;
  auto pick = rt::make<mining::ui::SelectItemList>(
      player, rt::Ref<rt::Object>(orvexfl::Application::instance->container), rt::nativeFunction([&](rt::Args) {
        ++calls;
        return rt::Dynamic();
      }),
      false);
  orvexfl::Application::instance->container->addDisplay(pick, 2);
  model_test::settle(pick);
  tap("inventory");
  // Lets the closing finish, so that the window has lost its parent by the time it is checked.
  model_test::settle(pick);
  EXPECT_FALSE(pick->get_parent());
  EXPECT_EQ(calls, 0);
}

}  // namespace
