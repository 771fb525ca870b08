// The crafting list: how many rows it shows, one row per recipe id (fuel
// and repair variants keep theirs), the categories its recipes create, the
// filter, broken recipes logged and left out, extra XML rows first and full
// width behind their "if", refreshing on "item_added" / init / an extra
// row's completion (and nothing else), refilling with the scroll position
// and selection kept, and what a list leaves alive once off the stage.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/ClickableHandler.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/RecipeButton.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/XmlButton.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/RecipeRows.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DefaultButtonFactory.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Array.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::Recipe;
using mining::ui::CraftingList;
using mining::ui::RecipeButton;

// These tests share one fixture, which builds a list over its handler and inventory, turns recipes
// and XML strings into the dynamic arrays that addItems takes, and reads the rows back as plain
// ids. A list starts off the stage, so a test that needs it to follow the inventory calls show()
// first and hide() when done. Expectations are then made on the row order, on the text alpha and
// the requirement colour, or on the scroll position.
class CraftingListTest : public recipe_rows::RecipeRowsFixture {
 protected:
  rt::Ref<CraftingList> makeList() {
    return rt::create<CraftingList>(rt::Ref<rt::Object>(handler), inv(),
                                    rt::Dynamic(rt::Ref<rt::Object>(mining::Main::getContainer())), rt::String(),
                                    rt::String());
  }
  // Order, duplicates and broken entries pass through untouched, so whatever is missing from the
  // rows was left out by the list itself.
  static rt::Ref<rt::DynArray> list(const std::vector<rt::Ref<Recipe>>& rs) {
    auto a = rt::make<rt::DynArray>();
    for (const auto& r : rs) a->push(rt::Dynamic(r));
    return a;
  }
  static rt::Ref<rt::DynArray> elements(const std::vector<std::string>& xml) {
    auto a = rt::make<rt::DynArray>();
    for (const auto& x : xml) a->push(rt::Dynamic(model_test::view(x)));
    return a;
  }
  // Rows are read in child order. Extra rows carry the prefix "xml " so that they cannot be
  // mistaken for a recipe of the same name, and a child of neither kind is skipped, which makes
  // the result shorter than the child count.
  static std::vector<std::string> ids(const rt::Ref<CraftingList>& l) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < l->list->get_numChildren(); ++i) {
      auto c = l->list->getChildAt(i);
      if (auto x = rt::as<mining::ui::XmlButton>(c))
        out.push_back("xml " + x->xml->get(rt::String("name")).std());
      else if (auto b = rt::as<mining::ui::_RecipeRenderer::ListButton>(c))
        out.push_back(b->recipe ? b->recipe->id.std() : "null");
    }
    return out;
  }
  static void show(const rt::Ref<CraftingList>& l) { mining::Main::getContainer()->addDisplay(l, 2); }
  // Does nothing for a list without a parent.
  static void hide(const rt::Ref<CraftingList>& l) {
    if (l->get_parent()) l->get_parent()->removeChild(l);
  }
};

TEST_F(CraftingListTest, ShowsTheWholeNumberOfRowsNearestAHundredPixels) {
  struct Case {
    double height;
    int32_t rows;
  };
  // The count is 100 / height rounded, and at least 1. For 30 that is 3.33, so 3 rows; for 24 it
  // is 4.17, so 4. A height of 40 gives 2.5, a tie between 80 and 120 pixels that goes up to 3. A
  // height of 0 must still answer 1 row.
  for (const Case& c : {Case{30, 3}, Case{24, 4}, Case{40, 3}, Case{100, 1}, Case{0, 1}})
    EXPECT_EQ(CraftingList::visibleRows(c.height), c.rows) << c.height;
  auto l = makeList();
  const double lh = mining::ui::RecipeRenderer::lineHeight();
  EXPECT_EQ(l->viewportHeight, CraftingList::visibleRows(lh) * lh);
  EXPECT_EQ(l->cols, 1);
}

