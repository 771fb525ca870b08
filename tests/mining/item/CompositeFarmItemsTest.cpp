// The farm window's rows: one per product item across the farm's slots,
// kept in step with slots coming and going and crops changing, the summed
// yields and the weighted growth, collecting into the storehouse with
// experience and the notices, and no listener left after the window closes.

#include "mining/item/CompositeFarmItems.hpp"

#include <string>
#include <vector>

#include "mining/item/CompoundInventory.hpp"
#include "mining/item/FarmInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/structure/support/FarmFixture.hpp"
#include "mining/ui/CropSlotList.hpp"
#include "mining/ui/FarmWindow.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/ui/Popup.hpp"

using farmtest::TestPen;
using mining::item::CompositeFarmItem;
using mining::item::CompositeFarmItems;
using mining::item::CropSlot;
using mining::item::FarmItem;

namespace {

// Each test starts with English text, in which only wheat has a name, and an empty notice list.
// Crops, seeds, the pen and the queued random draws come from the farm fixture; the helpers here
// read the rows in display order, by item id, and count popups and listeners.
class CompositeFarmItemsTest : public farmtest::FarmFixture {
 protected:
  // The base fixture is set up first. The language is loaded, then selected, then the caches are
  // refreshed, so that names and the harvest template resolve in the tests that compare texts.
  void SetUp() override {
    FarmFixture::SetUp();
    orvex::common::Lang::loadLanguage(
        *model_test::element("<lang id='en'><section id='object.tooltip'><text id='harvest'>Got {item}!</text>"
                             "</section><section id='item.names'><text id='wheat'>Wheat</text></section></lang>"),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    orvex::common::Lang::updateCaches();
    // The notice list is static and outlives a test, so a new one keeps earlier notices out of the
    // counts.
    mining::ui::NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
  }
  static std::vector<std::string> rowIds(const rt::Ref<CompositeFarmItems>& set) {
    std::vector<std::string> out;
    for (int32_t k = 0; k < set->order->length(); ++k) out.push_back(set->order->get(k)->item->id.std());
    return out;
  }
  static rt::Ref<CompositeFarmItem> row(const rt::Ref<CompositeFarmItems>& set, const char* id) {
    return set->items->get(rt::String(id));
  }
  // The popups on the user-interface layer.
  int popups() const { return count(app->container); }
  // Walks the display tree depth first. A popup counts as one and is not searched further; an
  // object that is no container casts to null, and the loop condition makes a null container count
  // 0.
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
  static int listeners(const rt::Ref<rt::EventDispatcher>& d, const char* type) {
    return d->listenerCount(rt::Atom(type));
  }
};

TEST_F(CompositeFarmItemsTest, SlotsGrowingTheSameItemShareOneRow) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  p->grow(cropInfo("berries"));
  p->grow(cropInfo("wheat"));
  p->grow(cropInfo("ghost"));  // its product has no item definition: in no row
  auto set = rt::make<CompositeFarmItems>(rt::Ref<rt::Object>(p));
  std::vector<std::string> added;
  // Listening starts between construction and init(), because init() is what builds the rows and
  // announces them.
  set->addEventListener(CompositeFarmItems::CROP_ADDED, rt::fn([&](rt::Ref<rt::Event> e) {
    added.push_back(rt::as<orvexfl::events::ObjectEvent>(e)->data.as<CompositeFarmItem>()->item->id.std());
  }));
  set->init();
  // Rows stand in the order their items first appear: the second wheat slot adds no row, and the
  // berries crop brings both berry and straw.
  EXPECT_EQ(rowIds(set), (std::vector<std::string>{"wheat", "berry", "straw"}));
  EXPECT_EQ(added, rowIds(set));
  EXPECT_TRUE(traced("No Item found: mist"));
  rt::Ref<CompositeFarmItem> wheat = row(set, "wheat");
  ASSERT_EQ(wheat->items->length(), 2);
  // crops runs parallel to items: index 1 is the second wheat product, which belongs to the pen's
  // third slot, own[2].
  EXPECT_EQ(wheat->crops->get(1).get(), p->own[2].get());
  // Two slots yielding 1 to 3 wheat add up to a range of 2 to 6.
  EXPECT_EQ(wheat->getMin(), 2);
  EXPECT_EQ(wheat->getMax(), 6);
  EXPECT_FALSE(wheat->canHarvest());
  EXPECT_EQ(wheat->getName().as<orvex::common::mutables::Mutable>()->get().toString().std(), "Wheat");

