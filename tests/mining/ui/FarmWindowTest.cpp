// The farm window over farms, pens and planted crops: its layout, growth in
// whole ticks while it is open (the fraction carried), harvesting one row or
// all of them with a single warning, the set-first mode and the "quest"
// control, the slot list's planting, fertilizing, removing and animal
// choices (what is paid and given back), and nothing left alive after the
// window closes.

#include "mining/ui/FarmWindow.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/MyController.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/CompositeFarmItem.hpp"
#include "mining/item/CompositeFarmItems.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/support/FarmFixture.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/CropSlotList.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/SharedObject.hpp"
#include "mining/support/WindowSteps.hpp"
#include "support/LiveCensus.hpp"

using farmtest::TestPen;
using mining::item::Animal;
using mining::item::CropSlot;
using mining::item::Item;
using mining::item::ItemParent;
using mining::ui::CropSlotList;
using mining::ui::FarmWindow;

namespace {

class FarmWindowTest : public farmtest::FarmFixture {
 protected:
  void SetUp() override {
    FarmFixture::SetUp();
    // The storehouse holds the carried items too, as in the game.
    auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
    members->push(me->inventory);
    members->push(rt::make<mining::item::Inventory>());
    me->storehouseInventory = rt::make<mining::item::CompoundInventory>(members);
    mining::ui::Choice::open = nullptr;
    mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
    mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    for (const char* text : {"<item id='rich_mulch' fertilizer='3000'/>", "<item id='dud_mulch' fertilizer='0'/>",
                             "<item id='calf' type='none' durability='10'/>",
                             "<item id='lamb' type='none' durability='10'/>"})
      mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view(text)));
    for (const char* text : {"<animal id='calf'><farmable item='egg' time='2'/></animal>",
                             "<animal id='lamb' includeActions='false'><farmable item='straw' time='2'/></animal>"})
      mining::item::CropInfo::loadCrop(model_test::view(text), true);
  }
  void TearDown() override {
    for (const rt::Ref<FarmWindow>& w : windows)
      if (w->get_parent()) w->doClose();
    windows.clear();
    mining::ui::Choice::open = nullptr;
    mining::ui::ItemList::opened = nullptr;
    mining::ui::ItemCountPrompt::opened = nullptr;
    orvexfl::adv::AdvApp::shiftDown = false;
    FarmFixture::TearDown();
  }
  // The window over the holder, open on layer 2 of the game's container.
  rt::Ref<FarmWindow> open(const rt::Ref<rt::Object>& holder) {
    // A farm gathers its crops' slots when first asked.
    if (auto f = rt::as<mining::structure::Farm>(holder)) f->canHarvest();
    auto w = rt::make<FarmWindow>(rt::Dynamic(me), rt::Dynamic(holder), rt::Dynamic(app->container));
    app->container->addDisplay(w, 2);
    windows.push_back(w);
    return w;
  }
  int popups() const { return count(app->container); }
  static int count(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    int n = 0;
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
      rt::Ref<platform::display::DisplayObject> o = c->getChildAt(i);
      if (rt::as<orvexfl::ui::Popup>(o))
        ++n;
      else
        n += count(rt::as<platform::display::DisplayObjectContainer>(o));
    }
    return n;
  }
  rt::Ref<ItemParent> held(const char* id, int32_t n, int32_t value = 0) {
    me->inventory->addItems(item(id), n, value);
    return rt::make<ItemParent>(me->inventory, item(id), n, value, rt::String());
  }
  int32_t has(const char* id) { return me->inventory->getItemCount(item(id)); }
  rt::Ref<mining::structure::Pen> animalPen() {
    auto info = objects_test::structureInfo(
        "<structure id='byre' type='pen' animals='2' width='48' height='32'><animal id='calf'/><animal id='lamb'/>"
        "</structure>");
    auto p = rt::cast<mining::structure::Pen>(info->create(0, 0));
    field->addStructure(p, nullptr);
    return p;
  }
  // The product (wheat) growth of a slot: 200 per unit, one less per tick.
  static int32_t growth(const rt::Ref<CropSlot>& slot) { return slot->items->get(0)->growth; }

  std::vector<rt::Ref<FarmWindow>> windows;
};

