// The inventory list model: rows per entry and category, blueprints, the
// rows of items without a category, sorting (sticky first), one rebuild per
// frame and its cancelling, the scroll clamp, switching inventories and
// refreshing counts in place, rows kept across rebuilds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Clickable.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/ScrollList.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/Main.hpp"
#include "mining/ui/InventoryList.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ListButton.hpp"
#include "mining/ui/UIOptions.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Inventory;
using mining::item::ItemCategory;
using mining::item::ItemInfo;
using mining::ui::InventoryList;

// A row renderer that counts the rows it makes.
class CountingRenderer : public mining::ui::ItemRenderer {
 public:
  // No collaborator is passed to the base; the tests need only the row building and the row height
  // from it.
  CountingRenderer() : ItemRenderer(nullptr) {}
  // Counts before it delegates, so a row that a rebuild keeps, and thus doesn't ask for again,
  // leaves the number unchanged.
  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) override {
    ++made;
    return ItemRenderer::create(data, x, y);
  }
  int made = 0;
};

// Holds one inventory, one counting renderer and one scroll list, which the models built by
// model() share. gem and pick each fall in a category of their own, and plan is the blueprint.
class InventoryListTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The categories are loaded before the items below that name them in their type attribute.
    for (const char* c : {"<itemtype id='ores'/>", "<itemtype id='tools'/>", "<itemtype id='blueprint'/>"})
      ItemCategory::load(rt::Xml::parseElement(rt::String(c)));
    gem = playertest::defineItem("<item id='gem' type='ores' cost='5' weight='1'/>");
    pick = playertest::defineItem("<item id='pick' type='tools' cost='2' weight='1'/>");
    plan = playertest::defineItem("<item id='plan' type='blueprint'/>");
    inv = rt::make<Inventory>();
    renderer = rt::make<CountingRenderer>();
    // Three rows are visible at a time, which the scroll clamp test relies on. The renderer has to
    // exist by now, as the list takes it here.
    scroll = rt::create<controls::ScrollList>(rt::Dynamic(), rt::Ref<rt::Object>(renderer), 3, 1);
  }
  // Reads inv and scroll at the moment of the call, so a test that wants a fresh scroll list
  // replaces the member first. The model is returned before init(), leaving each test to decide
  // what happens before it starts.
  rt::Ref<InventoryList> model(bool incNone = false, bool incBlueprint = true) {
    return rt::make<InventoryList>(nullptr, inv, scroll, rt::Dynamic(), incNone, nullptr, incBlueprint);
  }
  // "id#value[#name]:count" of each row of a grid, in order ("-" for the empty row).
  static std::vector<std::string> rows(const rt::Ref<controls::ListGrid>& grid) {
    std::vector<std::string> out;
    // A missing grid reads like an empty one here; a test that cares about the difference checks
    // the grid itself.
    if (!grid) return out;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i) {
      auto row = rt::as<mining::ui::ListButton>(grid->getChildAt(i));
      // Children that are not list buttons are skipped, so the result can be shorter than
      // get_numChildren().
      if (!row) continue;
      auto e = row->item.as<mining::item::ItemParent>();
      // The key comes from the model's own keyOf, so these strings match the keys of its map; the
      // count is the one stored in the row's entry. Three plain gems give "gem#0:3".
      out.push_back(e ? InventoryList::keyOf(e->item, e->value, e->name).std() + ":" + std::to_string(e->count)
                      : "-");
    }
    return out;
  }
  static rt::Ref<ItemCategory> category(const char* id) { return ItemCategory::types->get(rt::String(id)); }

  rt::Ref<ItemInfo> gem, pick, plan;
  rt::Ref<Inventory> inv;
  rt::Ref<CountingRenderer> renderer;
  rt::Ref<controls::ScrollList> scroll;
};

using Rows = std::vector<std::string>;

