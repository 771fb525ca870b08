// The enchanting station's window: the slot panel's layout for 1, 6 and 11
// slots, filling the slots from the choosers, the "creates" row following
// the slot contents, learning (once, never for enchantOnly recipes), the
// craft through the station with every item accounted for, pinning a
// recipe to the front, the slot contents outliving the window, and what a
// closed window leaves alive.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/ClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Enchant.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/EnchantWindow.hpp"
#include "mining/ui/Icon.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/ItemValueRendererIconButton.hpp"
#include "mining/ui/ItemValueRendererListButton.hpp"
#include "mining/ui/RecipeRendererListButton.hpp"
#include "mining/ui/SelectItemList.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::ItemParent;
using mining::item::Recipe;
using mining::structure::Enchant;
using mining::structure::Slot;
using mining::ui::EnchantWindow;
namespace iv = mining::ui::_ItemValueRenderer;

class EnchantWindowTest : public storetest::StoreFixture {
 protected:
  // Structure ids, recipes, the Shift flag and the record of opened windows are static, so they
  // are put in a known state for each test. The items are defined before the recipes that name
  // them.
  void SetUp() override {
    StoreFixture::SetUp();
    mining::structure::Structure::resetIds();
    Recipe::reset();
    for (const char* xml : {R"(<item id="blade" type="material" cost="5"/>)", R"(<item id="dust" type="material"/>)",
                            R"(<item id="gem" type="material"/>)", R"(<item id="sword" type="material"/>)",
                            R"(<item id="wand" type="material"/>)", R"(<item id="rod" type="material"/>)"})
      define(xml);
    // Between them the recipes cover the cases the tests need. "runed" wants a blade and two dust,
    // "spark" a single gem and is enchantOnly, and "void" matches a rod but creates nothing. "rod"
    // and "rod2" have no altar type and differ in their ore cost, so it is possible to tell which
    // of the two was crafted.
    for (const char* xml : {
             "<recipe id='runed' creates='sword' type='altar'><item id='blade'/><item id='dust' count='2'/></recipe>",
             "<recipe id='spark' creates='wand' type='altar' enchantOnly='true'><item id='gem'/></recipe>",
             "<recipe id='rod' creates='rod'><item id='ore'/></recipe>",
             "<recipe id='void' type='altar'><item id='rod'/></recipe>",
             "<recipe id='rod2' creates='rod'><item id='ore' count='2'/></recipe>"})
      Recipe::loadRecipe(model_test::view(xml));
    // The application and the player must share one state, so that recipes the window learns are
    // the ones learned() reads.
    app->state = player->state;
    orvexfl::adv::AdvApp::shiftDown = false;
    EnchantWindow::opened = rt::make<rt::Array<rt::Ref<EnchantWindow>>>();
  }
  // The record of opened windows goes first, since it holds references that would keep the windows
  // alive through the cleanup after it.
  void TearDown() override {
    EnchantWindow::opened = nullptr;
    closeAll();
    frame(60);  // what closing started (slides, popups) ends here, not in a later test
    Recipe::reset();
    StoreFixture::TearDown();
    // The windows' cycles go now (some only on a second pass), not during a
    // later test's count of live objects.
    rt::collectCycles();
    rt::collectCycles();
  }
  // An altar with `slots` slots beyond the first, taking dust and gems, its
  // recipes learned under "altar", listing the recipe "rod" itself.
  static rt::Ref<Enchant> altar(int slots = 2) {
    // The station has one slot more than the argument: altar(2) has slot 0 for the main item and
    // slots 1 and 2 for additions.
    return rt::cast<Enchant>(objects_test::structureInfo(
                                 "<structure id='altar' type='enchant' width='32' height='32' slots='" +
                                 std::to_string(slots) +
                                 "' recipeList='altar'><item id='dust'/><item id='gem'/><enchant type='altar'/>"
                                 "<recipe id='rod'/></structure>")
                                 ->create(0, 0));
  }
  // The window is opened by operating the station, as in play, and then fetched as the newest
  // entry of the static record. That record must therefore be non-null, which is why the leak test
  // operates the station directly.
  rt::Ref<EnchantWindow> open(const rt::Ref<Enchant>& e) {
    e->onOperate(player);
    rt::Ref<EnchantWindow> w = EnchantWindow::opened->get(EnchantWindow::opened->length() - 1);
    model_test::settle(w);
    return w;
  }
  void close(const rt::Ref<EnchantWindow>& w) {
    // A fresh array replaces the record so that it no longer holds a reference to the closed
    // window.
    EnchantWindow::opened = rt::make<rt::Array<rt::Ref<EnchantWindow>>>();
    orvexfl::OrvexFL::remove(w);
  }
  // Everything on level 2 goes.
  void closeAll() {
    auto c = app->container;
    // With fewer than three children the container has no level 2 yet, so there is nothing to
    // close.
    if (c->get_numChildren() < 3) return;
    auto level = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2));
    while (level && level->get_numChildren() > 0) orvexfl::OrvexFL::remove(level->getChildAt(0));
  }
  template <class T>
  std::vector<rt::Ref<T>> onLevel2() {
    // Objects of other types on the level are skipped, so a test can look for a chooser while the
    // window itself is open there too. The result is a separate vector, which makes it fine to
    // remove the found objects while looping over it.
    std::vector<rt::Ref<T>> out;
    auto c = app->container;
    if (c->get_numChildren() < 3) return out;
    auto level = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2));
    for (int32_t i = 0; level && i < level->get_numChildren(); ++i)
      if (auto t = rt::as<T>(level->getChildAt(i))) out.push_back(t);
    return out;
  }
  // The value rows of the window, top to bottom (the item row, the result row).
  static std::vector<rt::Ref<iv::ListButton>> valueRows(const rt::Ref<EnchantWindow>& w) {
    // Only direct children of the window are looked at, so the cells inside the slot grid are left
    // out. Index 0 is the row for slot 0 and index 1 the row for the result, and the tests click
    // the latter to craft.
    std::vector<rt::Ref<iv::ListButton>> out;
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto r = rt::as<iv::ListButton>(w->getChildAt(i))) out.push_back(r);
    return out;
  }
  static std::vector<std::string> listed(const rt::Ref<EnchantWindow>& w) {
    std::vector<std::string> ids;
    auto grid = w->list->list;
    // Rows of the grid that carry no recipe are passed over, so the result is just the recipe ids
    // in display order.
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto row = rt::as<mining::ui::_RecipeRenderer::ListButton>(grid->getChildAt(i)); row && row->recipe)
        ids.push_back(row->recipe->id.std());
    return ids;
  }
  // The key "altar" is the recipeList given in the station's definition, and the order returned is
  // the stored one, which pinning changes.
  std::vector<std::string> learned() {
    std::vector<std::string> ids;
    mining::Iteration::forEach(rt::Dynamic(player->state->getRecipes(rt::String("altar"))),
                               [&](const rt::Dynamic& r) { ids.push_back(r.as<Recipe>()->id.std()); });
    return ids;
  }
  static std::string inSlot(const rt::Ref<Slot>& s) { return s->item ? s->item->info->id.std() : "-"; }
  int has(const char* id) { return count(player->getInv(true), id); }
  // Picks the item for a slot through its row or cell, as the player does.
  void choose(const rt::Ref<EnchantWindow>& w, int slot, const char* id) {
    // Selecting a slot opens a chooser on level 2, and its type depends on the slot: a
    // SelectItemList for slot 0, an ItemList for the others. A failed assertion in here leaves
    // only this helper, and the calling test goes on.
    w->handler->onSelect(rt::Dynamic(w->structure->slots->get(slot)));
    if (slot == 0) {
      auto lists = onLevel2<mining::ui::SelectItemList>();
      ASSERT_EQ(lists.size(), 1u);
      // For slot 0 the row is built by hand, so this path does not check that the item is offered;
      // the other branch does, by searching the chooser's own rows.
      lists[0]->onSelect(rt::Dynamic(row(player->getInv(true), id, 1)));
    } else {
      auto lists = onLevel2<mining::ui::ItemList>();
      ASSERT_EQ(lists.size(), 1u);
      rt::Dynamic chosen;
      for (const rt::Dynamic& r : lists[0]->rows())
        if (auto p = r.as<ItemParent>(); p && p->item->id == rt::String(id)) chosen = r;
      ASSERT_FALSE(chosen.isNull()) << id << " is not offered";
      lists[0]->onSelect(chosen);
    }
    // Leftover choosers are removed because the next call expects to find exactly one on the
    // level.
    for (auto& l : onLevel2<mining::ui::ItemList>()) orvexfl::OrvexFL::remove(l);
    for (auto& l : onLevel2<mining::ui::SelectItemList>()) orvexfl::OrvexFL::remove(l);
  }
};