TEST_F(FarmWindowTest, TwoPanelsOfTheFarmListsHeightWithTheHintBelow) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  rt::Ref<FarmWindow> w = open(p);
  const double FW = w->farmWidth(), SW = w->slotWidth();
  EXPECT_EQ(w->farmList->viewportHeight, 96);  // six rows of 16
  EXPECT_EQ(w->listHeight(), 96);
  EXPECT_EQ(w->farmList->get_x(), 4);
  EXPECT_EQ(w->slotList->get_x(), FW + 12);
  auto bg = rt::as<orvexfl::CompoundDrawable>(w->bg);
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->height, 104);
  EXPECT_EQ(bg->width, FW + SW + 16);
  EXPECT_EQ(bg->points->get(1)->x, FW + 7);
  rt::Ref<mining::ui::KeyTooltip> hint;
  for (int32_t i = 0; i < w->get_numChildren(); ++i)
    if (auto k = rt::as<mining::ui::KeyTooltip>(w->getChildAt(i))) hint = k;
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->get_scaleX(), 0.5);
  // The pane lies over everything.
  EXPECT_EQ(w->getChildAt(w->get_numChildren() - 1).get(), w->details.get());
  // The harvest-all row first, then one per product item.
  EXPECT_EQ(w->farmList->list->get_numChildren(), 2);
  EXPECT_EQ(w->slotList->list->get_numChildren(), 1);
}

TEST_F(FarmWindowTest, GrowthInWholeTicksWithTheFractionCarried) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  field->addStructure(p, nullptr);
  rt::Ref<FarmWindow> w = open(p);
  std::vector<int32_t> seen;
  for (int k = 0; k < 5; ++k) {
    w->advanceFrame(0.4);
    seen.push_back(200 - growth(p->own[0]));
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 1, 1, 2}));
  EXPECT_NEAR(w->partial, 0, 1e-9);
  // In a joined game, or with no window counted open, nothing grows; the
  // fraction still accumulates.
  struct Case {
    const char* what;
    bool client;
    bool noWindows;
  } cases[] = {{"joined", true, false}, {"no window open", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.client) mining::network::Client::instance = rt::make<mining::network::Client>();
    const int32_t savedCount = orvexfl::WindowCount::window_ct;
    if (c.noWindows) orvexfl::WindowCount::window_ct = 0;
    const int32_t before = growth(p->own[0]);
    const double partial = w->partial;
    w->advanceFrame(1.25);
    EXPECT_EQ(growth(p->own[0]), before);
    EXPECT_NEAR(w->partial, partial + 0.25 - (partial + 0.25 >= 1 ? 1 : 0), 1e-9);
    orvexfl::WindowCount::window_ct = savedCount;
    mining::network::Client::instance = nullptr;
  }
  // A delta that is not a positive finite number grows nothing and leaves
  // the fraction as it was.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -2.0}) {
    const int32_t before = growth(p->own[0]);
    const double partial = w->partial;
    w->advanceFrame(bad);
    EXPECT_EQ(growth(p->own[0]), before) << bad;
    EXPECT_EQ(w->partial, partial) << bad;
  }
  // A window off the stage grows nothing per frame.
  w->doClose();
  const int32_t before = growth(p->own[0]);
  w->advanceFrame(3);
  EXPECT_EQ(growth(p->own[0]), before);
}

TEST_F(FarmWindowTest, HarvestAllWarnsOnceAndARowWarnsItself) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  p->grow(cropInfo("berries"));
  rt::Ref<FarmWindow> w = open(p);
  ASSERT_EQ(w->items->order->length(), 3);  // wheat, berry, straw
  // Nothing ripe anywhere: one warning for all groups.
  int before = popups();
  w->onSelect(rt::Dynamic());
  EXPECT_EQ(popups(), before + 1);
  // Wheat ripe: collected into the storehouse, no warning.
  ripen(p->own[0]);
  random.queue({0.99});
  before = popups();
  w->onSelect(rt::Dynamic());
  EXPECT_EQ(popups(), before);
  EXPECT_EQ(me->storehouseInventory->getItemCount(item("wheat")), 3);
  // A product row with nothing ripe warns through its group.
  before = popups();
  w->onSelect(rt::Dynamic(w->items->items->get(rt::String("berry"))));
  EXPECT_EQ(popups(), before + 1);
  EXPECT_EQ(me->storehouseInventory->getItemCount(item("berry")), 0);
}