TEST_F(InventoryListTest, EveryEntryHasAnAllItemsRowAndACategoryRow) {
  inv->addItems(pick, 1);
  inv->addItems(gem, 3);
  inv->addItems(gem, 1, 2);
  // The same item and value under a name of its own is a separate entry, even though the name
  // itself contains the key's separator.
  inv->addItems(gem, 2, 0, rt::String("p=arrow&Shiny#1"));
  auto m = model();
  m->init();
  const Rows gems = {"gem#0:3", "gem#2:1", "gem#0#p=arrow&Shiny#1:2"};
  Rows all = gems;
  all.push_back("pick#0:1");
  EXPECT_EQ(rows(m->categories->get(0)), all);
  EXPECT_EQ(rows(m->getGrid(category("ores"))), gems);
  EXPECT_EQ(rows(m->getGrid(category("tools"))), Rows{"pick#0:1"});
  EXPECT_EQ(rows(m->getGrid(category("blueprint"))), Rows{});
  // Three gem entries and one pick make four keys. Each key leads to two rows, one among all items
  // and one in the category's grid.
  EXPECT_EQ(m->map->size(), 4);
  EXPECT_EQ(m->map->get(rt::String("gem#2"))->length(), 2);
  // The same entry again updates its rows, never adds one.
  m->updateItem(gem, 9, 2, rt::String());
  // Index 1 is the gem of value 2, whose count went from 1 to 9 in place; the inventory itself
  // still holds 1.
  EXPECT_EQ(rows(m->getGrid(category("ores")))[1], "gem#2:9");
  EXPECT_EQ(m->categories->get(0)->get_numChildren(), 4);
}

TEST_F(InventoryListTest, BlueprintsAmongAllItemsOnlyWhenAsked) {
  struct Case {
    bool incBlueprint, all;
    // Either switch alone is enough to list the blueprint among all items; only with both off is
    // the count 0.
    int allRows;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 1}};
  inv->addItems(plan, 1);
  for (const Case& c : cases) {
    // This switch is static, not part of the model, so it is set before init() builds the rows.
    InventoryList::BLUEPRINT_ALL = c.all;
    // A new scroll list for each case keeps the previous model's rows out of the count below.
    scroll = rt::create<controls::ScrollList>(rt::Dynamic(), rt::Ref<rt::Object>(renderer), 3, 1);
    auto m = model(false, c.incBlueprint);
    m->init();
    EXPECT_EQ(m->categories->get(0)->get_numChildren(), c.allRows) << c.incBlueprint << c.all;
    // The blueprint's own grid lists it in all four cases, whatever the switches say.
    EXPECT_EQ(rows(m->getGrid(category("blueprint"))), Rows{"plan#0:1"});
  }
}

TEST_F(InventoryListTest, TheEmptyRowComesFirstInTheAllItemsGridOnly) {
  auto m = model(true);
  m->init();
  EXPECT_EQ(rows(m->categories->get(0)), Rows{"-"});
  for (const char* c : {"ores", "tools", "blueprint"}) EXPECT_EQ(m->getGrid(category(c))->get_numChildren(), 0);
}

TEST_F(InventoryListTest, UncategorisedItemsComeLastWithOneRowAndOtherCategoriesGetGridsOnDemand) {
  auto loose = playertest::defineItem("<item id='loose' cost='0'/>");
  // Cleared by hand so that the item has no category at all, unlike the hidden one below, whose
  // category is "none".
  loose->type = nullptr;
  auto car = playertest::defineItem("<item id='car' cost='900'/>");
  // SetUp loads no such category, so its grid has to appear because an item asks for it.
  car->type = ItemCategory::VEHICLE;
  auto hidden = playertest::defineItem("<item id='hidden' type='none'/>");
  inv->addItems(loose, 1);
  inv->addItems(hidden, 1);
  inv->addItems(car, 1);
  inv->addItems(pick, 1);
  auto m = model();
  m->init();
  // The item of type "none" is carried but gets no row, while the one without a category does get
  // one, at the end.
  EXPECT_EQ(rows(m->categories->get(0)), (Rows{"pick#0:1", "car#0:1", "loose#0:1"}));
  // One row instead of two: without a category there is no second grid to stand in.
  EXPECT_EQ(m->map->get(rt::String("loose#0"))->length(), 1);
  EXPECT_EQ(rows(m->getGrid(ItemCategory::VEHICLE)), Rows{"car#0:1"});
  EXPECT_FALSE(m->getGrid(ItemCategory::none));
}