TEST_F(EnchantWindowTest, TheSlotPanelHasOneGridRowPerFiveFurtherSlots) {
  struct Case {
    int further, gridRows;
  } cases[] = {{0, 0}, {5, 1}, {10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.further);
    rt::Ref<EnchantWindow> w = open(altar(c.further));
    // The slot panel starts 4 pixels right of the plain window.
    const double x = w->baseWidth() + 4;
    EXPECT_EQ(w->getOffsetX(), x);
    // The 98 extra pixels hold the five 18-pixel columns, which make 90, with 4 on either side.
    EXPECT_EQ(w->getWidth(), w->baseWidth() + 98);
    // Two panels overlapping by one pixel, spanning the whole width.
    auto frame = rt::as<orvexfl::CompoundDrawable>(w->getDrawable());
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->points->length(), 2);
    EXPECT_EQ(frame->points->get(0)->x, 0);
    // The second panel starts one pixel before the first one ends, which gives the overlap.
    EXPECT_EQ(frame->points->get(1)->x, w->baseWidth() - 1);
    EXPECT_EQ(frame->width, w->getWidth());
    EXPECT_EQ(frame->height, w->list->viewportHeight + 8);
    EXPECT_EQ(w->grid->rows, c.gridRows);
    std::vector<rt::Ref<iv::IconButton>> cells;
    for (int32_t i = 0; i < w->grid->get_numChildren(); ++i)
      if (auto cell = rt::as<iv::IconButton>(w->grid->getChildAt(i))) {
        // Cell k shows slot k + 1, because slot 0 has its own row above the grid.
        EXPECT_EQ(cell->item.as<Slot>().get(), w->structure->slots->get(static_cast<int32_t>(cells.size()) + 1).get());
        const int k = static_cast<int>(cells.size());
        // Cell positions are relative to the grid, so the grid's own offset is added. With ten
        // further slots, cell 7 is in column 2 of the second row, at x + 36 and 20 + 12 = 32.
        EXPECT_EQ(cell->get_x() + w->grid->get_x(), x + 18 * (k % 5));
        EXPECT_EQ(cell->get_y() + w->grid->get_y(), 20 + 12 * (k / 5));
        cells.push_back(cell);
      }
    EXPECT_EQ(static_cast<int>(cells.size()), c.further);
    auto rows = valueRows(w);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->get_x(), x);
    EXPECT_EQ(rows[0]->get_y(), 4);
    EXPECT_EQ(rows[0]->item.as<Slot>().get(), w->structure->slots->get(0).get());
    // The caption moves down 12 pixels per grid row: 24 without a grid, 36 with one row and 48
    // with two. The result row follows one text line and 4 pixels below it.
    const double captionY = 20 + 12 * c.gridRows + 4;
    EXPECT_EQ(rows[1]->get_y(), captionY + mining::ui::ItemRenderer::lineHeight() + 4);
    EXPECT_EQ(rows[1]->item.as<Slot>().get(), w->creates.get());
    // In the selection grid the panel is five columns right of the list: the
    // item row and the result row span them, each cell sits in its own.
    rt::Ref<controls::ClickableColumns> columns = w->clickables->clickables;
    // Tells whether a control is registered in a column of the selection grid. Controls are
    // compared by identity, and a column without a list counts as not holding it.
    auto holds = [&](int32_t column, const rt::Ref<rt::Object>& control) {
      rt::Ref<controls::ClickableList> list = columns->get(column);
      if (!list) return false;
      for (const rt::Ref<rt::Object>& o : list->items())
        if (o.get() == control.get()) return true;
      return false;
    };
    // The panel's first column is searched for rather than assumed, so the check does not depend
    // on how many columns the recipe list takes.
    int32_t first = -1;
    for (int32_t col = 0; col < columns->getCount() && first < 0; ++col)
      if (holds(col, rows[0])) first = col;
    ASSERT_GT(first, 0);  // the recipe list comes first
    // Both rows must be registered in five neighbouring columns, so that they can be reached from
    // above or below any cell.
    for (int k = 0; k < 5; ++k) {
      EXPECT_TRUE(holds(first + k, rows[0])) << k;
      EXPECT_TRUE(holds(first + k, rows[1])) << k;
    }
    for (size_t k = 0; k < cells.size(); ++k) EXPECT_TRUE(holds(first + static_cast<int32_t>(k % 5), cells[k])) << k;
    // The pane is drawn over everything.
    EXPECT_EQ(w->getChildAt(w->get_numChildren() - 1).get(), w->details.get());
    // The window is closed before the next case opens one for a station with another number of
    // slots.
    close(w);
  }
}