  // A slot added later joins the rows; one removed leaves them.
  p->grow(cropInfo("berries"));
  EXPECT_EQ(row(set, "berry")->items->length(), 2);
  p->removeSlot(p->own[0]);
  EXPECT_EQ(wheat->items->length(), 1);
  set->destroy();
}

TEST_F(CompositeFarmItemsTest, ProgressIsWeightedByTheMeanYield) {
  // One slot yields wheat twice, so both products share a row. The weight is the mean of min and
  // max: (1 + 3) / 2 = 2 and (2 + 2) / 2 = 2, while egg's 0 to 0 gives weight 0.
  crop("<crop id='mixed'><farmable item='wheat' time='1' min='1' max='3'/>"
       "<farmable item='wheat' time='2' min='2' max='2'/><farmable item='egg' time='0' min='0' max='0'/>"
       "<farmable item='berry' time='0' min='1' max='1'/></crop>");
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("mixed"));
  auto set = rt::make<CompositeFarmItems>(rt::Ref<rt::Object>(p));
  set->init();
  rt::Ref<CompositeFarmItem> wheat = row(set, "wheat");
  // growth counts down to 0, which is ripe. The row's progress is (1 * 2 + 0.5 * 2) / (2 + 2) =
  // 0.75.
  wheat->items->get(0)->growth = 0;    // progress 1, weight 2
  wheat->items->get(1)->growth = 200;  // progress 0.5 of 400, weight 2
  EXPECT_DOUBLE_EQ(wheat->getPercent(), 0.75);
  // No weight: 0. A product without growing time counts as ripe.
  EXPECT_EQ(row(set, "egg")->getPercent(), 0);
  // Berry has weight 1, so this 0 is real progress and not the no-weight answer egg gives. Setting
  // the product's time to 0 directly reaches the ripe case.
  EXPECT_EQ(row(set, "berry")->getPercent(), 0);
  row(set, "berry")->items->get(0)->time = 0;
  EXPECT_EQ(row(set, "berry")->getPercent(), 1);
  // The three rows all came from this one slot, so removing it empties them together.
  p->removeSlot(p->own[0]);
  // An emptied row stays listed: nothing to yield, grow or harvest.
  EXPECT_EQ(rowIds(set).size(), 3u);
  EXPECT_EQ(wheat->getPercent(), 0);
  EXPECT_EQ(wheat->getMin(), 0);
  EXPECT_FALSE(wheat->canHarvest());
  set->destroy();
}

TEST_F(CompositeFarmItemsTest, ReplantingMovesTheProductsBetweenRows) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  auto set = rt::make<CompositeFarmItems>(rt::Ref<rt::Object>(p));
  set->init();
  int updates = 0;
  row(set, "wheat")->addEventListener(CompositeFarmItem::UPDATE_CROP, rt::fn([&](rt::Ref<rt::Event>) { ++updates; }));
  auto list = rt::create<mining::ui::CropSlotList>(rt::Dynamic(me), rt::Dynamic(rt::Ref<rt::Object>(p)),
                                                    rt::Ref<rt::Function>(), rt::Dynamic(), rt::Ref<rt::Function>());
  // Puts one of the item into the player's inventory and wraps it as an entry of that inventory,
  // so selectCrop has something to spend. An entry that is refused therefore leaves its item
  // behind in the counts.
  auto entry = [&](const char* id) {
    me->inventory->addItems(item(id), 1);
    return rt::make<mining::item::ItemParent>(me->inventory, item(id), 1, 0, rt::String());
  };
  list->selectCrop(p->own[0], entry("berries_seed"));
  EXPECT_EQ(me->inventory->getItemCount(item("berries_seed")), 0);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(row(set, "wheat")->items->length(), 0);
  // The emptied wheat row keeps its place, and the new crop's rows are appended after it.
  EXPECT_EQ(rowIds(set), (std::vector<std::string>{"wheat", "berry", "straw"}));
  // The replaced crop's seed went back.
  EXPECT_EQ(me->inventory->getItemCount(item("wheat_seed")), 1);
  // Not a seed of a crop, or no slot: nothing changes and nothing is spent.
  list->selectCrop(p->own[0], entry("egg"));
  list->selectCrop(nullptr, entry("wheat_seed"));
  EXPECT_EQ(p->own[0]->info.get(), cropInfo("berries").get());
  EXPECT_EQ(me->inventory->getItemCount(item("egg")), 1);
  // One seed came back from the replaced crop and one was added by the refused entry.
  EXPECT_EQ(me->inventory->getItemCount(item("wheat_seed")), 2);
  set->destroy();
}

TEST_F(CompositeFarmItemsTest, CollectingPutsTheHarvestInTheStorehouseWithExperience) {
  rt::Ref<TestPen> p = pen();
  for (int k = 0; k < 3; ++k) p->grow(cropInfo("wheat"));
  auto set = rt::make<CompositeFarmItems>(rt::Ref<rt::Object>(p));
  set->init();
  rt::Ref<CompositeFarmItem> wheat = row(set, "wheat");
  // The middle slot stays unripe, so the harvest must skip it: two harvest events, not three.
  ripen(p->own[0]);
  ripen(p->own[2]);
  EXPECT_TRUE(wheat->canHarvest());
  std::vector<std::string> harvested;
  for (const auto& slot : p->own)
    slot->addEventListener(CropSlot::HARVEST, rt::fn([&](rt::Ref<rt::Event>) { harvested.push_back("slot"); }));
  const int32_t exp = me->experience;
  // A draw d gives 1 + floor(d * 3): 0.99 gives 3 and 0 gives 1, 4 in total. Experience rises by
  // the same amount.
  random.queue({0.99, 0});  // 3 and 1 of 1..3
  EXPECT_EQ(wheat->collect(me), 4);
  EXPECT_EQ(harvested.size(), 2u);
  EXPECT_EQ(me->storehouseInventory->getItemCount(item("wheat")), 4);
  EXPECT_EQ(me->inventory->getItemCount(item("wheat")), 0);
  EXPECT_EQ(me->experience, exp + 4);
  // Growing again at once.
  EXPECT_EQ(p->own[0]->items->get(0)->growth, 200);
  EXPECT_FALSE(wheat->canHarvest());
}