TEST_F(InventoryListTest, ManyChangesInOneFrameRebuildOnceOnTheNextFrame) {
  auto m = model();
  m->init();
  // The value alternates between 0 and 1, so ten additions make two entries of five gems each.
  for (int i = 0; i < 10; ++i) inv->addItems(gem, 1, i % 2);
  EXPECT_TRUE(m->refreshList);
  // The changes have only set the flag so far; rows are made when the frame runs.
  EXPECT_EQ(renderer->made, 0);
  frame();
  EXPECT_FALSE(m->refreshList);
  EXPECT_EQ(renderer->made, 4);  // two entries, two rows each: one rebuild
  frame(3);
  EXPECT_EQ(renderer->made, 4);
  EXPECT_EQ(rows(m->categories->get(0)), (Rows{"gem#0:5", "gem#1:5"}));
}

TEST_F(InventoryListTest, DestroyDropsAPendingRebuildAndStopsFollowing) {
  auto m = model();
  m->init();
  inv->addItems(gem, 1);
  // Destroyed between the change and the frame that would have rebuilt, so the pending rebuild
  // must be dropped along with the listening.
  m->destroy();
  EXPECT_FALSE(m->refreshList);
  frame();
  // A second change after destroy() shows that the inventory is no longer heard: the flag stays
  // down and no row is made.
  inv->addItems(gem, 1);
  frame();
  EXPECT_EQ(renderer->made, 0);
  EXPECT_FALSE(m->refreshList);
}

TEST_F(InventoryListTest, StartingAgainRebuildsFromTheInventoryAsItIsNow) {
  inv->addItems(gem, 2);
  inv->addItems(pick, 1);
  auto m = model(true);
  m->init();
  m->destroy();  // the owner left the stage; the inventory changes meanwhile
  inv->addItems(gem, -2);
  inv->addItems(pick, 3);
  m->init();
  // The gems went from 2 to 0 and lose their row, the picks went from 1 to 4, and the empty row
  // appears once, not once per start.
  EXPECT_EQ(rows(m->categories->get(0)), (Rows{"-", "pick#0:4"}));
  EXPECT_EQ(rows(m->getGrid(category("ores"))), Rows{});
  // Only the pick has a key; the empty row is not kept in the map.
  EXPECT_EQ(m->map->size(), 1);
  // Shown before it was started: starting does not add a second empty row.
  auto other = rt::make<Inventory>();
  other->addItems(gem, 1);
  // The first model has already filled the old scroll list, so the second one gets its own.
  scroll = rt::create<controls::ScrollList>(rt::Dynamic(), rt::Ref<rt::Object>(renderer), 3, 1);
  auto early = model(true);
  early->setInventory(other);
  early->init();
  EXPECT_EQ(rows(early->categories->get(0)), (Rows{"-", "gem#0:1"}));
}

TEST_F(InventoryListTest, ARebuildClampsTheScrollOffsetToTheNewContent) {
  std::vector<rt::Ref<ItemInfo>> items;
  // Rising costs give the ten items distinct places in the order; the vector keeps them at hand
  // for removal later.
  for (int i = 0; i < 10; ++i) {
    items.push_back(playertest::defineItem("<item id='ore" + std::to_string(i) + "' type='ores' cost='" +
                                           std::to_string(i) + "'/>"));
    inv->addItems(items.back(), 1);
  }
  auto m = model();
  m->init();
  const double h = renderer->getHeight(rt::Dynamic());
  ASSERT_GT(h, 0);
  // Ten rows under a viewport of three leave seven to scroll, so this is the furthest offset.
  scroll->updateScroll(7 * h);
  EXPECT_EQ(scroll->scrollPosition(), 7 * h);
  for (int i = 0; i < 6; ++i) inv->addItems(items[i], -1);
  frame();
  EXPECT_EQ(scroll->scrollPosition(), 1 * h);  // 4 rows under a viewport of 3
  for (int i = 6; i < 9; ++i) inv->addItems(items[i], -1);
  frame();
  // One row is left, fewer than the viewport holds, so the offset goes to zero and not below.
  EXPECT_EQ(scroll->scrollPosition(), 0);
}