TEST_F(EnchantWindowTest, FilledSlotsShowWhatTheyMakeAndCraftingPaysWithExactlyTheSlotItems) {
  // One dust more than "runed" needs, so paying twice or taking too much would show in the count.
  // The ore is there to prove that the station's filter hides an item the player does hold.
  player->inventory->addItems(def("blade"), 1);
  player->inventory->addItems(def("dust"), 3);
  player->inventory->addItems(def("ore"), 1);
  rt::Ref<Enchant> e = altar(2);
  rt::Ref<EnchantWindow> w = open(e);
  EXPECT_EQ(listed(w), std::vector<std::string>{"rod"});

  choose(w, 0, "blade");
  choose(w, 1, "dust");
  EXPECT_EQ(inSlot(w->creates), "-");  // one dust short
  // Only what the station takes is offered for the further slots.
  w->handler->onSelect(rt::Dynamic(e->slots->get(2)));
  auto plain = onLevel2<mining::ui::ItemList>();
  ASSERT_EQ(plain.size(), 1u);
  for (const rt::Dynamic& r : plain[0]->rows())
    if (auto p = r.as<ItemParent>()) { EXPECT_NE(p->item->id, rt::String("ore")); }
  orvexfl::OrvexFL::remove(plain[0]);
  choose(w, 2, "dust");

  EXPECT_EQ(inSlot(w->creates), "sword");
  // Items leave the inventory when they enter a slot, not when the craft happens: of 3 dust, 2 are
  // now in slots and 1 is left.
  EXPECT_EQ(has("blade"), 0);
  EXPECT_EQ(has("dust"), 1);
  // Matched once: learned and listed in front of the station's own recipe.
  EXPECT_EQ(learned(), std::vector<std::string>{"runed"});
  EXPECT_EQ(listed(w), (std::vector<std::string>{"runed", "rod"}));

  const int exp = player->experience;
  // Clicking the result row performs the craft.
  valueRows(w)[1]->onClick();
  EXPECT_EQ(has("sword"), 1);
  // The counts are the same as before the click, since the craft is paid from the slots and takes
  // nothing more from the inventory.
  EXPECT_EQ(has("blade"), 0);
  EXPECT_EQ(has("dust"), 1);
  EXPECT_EQ(player->experience - exp, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(inSlot(e->slots->get(i)), "-");
  EXPECT_EQ(inSlot(w->creates), "-");
  // The click on the filled result row crafts and must not also open a chooser.
  EXPECT_TRUE(onLevel2<mining::ui::ItemList>().empty());

  // Selecting the empty result again makes nothing.
  valueRows(w)[1]->onClick();
  EXPECT_EQ(has("sword"), 1);
  EXPECT_EQ(player->experience - exp, 2);
  EXPECT_EQ(learned(), std::vector<std::string>{"runed"});
}

TEST_F(EnchantWindowTest, AnExtraItemMakesNothingAndEnchantOnlyRecipesAreNeverLearned) {
  player->inventory->addItems(def("gem"), 2);
  player->inventory->addItems(def("dust"), 1);
  rt::Ref<Enchant> e = altar(2);
  rt::Ref<EnchantWindow> w = open(e);
  choose(w, 0, "gem");
  // One gem alone is exactly what "spark" asks for.
  EXPECT_EQ(inSlot(w->creates), "wand");
  choose(w, 1, "dust");
  // The slots must match a recipe exactly. The added dust belongs to no recipe with a gem, so the
  // result disappears although the gem is still in place.
  EXPECT_EQ(inSlot(w->creates), "-");
  orvexfl::adv::AdvApp::shiftDown = true;  // Shift empties the extra slot again
  w->handler->onSelect(rt::Dynamic(e->slots->get(1)));
  // The flag is static and is cleared right after the one selection it is meant for, as it would
  // change the selections that follow.
  orvexfl::adv::AdvApp::shiftDown = false;
  EXPECT_EQ(has("dust"), 1);
  EXPECT_EQ(inSlot(w->creates), "wand");
  // "spark" has matched twice by now and is still neither learned nor listed; "runed" in the test
  // above was learned on its first match.
  EXPECT_TRUE(learned().empty());
  EXPECT_EQ(listed(w), std::vector<std::string>{"rod"});
  valueRows(w)[1]->onClick();
  EXPECT_EQ(has("wand"), 1);
  EXPECT_EQ(has("gem"), 1);

  // A matched recipe that makes no item takes nothing.
  player->inventory->addItems(def("rod"), 1);
  // The rod matches "void", a recipe without a product.
  choose(w, 0, "rod");
  const int exp = player->experience;
  // The call reports true even though nothing is made, so the slot and the experience are what
  // show that no payment took place.
  EXPECT_TRUE(w->checkCreates(rt::Dynamic(w->creates)));
  EXPECT_EQ(inSlot(e->slots->get(0)), "rod");
  EXPECT_EQ(player->experience, exp);
}

TEST_F(EnchantWindowTest, SetFirstPinsTheChosenRecipeInsteadOfCraftingIt) {
  rt::Ref<Enchant> e = altar(2);
  // The learned recipes keep the order in which they are added. "rod" is also in the station's
  // definition and would appear twice if the two sources were simply joined.
  e->addRecipe(Recipe::get(rt::String("runed")));
  e->addRecipe(Recipe::get(rt::String("rod2")));
  e->addRecipe(Recipe::get(rt::String("rod")));
  player->inventory->addItems(def("ore"), 4);
  rt::Ref<EnchantWindow> w = open(e);
  // Learned and defined: listed once, among the learned ones.
  EXPECT_EQ(listed(w), (std::vector<std::string>{"runed", "rod2", "rod"}));

  // While the banner is visible the next chosen recipe is moved to the front instead of being
  // crafted, and that choice hides the banner again.
  w->selectFirst();
  ASSERT_TRUE(w->select);
  EXPECT_TRUE(w->select->get_visible());
  EXPECT_EQ(w->select->get_y(), -12);
  w->onSelect(rt::Dynamic(Recipe::get(rt::String("rod"))));
  EXPECT_FALSE(w->select->get_visible());
  // Pinning moves only the chosen recipe; the other two keep their order behind it.
  EXPECT_EQ(learned(), (std::vector<std::string>{"rod", "runed", "rod2"}));
  EXPECT_EQ(listed(w), (std::vector<std::string>{"rod", "runed", "rod2"}));
  EXPECT_EQ(has("ore"), 4);  // pinned, not crafted
  EXPECT_EQ(has("rod"), 0);

  // Pinning the first one again changes nothing and rebuilds nothing.
  rt::Ref<platform::display::DisplayObject> firstRow = w->list->list->getChildAt(0);
  w->selectFirst();
  w->onSelect(rt::Dynamic(Recipe::get(rt::String("rod"))));
  EXPECT_EQ(w->list->list->getChildAt(0).get(), firstRow.get());

  // The "quest" control pins the recipe the pane shows.
  w->onHover(rt::Dynamic(Recipe::get(rt::String("rod2"))));
  EXPECT_EQ(w->details->get_x(), w->baseWidth() - 4);
  w->release(rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("quest")));
  EXPECT_EQ(learned().front(), "rod2");

  // Without the banner a chosen recipe is crafted.
  orvexfl::adv::AdvApp::shiftDown = true;
  w->onSelect(rt::Dynamic(Recipe::get(rt::String("rod"))));
  orvexfl::adv::AdvApp::shiftDown = false;
  // One ore is gone, from 4 to 3, so it was "rod" that was crafted and not "rod2", which costs
  // two.
  EXPECT_EQ(has("ore"), 3);
  EXPECT_EQ(has("rod"), 1);
}