TEST_F(CompositeFarmItemsTest, CollectAllTellsTheHarvestInANotice) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  p->grow(cropInfo("wheat"));
  auto window =
      rt::make<mining::ui::FarmWindow>(rt::Dynamic(me), rt::Dynamic(rt::Ref<rt::Object>(p)), rt::Dynamic(app->container));
  // The window has to stand under app->container, the tree popups() searches.
  app->container->addDisplay(window, 2);
  struct Case {
    int ripe;
    std::vector<double> draws;
    int total;
    std::string notice;
  } cases[] = {
      {1, {0}, 1, "Got [color=ff2222][icon=wheat] Wheat[/color]!"},
      {2, {0.99, 0.5}, 5, "Got [color=ff2222][icon=wheat] Wheat[/color] x5!"},
      {0, {}, 0, ""},
  };
  for (const Case& c : cases) {
    mining::ui::NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
    // Collecting restarts growth, so the slots are ripened again for each case.
    for (int k = 0; k < c.ripe; ++k) ripen(p->own[k]);
    for (double d : c.draws) random.queue({d});
    // The storehouse keeps the wheat of earlier cases, so the total is checked as a difference.
    const int32_t before = me->storehouseInventory->getItemCount(item("wheat"));
    EXPECT_EQ(window->collectAll(), c.total);
    EXPECT_EQ(me->storehouseInventory->getItemCount(item("wheat")), before + c.total);
    if (c.notice.empty()) {
      EXPECT_EQ(mining::ui::NotificationQueue::texts->length(), 0);
    } else {
      ASSERT_EQ(mining::ui::NotificationQueue::texts->length(), 1);
      EXPECT_EQ(mining::ui::NotificationQueue::texts->get(0).std(), c.notice);
    }
  }
  // Nothing ripe: collect-all warned once above; a single row warns itself,
  // a row of collect-all stays silent.
  const int before = popups();
  window->onSelect(rt::Dynamic(window->items->order->get(0)));
  EXPECT_EQ(popups(), before + 1);
  // The false argument silences the warning that selecting the row has just shown.
  EXPECT_EQ(window->items->order->get(0)->collect(me, false), 0);
  EXPECT_EQ(popups(), before + 1);
  EXPECT_GE(before, 1);
  window->doClose();
}

TEST_F(CompositeFarmItemsTest, AClosedWindowLeavesNoListenerBehind) {
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  p->grow(cropInfo("berries"));
  // These three events may have listeners of the farm's own, so their counts are compared with a
  // baseline taken before a window exists. The other two events must return to 0.
  const int slotBefore = listeners(p->own[0], "update_crop");
  const int farmBefore = listeners(p, "crop_added");
  const int productBefore = listeners(p->own[0]->items->get(0), "update_percent");
  // Five rounds make a leaked listener add up instead of showing as a single extra one.
  for (int k = 0; k < 5; ++k) {
    auto w = rt::make<mining::ui::FarmWindow>(rt::Dynamic(me), rt::Dynamic(rt::Ref<rt::Object>(p)), rt::Dynamic());
    w->close();
  }
  EXPECT_EQ(listeners(p->own[0], "update_crop"), slotBefore);
  EXPECT_EQ(listeners(p->own[0], "prepare_change_crop"), 0);
  EXPECT_EQ(listeners(p, "crop_added"), farmBefore);
  EXPECT_EQ(listeners(p, "crop_removed"), 0);
  EXPECT_EQ(listeners(p->own[0]->items->get(0), "update_percent"), productBefore);

  // A live window's rows follow a crop change; the closed ones do not.
  auto live =
      rt::make<mining::ui::FarmWindow>(rt::Dynamic(me), rt::Dynamic(rt::Ref<rt::Object>(p)), rt::Dynamic(app->container));
  app->container->addDisplay(live, 2);
  int changes = 0;
  live->items->items->get(rt::String("wheat"))
      ->addEventListener(CompositeFarmItem::UPDATE_CROP, rt::fn([&](rt::Ref<rt::Event>) { ++changes; }));
  p->own[0]->changeCrop(cropInfo("berries"));
  EXPECT_EQ(changes, 1);
  // The berry row now holds the product of the replanted slot beside that of own[1].
  EXPECT_EQ(live->items->items->get(rt::String("berry"))->items->length(), 2);
  live->doClose();
  EXPECT_EQ(listeners(p, "crop_added"), farmBefore);
}

}  // namespace