TEST_F(FarmWindowTest, WithoutAPlayerNothingIsHarvestedPlantedOrTakenOut) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  ripen(p->own[0]);
  auto w = rt::make<FarmWindow>(rt::Dynamic(), rt::Dynamic(p), rt::Dynamic(app->container));
  app->container->addDisplay(w, 2);
  windows.push_back(w);
  // The ripe wheat stays ripe, by the row and by harvest-all alike.
  w->onSelect(rt::Dynamic(w->items->items->get(rt::String("wheat"))));
  EXPECT_EQ(w->collectAll(), 0);
  EXPECT_EQ(growth(p->own[0]), 0);
  EXPECT_EQ(me->storehouseInventory->getItemCount(item("wheat")), 0);
  // An animal in its slot stays there; a seed offered is not taken.
  rt::Ref<mining::structure::Pen> byre = animalPen();
  rt::Ref<Animal> calf = byre->getAnimal(0);
  calf->setItem(rt::make<Item>(item("calf"), 3, rt::String()));
  auto list = rt::create<CropSlotList>(rt::Dynamic(), rt::Dynamic(byre), rt::Ref<rt::Function>(),
                                       rt::Dynamic(app->container), rt::Ref<rt::Function>());
  list->setAnimal(calf, held("lamb", 1));
  ASSERT_TRUE(calf->getItem());
  EXPECT_EQ(calf->getItem()->info->id.std(), "calf");
  EXPECT_EQ(has("lamb"), 1);
}

TEST_F(FarmWindowTest, SetFirstModeEndsOnAChoiceAndSendsTheSlotsStructureBack) {
  rt::Ref<mining::structure::Farm> f = placeFarm("", 1000);
  rt::Ref<mining::structure::Crop> a = plant("wheat", 0);
  rt::Ref<mining::structure::Crop> b = plant("wheat", 200);
  rt::Ref<FarmWindow> w = open(f);
  int sentA = 0, sentB = 0;
  a->addEventListener(rt::Atom("send_to_back"), rt::fn([&](rt::Ref<rt::Event>) { ++sentA; }));
  b->addEventListener(rt::Atom("send_to_back"), rt::fn([&](rt::Ref<rt::Event>) { ++sentB; }));
  // The hint toggles: shown, hidden, shown.
  w->selectFirst();
  ASSERT_TRUE(w->select);
  EXPECT_TRUE(w->selecting());
  w->selectFirst();
  EXPECT_FALSE(w->selecting());
  w->selectFirst();
  EXPECT_TRUE(w->selecting());
  // A farm-list row only ends the mode.
  ripen(a->slot);
  w->onSelect(rt::Dynamic());
  EXPECT_FALSE(w->selecting());
  EXPECT_EQ(me->storehouseInventory->getItemCount(item("wheat")), 0);
  // A slot sends its crop back, ends the mode and opens no menu.
  w->selectFirst();
  w->slotList->onSelect(rt::Dynamic(b->slot));
  EXPECT_EQ(sentB, 1);
  EXPECT_FALSE(w->selecting());
  EXPECT_FALSE(mining::ui::Choice::open && mining::ui::Choice::open->length() > 0);
  // "quest" sends back the hovered slot's crop only.
  auto tap = [&](const char* key) {
    w->release(rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(key)));
  };
  w->slotList->onHover(rt::Dynamic(a->slot));
  tap("jump");
  EXPECT_EQ(sentA, 0);
  tap("quest");
  EXPECT_EQ(sentA, 1);
  w->slotList->onHover(rt::Dynamic());
  tap("quest");
  w->onHover(rt::Dynamic(w->items->order->get(0)));
  tap("quest");
  EXPECT_EQ(sentA, 1);
  // Without the mode a slot opens its menu.
  w->slotList->onSelect(rt::Dynamic(a->slot));
  ASSERT_TRUE(mining::ui::Choice::open);
  EXPECT_EQ(mining::ui::Choice::open->length(), 1);
}