TEST_F(EnchantWindowTest, SlotContentsStayWithTheStationAndAClosedWindowLeavesNothing) {
  player->inventory->addItems(def("gem"), 1);
  rt::Ref<Enchant> e = altar(2);
  rt::Ref<EnchantWindow> w = open(e);
  choose(w, 0, "gem");
  close(w);
  // The test's own reference is dropped as well, so that nothing here keeps the closed window
  // alive.
  w = nullptr;
  EXPECT_EQ(inSlot(e->slots->get(0)), "gem");
  w = open(e);
  // The result is worked out again from the slots when a window opens, so a gem left in the
  // station shows its wand without a new choice.
  EXPECT_EQ(inSlot(w->creates), "wand");
  close(w);
  w = nullptr;

  // With the record switched off the windows opened in the cycle are not held by it, which would
  // otherwise count as growth.
  EnchantWindow::opened = nullptr;
  testsupport::expectNoLiveGrowth(
      [&] {
        e->onOperate(player);
        closeAll();
      },
      1, 3, [] { orvexfl::DeveloperConsole::clear(); });
  // After repeated opening and closing there is still one gem, in the slot and not in the
  // inventory: it was neither returned nor copied.
  EXPECT_EQ(has("gem"), 0);
  EXPECT_EQ(inSlot(e->slots->get(0)), "gem");
}