TEST_F(InventoryListTest, SwitchingInventoriesRebuildsExceptForTheSameOne) {
  auto m = model();
  m->init();
  m->setInventory(inv);
  // Setting the inventory already shown makes no rows.
  EXPECT_EQ(renderer->made, 0);
  auto other = rt::make<Inventory>();
  other->addItems(pick, 2);
  m->setInventory(other);
  // No frame has run since the switch: it rebuilds at once, unlike changes inside an inventory,
  // which wait.
  EXPECT_EQ(rows(m->categories->get(0)), Rows{"pick#0:2"});
  inv->addItems(gem, 1);  // the old inventory is no longer followed
  EXPECT_FALSE(m->refreshList);
}

TEST_F(InventoryListTest, UpdateAllRefreshesCountsByEntryEvenForNamesWithMarks) {
  // The name looks like a key with a value of its own, so a refresh that split the key at its
  // marks would look up the wrong entry.
  const rt::String odd("x#7#y");
  inv->addItems(gem, 4, 3, odd);
  inv->addItems(gem, 2, 3);
  auto m = model();
  m->init();
  inv->addItems(gem, -1, 3, odd);
  inv->addItems(gem, -2, 3);
  m->updateAll();
  // No frame runs before this, so the pending rebuild has not happened: updateAll() changes the
  // counts and keeps the row of the entry that has dropped to 0.
  EXPECT_EQ(rows(m->getGrid(category("ores"))), (Rows{"gem#3:0", "gem#3#x#7#y:3"}));
}

TEST_F(InventoryListTest, StarredItemsComeFirstInTheirOwnOrder) {
  // Weightless items start starred: these weigh something.
  rt::Ref<mining::Player> p = local();
  auto axe = playertest::defineItem("<item id='axe' type='tools' cost='9' weight='1'/>");
  for (const auto& i : {gem, pick, axe}) inv->addItems(i, 1);
  auto m = rt::make<mining::ui::StickyInventoryList>(p, nullptr, inv, scroll, rt::Dynamic());
  EXPECT_FALSE(m->incBlueprint);
  // The axe is starred first and still comes second below: the starred items keep the list's usual
  // order, not the order of starring.
  p->setItemSticky(rt::String("axe"), true);
  p->setItemSticky(rt::String("pick"), true);
  m->init();
  EXPECT_EQ(rows(m->categories->get(0)), (Rows{"pick#0:1", "axe#0:1", "gem#0:1"}));
  auto ct = [](const rt::Ref<ItemInfo>& i) { return rt::make<mining::item::ItemCt>(i, 1); };
  // A starred item goes before an unstarred one from either side; between two starred ones the
  // usual order decides. getSort() must hand out the same comparison.
  EXPECT_EQ(m->sortSticky(ct(axe), ct(gem)), -1);
  EXPECT_EQ(m->sortSticky(ct(gem), ct(pick)), 1);
  EXPECT_EQ(m->sortSticky(ct(pick), ct(axe)), -1);
  EXPECT_EQ(m->getSort()->call(rt::Args(std::vector<rt::Dynamic>{rt::Dynamic(ct(axe)), rt::Dynamic(ct(gem))})).toInt(),
            -1);
}

TEST_F(InventoryListTest, TheBlueprintOptionIsStoredAndTakenAtTheNextRebuild) {
  inv->addItems(plan, 1);
  auto m = model(false, false);
  m->init();
  // The model was made without blueprints, so this row is there only because the static option is
  // on.
  EXPECT_EQ(m->categories->get(0)->get_numChildren(), 1);
  auto option = rt::make<mining::ui::_UIOptions::BlueprintAll>();
  option->setValue(false);
  EXPECT_FALSE(option->getValue());
  EXPECT_EQ(m->categories->get(0)->get_numChildren(), 1);  // until the next rebuild
  m->updateInventory();
  EXPECT_EQ(m->categories->get(0)->get_numChildren(), 0);
  const auto& settings = orvexfl::adv::AdvApp::settings;
  ASSERT_TRUE(settings && settings->data);
  // Turned on again by hand, so that the false expected below can only come from the stored
  // settings.
  InventoryList::BLUEPRINT_ALL = true;
  mining::Main::readOptions(settings->data);
  EXPECT_FALSE(InventoryList::BLUEPRINT_ALL);
}