TEST_F(CraftingListTest, ListsEachRecipeIdOnceAndRecordsCreatedCategories) {
  // The object is registered before the recipes that name it are loaded.
  mining::world::ObjectInfo::loadInfo(
      rt::make<mining::world::ObjectInfo>(model_test::view("<object id='cart' item='ore'/>")));
  auto cut = recipe("<recipe id='cut' creates='gem'><item id='ore'/></recipe>");
  auto cart = recipe("<recipe id='cart' object='cart'><item id='ore'/></recipe>");
  auto both = recipe("<recipe id='gemcart' creates='gem' object='cart'/>");
  auto nothing = recipe("<recipe id='idle'><item id='ore'/></recipe>");
  auto burnCoal = Recipe::createFuel(coal, 5), burnOre = Recipe::createFuel(ore, 2);
  // fixWorn and fixWornAgain are separate objects made from the same arguments, while fixWorse
  // differs only in the second one. Expecting two rows from the three shows that duplicates are
  // matched by id and not by pointer.
  auto fixWorn = Recipe::createRepair(gem, 3, rt::String(), false);
  auto fixWorse = Recipe::createRepair(gem, 7, rt::String(), false);
  auto fixWornAgain = Recipe::createRepair(gem, 3, rt::String(), false);
  // A recipe that creates an item records the index of that item's category. One that only builds
  // an object records the vehicle category, and when a recipe has both, the item's category is the
  // only one recorded.
  const int32_t tools = gem->type->index, vehicle = mining::item::ItemCategory::VEHICLE->index;
  struct Case {
    const char* what;
    std::vector<rt::Ref<Recipe>> given;
    std::vector<std::string> rows;
    std::vector<int32_t> types;  // empty: `types` stays null
  };
  const Case cases[] = {
      {"nothing created", {nothing, nothing, burnCoal}, {"idle", "fuel_coal"}, {}},
      {"object only", {cart}, {"cart"}, {vehicle}},
      {"item beats object", {both}, {"gemcart"}, {tools}},
      {"duplicates", {cut, nothing, cut, cart, cut}, {"cut", "idle", "cart"}, {tools, vehicle}},
      {"fuel per item", {burnCoal, burnOre, burnCoal}, {"fuel_coal", "fuel_ore"}, {}},
      {"repair per variant",
       {fixWorn, fixWorse, fixWornAgain},
       {fixWorn->id.std(), fixWorse->id.std()},
       {tools}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a new list, because rows and recorded categories would otherwise add up from
    // one case to the next.
    auto l = makeList();
    l->addItems(rt::Dynamic(list(c.given)), nullptr, rt::Dynamic(), nullptr, nullptr);
    EXPECT_EQ(ids(l), c.rows);
    if (c.types.empty()) {
      EXPECT_FALSE(l->types);
    } else {
      ASSERT_TRUE(l->types);
      // Equal size together with every expected index being present rules out any further
      // category. In the "duplicates" case cut is given three times, yet the size is 2: one entry
      // for the gem's category and one for vehicles.
      EXPECT_EQ(l->types->size(), static_cast<int32_t>(c.types.size()));
      for (int32_t t : c.types) EXPECT_TRUE(l->types->exists(t)) << t;
    }
  }
}

TEST_F(CraftingListTest, FilterHidesAndBrokenRecipesAreLoggedAndLeftOut) {
  auto cut = recipe("<recipe id='cut' creates='gem'/>");
  auto smelt = recipe("<recipe id='smelt' creates='ore'/>");
  // Each of the three broken recipes fails in its own way: ghost names an item that does not
  // exist, holey has a null among its requirements, and nameless has no id. They are built by hand
  // instead of being loaded from XML.
  auto ghost = rt::make<Recipe>(rt::String("ghostly"));
  ghost->createdId = rt::String("phantom");  // its item is not registered
  auto holey = rt::make<Recipe>(rt::String("holey"));
  holey->requires_->push(nullptr);
  auto nameless = rt::make<Recipe>();
  // The filter would turn ghostly and holey away too. That their messages are still expected means
  // the check for broken recipes comes before the filter, so a filter cannot hide a data error.
  auto onlyCut = rt::fn([](rt::Dynamic r) { return r.as<Recipe>()->id == "cut"; });
  auto l = makeList();
  l->addItems(rt::Dynamic(list({smelt, ghost, holey, nameless, cut})), nullptr, rt::Dynamic(), nullptr, onlyCut);
  EXPECT_EQ(ids(l), std::vector<std::string>{"cut"});
  EXPECT_TRUE(traced("Recipe ghostly left out of the list: it creates a missing item: phantom"));
  EXPECT_TRUE(traced("Recipe holey left out of the list: an empty requirement"));
  EXPECT_TRUE(traced("left out of the list: it has no id"));
  EXPECT_FALSE(traced("smelt"));  // filtered silently

  // The unchecked adder lists everything it is given, in order.
  auto raw = makeList();
  CraftingList::_addItems(rt::Dynamic(list({cut, cut, smelt})), raw);
  EXPECT_EQ(ids(raw), (std::vector<std::string>{"cut", "cut", "smelt"}));
}

TEST_F(CraftingListTest, ExtraXmlRowsComeFirstAcrossTheFullWidthBehindTheirCondition) {
  auto cut = recipe("<recipe id='cut' creates='gem'/>");
  auto l = makeList();
  // The list notes its rows in items when that array exists. Each pair holds the renderer of its
  // row in second, which is what the checks below read.
  l->items = rt::make<rt::Array<rt::Ref<orvex::common::Pair>>>();
  l->addItems(rt::Dynamic(list({cut})), nullptr,
              rt::Dynamic(elements({"<row name='shown'/>", "<row name='hidden' if='false'/>",
                                    "<row name='broken' if='nosuch.call('/>", "<row name='also' if='1 == 1'/>"})),
              nullptr, nullptr);
  // Only an absent or true condition lets a row through. "hidden" evaluates to false and "broken"
  // cannot be evaluated, which counts as false.
  EXPECT_EQ(ids(l), (std::vector<std::string>{"xml shown", "xml also", "cut"}));
  EXPECT_FALSE(traced("Script Error"));  // a failing condition hides quietly
  ASSERT_TRUE(l->additionalRenderer);
  EXPECT_EQ(l->additionalRenderer->getWidth(), 124);
  // Two extra rows plus one recipe make 3 entries in display order, so index 0 belongs to the
  // extra renderer and index 2 to the ordinary one.
  EXPECT_EQ(l->items->length(), 3);
  EXPECT_EQ(l->items->get(0)->second.as<mining::ui::XmlItemRenderer>(), l->additionalRenderer);
  EXPECT_EQ(l->items->get(2)->second.as<rt::Object>(), l->renderer);

  auto none = makeList();
  none->addItems(rt::Dynamic(list({cut})), nullptr, rt::Dynamic(elements({"<row name='no' if='false'/>"})), nullptr,
                 nullptr);
  // The renderer for extra rows is made only when one of them is really shown.
  EXPECT_FALSE(none->additionalRenderer);
}

TEST_F(CraftingListTest, RowsRefreshOnItemAddedAtInitAndWhenAnExtraRowCompletes) {
  auto cut = recipe("<recipe id='cut' creates='gem'><item id='ore' count='2'/></recipe>");
  auto l = makeList();
  l->addItems(rt::Dynamic(list({cut})),
              nullptr, rt::Dynamic(elements({"<row name='give' script='1'/>"})), nullptr, nullptr);
  // The extra row is child 0, which puts the recipe at child 1. Its text has alpha 0.5 while the
  // ingredients are short and 1.0 once they suffice. The ore held runs 0, 2, 1, 2, 0 through this
  // test, against the 2 needed.
  auto row = rt::as<RecipeButton>(l->list->getChildAt(1));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text->get_alpha(), 0.5);

  // Off the stage nothing follows the inventory.
  const int32_t listeners = player->inventory->listenerCount(mining::item::ItemEvent::ITEM_ADDED);
  player->inventory->addItems(ore, 2, 0, rt::String());
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  show(l);  // init refreshes
  EXPECT_EQ(row->text->get_alpha(), 1.0);

  player->inventory->addItemCount(ore, -1);  // "item_added" announces every change
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  EXPECT_EQ(red(row->reqs->get(0)), 1.0);

  // With the handler disabled the event is ignored: 2 ore are held again, but the row stays
  // dimmed. It is out of date at this point, which lets the click below show that the extra row's
  // completion does the refresh.
  handler->enable = false;
  player->inventory->addItems(ore, 1, 0, rt::String());
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  handler->enable = true;
  // An extra row's script completing refreshes the list.
  rt::as<mining::ui::XmlButton>(l->list->getChildAt(0))->onClick();
  EXPECT_EQ(row->text->get_alpha(), 1.0);
  EXPECT_EQ(l->list->get_numChildren(), 2);  // refreshed in place

  hide(l);
  player->inventory->addItemCount(ore, -2);
  // No ore is left now, yet the row keeps its last look because the hidden list no longer listens.
  EXPECT_EQ(row->text->get_alpha(), 1.0);
  EXPECT_EQ(player->inventory->listenerCount(mining::item::ItemEvent::ITEM_ADDED), listeners);
}