TEST_F(FarmWindowTest, PlantingThroughTheMenuSwapsOneSeedForTheOldOne) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  rt::Ref<FarmWindow> w = open(p);
  held("berries_seed", 2);
  held("egg", 1);
  w->slotList->onSelect(rt::Dynamic(p->own[0]));
  ASSERT_TRUE(mining::ui::Choice::open && mining::ui::Choice::open->length() == 1);
  rt::Ref<mining::ui::Choice> menu = mining::ui::Choice::open->get(0);
  model_test::settle(menu);
  ASSERT_TRUE(menu->choose(0));  // "plant"
  model_test::settle(menu);
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  rt::Ref<mining::ui::ItemList> seeds = mining::ui::ItemList::opened->get(0);
  // Only seeds of existing crops are offered.
  std::vector<std::string> offered;
  for (const rt::Dynamic& r : seeds->rows())
    if (auto e = r.as<ItemParent>()) offered.push_back(e->item->id.std());
  EXPECT_EQ(offered, (std::vector<std::string>{"berries_seed"}));
  seeds->onSelect(seeds->rows().front());
  EXPECT_EQ(p->own[0]->info.get(), cropInfo("berries").get());
  EXPECT_EQ(has("berries_seed"), 1);
  EXPECT_EQ(has("wheat_seed"), 1);
  // The same crop again changes nothing and spends nothing.
  w->slotList->selectCrop(p->own[0], rt::make<ItemParent>(me->inventory, item("berries_seed"), 1, 0, rt::String()));
  EXPECT_EQ(has("berries_seed"), 1);
  // A seed no longer held plants nothing (nor one of another value).
  me->inventory->addItems(item("wheat_seed"), -1);
  w->slotList->selectCrop(p->own[0], rt::make<ItemParent>(me->inventory, item("wheat_seed"), 1, 0, rt::String()));
  me->inventory->addItems(item("wheat_seed"), 1, 0);
  w->slotList->selectCrop(p->own[0], rt::make<ItemParent>(me->inventory, item("wheat_seed"), 1, 7, rt::String()));
  EXPECT_EQ(p->own[0]->info.get(), cropInfo("berries").get());
  EXPECT_EQ(has("berries_seed"), 1);
  EXPECT_EQ(has("wheat_seed"), 1);
}

TEST_F(FarmWindowTest, FertilizingPaysOnlyWhatTheInventoryStillHolds) {
  // Compost adds 2500 a unit (the game's data), rich mulch 3000.
  struct Case {
    const char* what;
    const char* id;
    int32_t level, held, listed, chosen;
    int32_t used, levelAfter;
  } cases[] = {
      {"as chosen", "compost", 0, 3, 3, 2, 2, 5000},
      // Only the items that still raise the level are paid (ceil(room / value)),
      // whatever count a prompt opened earlier offered.
      {"fills at most", "rich_mulch", 8000, 2, 2, 2, 1, 10000},
      {"filled while asking", "compost", 8000, 3, 3, 3, 1, 10000},
      {"full at confirm", "compost", 10000, 2, 2, 2, 0, 10000},
      {"fewer held at confirm", "compost", 0, 1, 3, 3, 1, 2500},
      {"none held any more", "compost", 0, 0, 2, 2, 0, 0},
      {"count 0", "compost", 0, 2, 2, 0, 0, 0},
      {"no fertilizer value", "dud_mulch", 0, 2, 2, 2, 0, 0},
  };
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  rt::Ref<FarmWindow> w = open(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    me->inventory->addItems(item(c.id), -has(c.id));
    p->own[0]->setPercent(c.level);
    if (c.held) me->inventory->addItems(item(c.id), c.held);
    auto entry = rt::make<ItemParent>(me->inventory, item(c.id), c.listed, 0, rt::String());
    EXPECT_EQ(w->slotList->onFertilize(p->own[0], entry, c.chosen), c.used);
    EXPECT_EQ(has(c.id), c.held - c.used);
    EXPECT_EQ(p->own[0]->percent, c.levelAfter);
  }
  EXPECT_TRUE(CropSlotList::isFertilizer(item("compost")));
  EXPECT_FALSE(CropSlotList::isFertilizer(item("dud_mulch")));
  EXPECT_FALSE(CropSlotList::isFertilizer(item("egg")));
}

TEST_F(FarmWindowTest, TheFertilizerPromptRoundsUpAndStartsWithoutOverfilling) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  rt::Ref<FarmWindow> w = open(p);
  // Free 7500 of 10000 takes 2.5 compost: at most 3, starting at 2.
  p->own[0]->setPercent(2500);
  w->slotList->fertilizerCount(p->own[0], held("compost", 5));
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  rt::Ref<mining::ui::ItemCountPrompt> prompt = mining::ui::ItemCountPrompt::opened->get(0);
  EXPECT_EQ(prompt->max, 3);
  prompt->choose(3);
  EXPECT_EQ(p->own[0]->percent, 10000);
  EXPECT_EQ(has("compost"), 2);
  // A full slot asks nothing.
  w->slotList->fertilizerCount(p->own[0], held("compost", 1));
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
}