// The invariant is that for each item the inventory plus the slots equals a running total, and
// that only a craft changes this total. It is checked after each random step.
TEST_F(EnchantWindowTest, SeededRunsOfFillingEmptyingAndCraftingBalanceEveryItem) {
  const char* ids[] = {"blade", "dust", "gem"};
  const char* made[] = {"sword", "wand"};
  int crafted = 0;
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // The player is the same for the three seeds, so the stock is set to fixed counts and not
    // added to.
    for (const char* id : ids) player->inventory->setItemCount(def(id), 4);
    for (const char* id : made) player->inventory->setItemCount(def(id), 0);
    rt::Ref<Enchant> e = altar(2);
    rt::Ref<EnchantWindow> w = open(e);
    std::map<std::string, int> total = {{"blade", 4}, {"dust", 4}, {"gem", 4}, {"sword", 0}, {"wand", 0}};
    // A slot holds one item, so counting the slots with the id gives the number of items in them.
    auto inSlots = [&](const std::string& id) {
      int n = 0;
      for (const rt::Ref<Slot>& s : e->slots->items()) n += inSlot(s) == id;
      return n;
    };
    // The engine's output for a seed is fixed by the C++ standard, and the values are reduced with
    // % instead of a distribution, so a failing step can be repeated anywhere.
    std::mt19937 rng(seed);
    for (int step = 0; step < 150; ++step) {
      const int slot = static_cast<int>(rng() % 3);
      const char* id = ids[rng() % 3];
      switch (rng() % 5) {
        case 0:  // a row as the chooser lists it (it may count 0 by now)
          w->handler->setItem(e->slots->get(slot), row(player->inventory, id));
          break;
        case 1:  // a row drawn before the item left the inventory
          // This row claims one item even when the inventory has none left. Placing it must not
          // bring a new item into being, which the balance would show at once.
          w->handler->setItem(e->slots->get(slot), row(player->inventory, id, 1));
          break;
        case 2:
          orvexfl::adv::AdvApp::shiftDown = true;
          w->handler->onSelect(rt::Dynamic(e->slots->get(slot)));
          orvexfl::adv::AdvApp::shiftDown = false;
          break;
        case 3:
          // A null row stands for choosing nothing; whatever the slot held must turn up in the
          // inventory again.
          w->handler->setItem(e->slots->get(slot), nullptr);
          break;
        default:
          // The totals are adjusted before the click because the craft empties the slots. With a
          // blade and two dust in place, sword goes from 0 to 1, blade from 4 to 3 and dust from 4
          // to 2. When the result is empty the totals stay, so the click has to change nothing.
          if (w->creates->item) {
            ++crafted;
            total[w->creates->item->info->id.std()] += 1;
            for (const rt::Ref<Slot>& s : e->slots->items())
              if (s->item) total[s->item->info->id.std()] -= 1;
          }
          valueRows(w)[1]->onClick();
      }
      // The window is closed and reopened after each step, so the balance also covers slot
      // contents passing from one window to the next. It also clears any chooser that a selection
      // left open.
      closeAll();
      w = open(e);
      for (const auto& [item, n] : total) ASSERT_EQ(has(item.c_str()) + inSlots(item), n) << item << " at " << step;
    }
    // Products go to the inventory and do not end up in a slot.
    for (const char* id : made) EXPECT_EQ(inSlots(id), 0);
    closeAll();
  }
  // Without this check the runs could pass while never crafting. The count adds up the three
  // seeds.
  EXPECT_GT(crafted, 3);  // the runs do reach the result row with something to make
}

}  // namespace