TEST_F(CraftingListTest, RefillingKeepsTheScrollPositionAndTheSelection) {
  std::vector<rt::Ref<Recipe>> many;
  for (int i = 0; i < 12; ++i)
    many.push_back(recipe("<recipe id='r" + std::to_string(i) + "' creates='gem'><item id='ore'/></recipe>"));
  auto l = makeList();
  show(l);
  l->addItems(rt::Dynamic(list(many)), nullptr, rt::Dynamic(), nullptr, nullptr);
  // The click handler works on the list's own clickables, so the selection it holds refers to the
  // rows that setItems replaces.
  auto handlerOfClicks = rt::make<controls::ClickableHandler>(nullptr, l->list->clickables);
  const double rowH = mining::ui::RecipeRenderer::twoLineHeight();
  l->updateScroll(4 * rowH);
  ASSERT_EQ(l->scrollPosition(), 4 * rowH);
  // Row 5 lies one row below the scrolled top and is already in view. Selecting it must not
  // scroll, or the position checked after the refill would no longer be the one set here.
  handlerOfClicks->setSelected(l->list->getChildAt(5), 0, 5);
  ASSERT_EQ(l->scrollPosition(), 4 * rowH);

  rt::Ref<CraftingList> self = l;
  auto same = rt::fn([&many](rt::Ref<CraftingList> list) {
    list->addItems(rt::Dynamic(CraftingListTest::list(many)), nullptr, rt::Dynamic(), nullptr, nullptr);
  });
  // setItems runs the callback to fill the list again. The selection is afterwards read from the
  // handler, not from the old child, and is compared by recipe id, so the test holds even if the
  // buttons are new objects.
  l->setItems(same, handlerOfClicks);
  EXPECT_EQ(l->scrollPosition(), 4 * rowH);
  auto selected = rt::as<mining::ui::_RecipeRenderer::ListButton>(handlerOfClicks->selected);
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->recipe->id.std(), "r5");
  for (int32_t i = 0; i < l->list->get_numChildren(); ++i) {
    const double y = l->list->getChildAt(i)->get_y() - l->scrollPosition();
    // A row is visible when any part of it overlaps the viewport. Scrolled by four rows, row 3
    // ends exactly at the top edge (y + rowH is 0) and is hidden, while row 4 starts at 0 and is
    // shown.
    EXPECT_EQ(l->list->getChildAt(i)->get_visible(), y + rowH > 0 && y < l->viewportHeight) << i;
  }

  // Shorter content scrolls up just enough.
  auto fewer = rt::fn([&many](rt::Ref<CraftingList> list) {
    std::vector<rt::Ref<Recipe>> six(many.begin(), many.begin() + 6);
    CraftingList::_addItems(rt::Dynamic(CraftingListTest::list(six)), list);
  });
  l->setItems(fewer, handlerOfClicks);
  // The furthest scroll is the content height minus the viewport height. The lower bound of 0
  // covers content that fits entirely.
  EXPECT_EQ(l->scrollPosition(), std::max(0.0, 6 * rowH - l->viewportHeight));
  hide(l);
}