TEST_F(FarmWindowTest, RemovingACropGivesItsSeedBackAndAnEmptySlotNone) {
  rt::Ref<mining::structure::Farm> f = placeFarm("", 1000);
  rt::Ref<mining::structure::Crop> a = plant("wheat", 0);
  rt::Ref<mining::structure::Crop> b = plant("wheat", 200);
  rt::Ref<FarmWindow> w = open(f);
  ASSERT_EQ(w->slotList->list->get_numChildren(), 2);
  w->slotList->remove(a->slot);
  EXPECT_FALSE(a->getArea());
  EXPECT_EQ(has("wheat_seed"), 1);
  w->advanceFrame(1);  // the farm regathers its slots on its next tick
  EXPECT_EQ(w->slotList->list->get_numChildren(), 1);  // rebuilt on "crop_removed"
  // A slot without a crop gives nothing back.
  b->slot->changeCrop(nullptr);
  w->slotList->remove(b->slot);
  EXPECT_FALSE(b->getArea());
  EXPECT_EQ(has("wheat_seed"), 1);
  w->advanceFrame(1);
  EXPECT_EQ(w->slotList->list->get_numChildren(), 0);
  EXPECT_EQ(w->slotList->list->get_y(), 0);
}

TEST_F(FarmWindowTest, AnimalsGoInAreSwitchedAndComeOutWithoutLoss) {
  rt::Ref<mining::structure::Pen> p = animalPen();
  rt::Ref<FarmWindow> w = open(p);
  rt::Ref<Animal> first = p->getAnimal(0), second = p->getAnimal(1);
  // An empty slot goes straight to the animal list, with its empty entry.
  held("calf", 2, 3);
  w->slotList->onSelect(rt::Dynamic(first));
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  rt::Ref<mining::ui::ItemList> animals = mining::ui::ItemList::opened->get(0);
  ASSERT_GE(animals->rows().size(), 2u);
  EXPECT_TRUE(animals->rows().front().isNull());
  animals->onSelect(animals->rows()[1]);
  ASSERT_TRUE(first->getItem());
  EXPECT_EQ(first->getItem()->info->id.std(), "calf");
  EXPECT_EQ(has("calf"), 1);
  // Switching gives the old one back first; taking out gives it back.
  held("lamb", 1);
  w->slotList->setAnimal(first, rt::make<ItemParent>(me->inventory, item("lamb"), 1, 0, rt::String()));
  EXPECT_EQ(first->getItem()->info->id.std(), "lamb");
  EXPECT_EQ(has("calf"), 2);
  EXPECT_EQ(me->inventory->getItemValueCount(item("calf"), 3, rt::String()), 2);
  EXPECT_EQ(has("lamb"), 0);
  // An entry no longer held leaves the slot empty, the old animal returned.
  w->slotList->setAnimal(first, rt::make<ItemParent>(me->inventory, item("calf"), 1, 99, rt::String()));
  EXPECT_FALSE(first->getItem());
  EXPECT_EQ(has("lamb"), 1);
  // The empty entry on an empty slot changes nothing.
  w->slotList->setAnimal(second, nullptr);
  EXPECT_FALSE(second->getItem());
  // A lamb's slot ("includeActions" false) has no actions to offer, so only
  // "switch" is left and the animal list opens at once; Shift takes the
  // animal out at once.
  w->slotList->setAnimal(second, rt::make<ItemParent>(me->inventory, item("lamb"), 1, 0, rt::String()));
  ASSERT_TRUE(second->getItem());
  const int32_t lists = mining::ui::ItemList::opened->length();
  w->slotList->onSelect(rt::Dynamic(second));
  EXPECT_FALSE(mining::ui::Choice::open && mining::ui::Choice::open->length() > 0);
  EXPECT_EQ(mining::ui::ItemList::opened->length(), lists + 1);
  orvexfl::adv::AdvApp::shiftDown = true;
  w->slotList->onSelect(rt::Dynamic(second));
  EXPECT_FALSE(second->getItem());
  EXPECT_EQ(has("lamb"), 1);
  EXPECT_EQ(has("calf"), 2);
}