TEST_F(InventoryListTest, ARebuildKeepsTheRowsOfEntriesStillListedAndMakesOnlyNewOnes) {
  inv->addItems(gem, 3);
  inv->addItems(gem, 1, 2);
  inv->addItems(pick, 1);
  auto m = model();
  m->init();
  // Three entries with two rows each.
  ASSERT_EQ(renderer->made, 6);
  // These references are taken before the rebuild, to compare the row objects themselves
  // afterwards and not just their text.
  const rt::Ref<InventoryList::Rows> gemRows = m->map->get(rt::String("gem#0"));
  const rt::Ref<InventoryList::Rows> pickRows = m->map->get(rt::String("pick#0"));
  inv->addItems(gem, 2);      // gem#0 changes count
  inv->addItems(gem, -1, 2);  // gem#2 leaves
  inv->addItems(plan, 1);     // a new entry
  m->updateInventory();
  // Six rows from the start plus two for the blueprint; the changed count of gem#0 is written into
  // its existing rows.
  EXPECT_EQ(renderer->made, 8);  // only plan's two rows are new
  rt::Ref<controls::ListGrid> all = m->categories->get(0);
  EXPECT_EQ(rows(all), (Rows{"plan#0:1", "gem#0:5", "pick#0:1"}));
  EXPECT_EQ(rows(m->getGrid(category("ores"))), Rows{"gem#0:5"});
  EXPECT_EQ(rows(m->getGrid(category("tools"))), Rows{"pick#0:1"});
  for (const auto& [key, before] : {std::pair{"gem#0", gemRows}, std::pair{"pick#0", pickRows}}) {
    rt::Ref<InventoryList::Rows> now = m->map->get(rt::String(key));
    ASSERT_TRUE(now && now->length() == 2) << key;
    // Both rows must be the same objects as before, the one among all items and the one in the
    // category.
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(now->get(i), before->get(i)) << key << i;
  }
  // A kept row stands, and is found, at its new cell.
  for (int32_t i = 0; i < all->get_numChildren(); ++i) {
    rt::Ref<platform::display::DisplayObject> row = all->getChildAt(i);
    EXPECT_EQ(row->get_y(), i * renderer->getHeight(rt::Dynamic())) << i;
    // The position stored for clicking must move with the row, or a kept row would be drawn in one
    // cell and found in another.
    EXPECT_EQ(controls::Clickable::posOf(row)->y, row->get_y()) << i;
  }
  // Rows of another renderer are all made anew.
  auto other = rt::make<CountingRenderer>();
  scroll->renderer = other;
  m->updateInventory();
  // Three entries with two rows each again, this time none of them kept.
  EXPECT_EQ(other->made, 6);
  EXPECT_NE(m->map->get(rt::String("gem#0"))->get(0), gemRows->get(0));
}

TEST_F(InventoryListTest, ARebuildSelectsTheRowNowAtTheSelectedPlace) {
  auto axe = playertest::defineItem("<item id='axe' type='tools' cost='9' weight='1'/>");
  for (const auto& i : {gem, pick, axe}) inv->addItems(i, 1);
  auto window = rt::make<controls::scroll::ScrollWindow>(nullptr, mining::Main::window_factory,
                                                         rt::Ref<rt::Object>(renderer), 3, 1, 0.5, 0.5, true, true,
                                                         false, false);
  app->container->addChild(window);
  // The model works on the window's own scroll list here, so a rebuild reaches the window's
  // selection.
  auto m = rt::make<InventoryList>(window, inv, window->list, rt::Dynamic());
  m->init();
  auto key = [](const rt::Ref<rt::Object>& row) {
    auto b = rt::as<mining::ui::ListButton>(row);
    auto e = b ? b->item.as<mining::item::ItemParent>() : nullptr;
    return e ? e->item->id.std() : std::string("-");
  };
  rt::Ref<controls::ListGrid> all = window->list->list;
  ASSERT_EQ(all->get_numChildren(), 3);
  // The rows are gem, pick, axe, so place 1 is the pick. Once the gem leaves, the pick moves to
  // place 0 and the axe to place 1.
  window->clickables->setSelectedItem(all->getChildAt(1));
  ASSERT_EQ(key(window->clickables->selected), "pick");
  inv->addItems(gem, -1);
  frame();
  EXPECT_EQ(key(window->clickables->selected), "axe");  // moved up into the selected place
  // The window was put on the container by this test, so the test takes it off again and stops the
  // model.
  app->container->removeChild(window);
  m->destroy();
}

}  // namespace