TEST_F(CraftingListTest, AListOffTheStageLeavesNothingAlive) {
  auto cut = recipe("<recipe id='cut' creates='gem'><item id='ore' count='2'/></recipe>");
  // The block takes a list through its whole life: shown, filled, refreshed by an inventory change
  // and hidden. The last change comes after hide(), when no list should react. The recipe cut is
  // made outside, so it is not part of what the block creates.
  testsupport::expectNoLiveGrowth([&] {
    auto l = makeList();
    show(l);
    l->addItems(rt::Dynamic(list({cut, Recipe::createFuel(coal, 3)})), nullptr,
                rt::Dynamic(elements({"<row name='x' script='1'/>"})), nullptr, nullptr);
    player->inventory->addItems(ore, 1, 0, rt::String());
    hide(l);
    player->inventory->addItemCount(ore, -1);
  });
  // The list does not keep its window alive.
  auto l = makeList();
  // The weak reference has to be taken before the fixture lets go of the handler. It expires at
  // once only if the list, still alive here, holds no owning reference.
  rt::WeakRef<recipe_rows::Recorder> was(handler);
  handler = nullptr;
  EXPECT_TRUE(was.expired());
  // Updating must cope with a handler that is already gone.
  l->update(nullptr);
}

TEST_F(CraftingListTest, RowsBelowTheViewportDrawTheirContentWhenFirstShown) {
  // Rows with looks of their own (plain ones), restored afterwards.
  struct PlainLabels {
    // The plain factory gives rows a bg and a hover look, which the checks on child order need.
    // The destructor restores the old factory even when an ASSERT leaves the test early.
    rt::Ref<rt::Object> saved = std::exchange(
        mining::Main::label_factory,
        rt::make<orvexfl::DefaultButtonFactory>(rt::make<orvexfl::SolidDrawableFactory>(0x808080),
                                                rt::make<orvexfl::SolidDrawableFactory>(0xA0A0A0)));
    ~PlainLabels() { mining::Main::label_factory = saved; }
  } labels;
  std::vector<rt::Ref<Recipe>> many;
  // The ore needed cycles through 1, 2 and 3, so row 11 needs 1 + 11 % 3 = 3. With 2 held later
  // on, the rows revealed include one that cannot be made.
  for (int i = 0; i < 12; ++i)
    many.push_back(recipe("<recipe id='d" + std::to_string(i) + "' creates='gem'><item id='ore' count='" +
                          std::to_string(1 + i % 3) + "'/></recipe>"));
  auto l = makeList();
  l->addItems(rt::Dynamic(list(many)), nullptr, rt::Dynamic(), nullptr, nullptr);
  ASSERT_EQ(l->list->get_numChildren(), 12);
  auto last = rt::as<RecipeButton>(l->list->getChildAt(11));
  ASSERT_TRUE(last);
  // A row outside the viewport puts off building its content: its text has no children and its bg
  // does not exist until it is first shown.
  EXPECT_FALSE(last->get_visible());
  EXPECT_TRUE(last->contentPending());
  EXPECT_EQ(last->text->get_numChildren(), 0);
  // Its place and size are there at once, for the keyboard and the scroll bar.
  const double rowH = mining::ui::RecipeRenderer::twoLineHeight();
  EXPECT_EQ(last->get_y(), 11 * rowH);
  // Rows still waiting are clickable entries of column 0 as well, so keyboard selection can reach
  // all 12.
  EXPECT_EQ(l->list->clickables->get(0)->length(), 12);
  EXPECT_FALSE(last->bg);
  last->onHover(true);  // chosen by the keyboard before it scrolls into view

  show(l);
  // The refresh meets rows that have no content yet. It must not fail on them, and their later
  // content has to reflect these 2 ore.
  player->inventory->addItems(ore, 2, 0, rt::String());  // refreshes while the row waits
  l->updateScroll(l->maxScroll());
  for (int32_t i = 0; i < 12; ++i) {
    auto row = rt::as<RecipeButton>(l->list->getChildAt(i));
    ASSERT_TRUE(row);
    // Rows still outside the viewport have nothing to compare. That the loop does not skip
    // everything is secured by the checks on the last row further down.
    if (!row->get_visible()) continue;
    // A revealed row looks as a row made shown from the start.
    auto fresh = rt::as<RecipeButton>(l->recipeRenderer()->create(rt::Dynamic(many[i]), 0, 0));
    EXPECT_FALSE(row->contentPending()) << i;
    EXPECT_EQ(texts(row->text), texts(fresh->text)) << i;
    EXPECT_EQ(row->text->get_numChildren(), fresh->text->get_numChildren()) << i;
    EXPECT_EQ(row->get_numChildren(), fresh->get_numChildren()) << i;
    EXPECT_EQ(row->getPos()->width, fresh->getPos()->width) << i;
    EXPECT_EQ(row->getPos()->height, fresh->getPos()->height) << i;
    EXPECT_EQ(row->text->get_alpha(), fresh->text->get_alpha()) << i;
    ASSERT_EQ(row->reqs->length(), 1) << i;
    EXPECT_EQ(red(row->reqs->get(0)), red(fresh->reqs->get(0))) << i;
  }
  // The looks (as a row made shown has them) come below the content, the
  // hover look showing.
  auto fresh = rt::as<RecipeButton>(l->recipeRenderer()->create(rt::Dynamic(many[11]), 0, 0));
  ASSERT_TRUE(last->bg && last->hover && fresh->bg && fresh->hover);
  // Children with a higher index are drawn on top, so both looks must go in below the text
  // although they are created late.
  EXPECT_EQ(last->getChildIndex(last->bg), 0);
  EXPECT_EQ(last->getChildIndex(last->hover), 1);
  EXPECT_EQ(last->getChildIndex(last->text), 2);
  EXPECT_FALSE(last->bg->get_visible());
  // The hover set while the row was still empty is remembered and applied when its looks are
  // built.
  EXPECT_TRUE(last->hover->get_visible());
  // The last row needs 3 ore of the 2 held: dimmed, its count red.
  EXPECT_FALSE(last->contentPending());
  EXPECT_EQ(last->text->get_alpha(), 0.5);
  EXPECT_EQ(red(last->reqs->get(0)), 1.0);
  hide(l);
}

}  // namespace