TEST_F(FarmWindowTest, AnAnimalWithActionsOffersThemThenSwitchAndRemove) {
  mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(
      model_test::view("<item id='goat' type='none'><action id='milk' name='milk' consume='false'/></item>")));
  mining::item::CropInfo::loadCrop(model_test::view("<animal id='goat'><farmable item='egg' time='2'/></animal>"),
                                   true);
  auto info = objects_test::structureInfo(
      "<structure id='fold' type='pen' animals='1' width='32' height='32'><animal id='goat'/></structure>");
  auto fold = rt::cast<mining::structure::Pen>(info->create(0, 0));
  field->addStructure(fold, nullptr);
  rt::Ref<FarmWindow> w = open(fold);
  rt::Ref<Animal> goat = fold->getAnimal(0);
  w->slotList->setAnimal(goat, held("goat", 1));
  ASSERT_TRUE(goat->getItem());
  EXPECT_EQ(has("goat"), 0);
  // The item's action, then "switch", then "common.remove", in one Choice.
  w->slotList->onSelect(rt::Dynamic(goat));
  ASSERT_TRUE(mining::ui::Choice::open);
  ASSERT_EQ(mining::ui::Choice::open->length(), 1);
  rt::Ref<mining::ui::Choice> menu = mining::ui::Choice::open->get(0);
  ASSERT_EQ(menu->ids->length(), 3);
  EXPECT_EQ(menu->ids->get(1).toString().std(), "switch");
  EXPECT_EQ(menu->ids->get(2).toString().std(), "common.remove");
  // Removing gives the goat back and empties the slot.
  model_test::settle(menu);  // slid in
  menu->choose(2);
  model_test::settle(menu);
  EXPECT_FALSE(goat->getItem());
  EXPECT_EQ(has("goat"), 1);
}

TEST_F(FarmWindowTest, TheSlotListKeepsItsScrollWithinTheShorterContent) {
  rt::Ref<TestPen> p = pen();
  for (int k = 0; k < 10; ++k) p->grow(cropInfo("wheat"));
  rt::Ref<FarmWindow> w = open(p);
  rt::Ref<CropSlotList> list = w->slotList;
  const double row = list->list->rowHeight;
  ASSERT_GT(row, 0);
  EXPECT_EQ(list->list->get_numChildren(), 10);
  const double bottom = list->maxScroll();
  ASSERT_GT(bottom, 0);
  list->updateScroll(bottom);
  EXPECT_EQ(list->scrollPosition(), bottom);
  // A slot added while open is appended; the scroll stays.
  p->grow(cropInfo("berries"));
  EXPECT_EQ(list->list->get_numChildren(), 11);
  EXPECT_EQ(list->scrollPosition(), bottom);
  // Removing slots keeps the offset as far as the shorter content allows.
  p->removeSlot(p->own[10]);
  p->removeSlot(p->own[9]);
  EXPECT_EQ(list->list->get_numChildren(), 9);
  EXPECT_EQ(list->scrollPosition(), std::max(0.0, bottom - row));
  for (int k = 0; k < 8; ++k) p->removeSlot(p->own[k]);
  EXPECT_EQ(list->list->get_numChildren(), 1);
  EXPECT_EQ(list->scrollPosition(), 0);
}

TEST_F(FarmWindowTest, NothingStaysAliveAfterTheWindowCloses) {
  rt::Ref<mining::structure::Farm> f = placeFarm("", 1000);
  rt::Ref<mining::structure::Crop> a = plant("wheat", 0);
  f->canHarvest();  // gathered: the farm's own listeners are in place
  const int farmListeners = f->listenerCount(rt::Atom("crop_added"));
  const int slotListeners = a->slot->listenerCount(rt::Atom("update_percent"));
  const int cropListeners = a->slot->listenerCount(rt::Atom("update_crop"));
  testsupport::expectNoLiveGrowth([&] {
    rt::Ref<FarmWindow> w = open(f);
    w->slotList->onHover(rt::Dynamic(a->slot));
    w->onHover(rt::Dynamic(w->items->order->get(0)));
    w->selectFirst();
    w->advanceFrame(1.5);
    w->doClose();
    windows.clear();
  });
  EXPECT_EQ(f->listenerCount(rt::Atom("crop_added")), farmListeners);
  EXPECT_EQ(f->listenerCount(rt::Atom("crop_removed")), 0);
  EXPECT_EQ(a->slot->listenerCount(rt::Atom("update_percent")), slotListeners);
  EXPECT_EQ(a->slot->listenerCount(rt::Atom("update_crop")), cropListeners);
}

}  // namespace
