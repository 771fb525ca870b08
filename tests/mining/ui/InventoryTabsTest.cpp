// The category tab bar: which tabs construction makes and in what order,
// growing when an item of a new category arrives (only while on the stage),
// never twice for one category, choosing a tab (callback, brightness),
// keeping a chosen or hovered tab within eight tab heights, tab pictures,
// and a bar that does not keep its owner alive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/ClickableHandler.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::ItemCategory;
using mining::item::ItemInfo;
using mining::ui::InventoryTab;
using mining::ui::InventoryTabs;

// Builds inventory tab bars over ten small item categories and checks the tabs' order, position,
// brightness and pictures, and what a click or hover does. The fixture loads the categories and
// four items afresh for each test and supplies the pieces a bar is made from: a click handler, a
// test that accepts categories, a callback that records choices, and an inventory. Tests read a
// bar back as a list of category ids, with "all" for the tab that has no category. Trace lines go
// into one static list shared by the tests, so a test that reads it clears it first.
std::vector<std::string>& traces() {
  static std::vector<std::string> lines;
  return lines;
}
void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().std()); }

// Holds what the bars under test share. The order in SetUp matters: the base fixture comes first,
// then the button looks, then the categories, and last the items that name those categories.
class InventoryTabsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    looks_.emplace();
    ItemCategory::reset();
    // The order of this list is the tab order the tests expect, whatever order an accepting test
    // names the ids in.
    for (const char* id : {"ore", "tool", "food", "cloth", "seed", "gem", "rune", "bone", "herb", "fish"})
      ItemCategory::load(rt::Xml::parseElement(rt::String(std::string("<itemtype id='") + id + "'/>")));
    for (const char* xml : {"<item id='copper' type='ore'/>", "<item id='pick' type='tool'/>",
                            "<item id='bread' type='food'/>", "<item id='wool' type='cloth'/>"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
    inventory = rt::make<mining::item::Inventory>();
    handler = rt::make<controls::ClickableHandler>(nullptr);
  }
  void TearDown() override {
    inventory = nullptr;
    handler = nullptr;
    // Torn down in the reverse of SetUp, so the looks go while the base fixture still stands.
    looks_.reset();
    LocalPlayerFixture::TearDown();
  }
  // Gives null for an id that was not loaded.
  static rt::Ref<ItemCategory> cat(const char* id) {
    const rt::Ref<ItemCategory>* c = ItemCategory::types->find(rt::String(id));
    return c ? *c : nullptr;
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // A `has` test accepting the categories of these ids ("vehicle" for the built-in one).
  static rt::Ref<rt::Function> accepting(std::vector<std::string> ids) {
    // The ids are captured by value, because the function lives on in the bar after this call has
    // returned.
    return rt::nativeFunction([ids](rt::Args a) {
      auto c = rt::arg(a, 0).as<ItemCategory>();
      for (const auto& id : ids)
        if (c && c->id.std() == id) return rt::Dynamic(true);
      return rt::Dynamic(false);
    });
  }
  rt::Ref<rt::Function> recordTabs() {
    // Captures the fixture itself, so a bar holding this callback must not be clicked after the
    // test has ended.
    return rt::nativeFunction([this](rt::Args a) {
      auto c = rt::arg(a, 0).as<ItemCategory>();
      // Choosing the tab without a category passes no category, which is recorded as "all".
      chosen.push_back(c ? c->id.std() : "all");
      return rt::Dynamic();
    });
  }
  static std::vector<std::string> ids(const rt::Ref<InventoryTabs>& bar) {
    std::vector<std::string> out;
    for (const auto& t : bar->tabs()) out.push_back(t->tab ? t->tab->id.std() : "all");
    return out;
  }
  // Read from the button factory so that expected positions follow the looks in use instead of a
  // fixed pixel count.
  static double tabHeight() {
    return dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get())->defaultHeight();
  }
  // Reads the red multiplier as the measure of brightness: 1.0 is the chosen tab, 0.6 a dimmed
  // one, so a higher value means a brighter tab.
  static double darkness(const rt::Ref<InventoryTab>& t) { return t->getColorTransform()->redMultiplier; }

  rt::Ref<mining::item::Inventory> inventory;
  rt::Ref<controls::ClickableHandler> handler;
  std::vector<std::string> chosen;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(InventoryTabsTest, ConstructionMakesAllThenVehicleThenCategoriesInOrder) {
  const double h = tabHeight();
  ASSERT_GT(h, 0);
  struct Case {
    std::vector<std::string> accepted;
    std::vector<std::string> tabs;
  };
  // The second case accepts food before ore yet expects ore first, since load order decides. The
  // third names the vehicle category last and still expects it right after "all".
  const Case cases[] = {
      {{}, {"all"}},
      {{"food", "ore"}, {"all", "ore", "food"}},
      {{"tool", ItemCategory::VEHICLE->id.std()}, {"all", ItemCategory::VEHICLE->id.std(), "tool"}},
  };
  for (const Case& c : cases) {
    auto bar = rt::make<InventoryTabs>(handler, accepting(c.accepted), recordTabs(), inventory);
    EXPECT_EQ(ids(bar), c.tabs);
    for (size_t i = 0; i < bar->tabs().size(); ++i) {
      const auto& tab = bar->tabs()[i];
      EXPECT_EQ(tab->get_y(), h * static_cast<double>(i));
      EXPECT_EQ(tab->get_x(), -19);
      EXPECT_EQ(tab->getPos()->width, 20);
      // The first tab starts out chosen, so it alone is at full brightness.
      EXPECT_EQ(darkness(tab), i == 0 ? 1.0 : 0.6);
    }
    EXPECT_EQ(bar->_height, h * static_cast<double>(c.tabs.size()));
    EXPECT_EQ(bar->selected_tab, bar->tabs()[0]);
  }
}

TEST_F(InventoryTabsTest, GrowsWhenANewCategoryArrivesAndNeverTwice) {
  auto bar = rt::make<InventoryTabs>(handler, accepting({"food"}), recordTabs(), inventory);
  // The bar listens only while on the stage, so this ore gets no tab.
  inventory->addItems(def("copper"), 1);
  EXPECT_EQ(ids(bar), (std::vector<std::string>{"all", "food"}));  // not on the stage yet

  platform::Lib::current()->addChild(bar);
  platform::Lib::current()->addChild(bar);  // added again: still one listener
  inventory->addItems(def("pick"), 2);
  // Tool got its tab from the line before, and food has had one since construction, so neither
  // this nor the bread adds another.
  inventory->addItems(def("pick"), 1);
  inventory->addItems(def("bread"), 1);
  inventory->addItems(def("copper"), -1);  // any change of a category without a tab adds it
  EXPECT_EQ(ids(bar), (std::vector<std::string>{"all", "food", "tool", "ore"}));

  // A refresh appends what is missing and moves nothing: only cloth is new here, and it goes last
  // although ore and tool stand out of load order.
  bar->refresh(accepting({"ore", "tool", "cloth", "food"}));
  EXPECT_EQ(ids(bar), (std::vector<std::string>{"all", "food", "tool", "ore", "cloth"}));

  platform::Lib::current()->removeChild(bar);
  inventory->addItems(def("wool"), 1);
  inventory->addItems(ItemInfo::_get(rt::String("copper")), 1);
  EXPECT_EQ(bar->tabs().size(), 5u);
  // One less than the tabs, as "all" is not a category.
  EXPECT_EQ(bar->hasCategory->size(), 4);
}

TEST_F(InventoryTabsTest, ChoosingATabTellsTheOwnerAndBrightensOnlyIt) {
  auto bar = rt::make<InventoryTabs>(handler, accepting({"ore", "tool", "food"}), recordTabs(), inventory);
  const auto tabs = bar->tabs();
  EXPECT_TRUE(tabs[2]->onClick());
  // Choosing the chosen tab again still calls back, hence "tool" twice in the record.
  tabs[2]->onClick();
  tabs[3]->onClick();
  tabs[0]->onClick();
  EXPECT_EQ(chosen, (std::vector<std::string>{"tool", "tool", "food", "all"}));
  tabs[1]->onClick();
  EXPECT_EQ(bar->selected_tab, tabs[1]);
  for (size_t i = 0; i < tabs.size(); ++i) EXPECT_EQ(darkness(tabs[i]), i == 1 ? 1.0 : 0.6) << i;
}

TEST_F(InventoryTabsTest, KeepsAChosenOrHoveredTabWithinEightTabHeights) {
  std::vector<std::string> all;
  for (const auto& c : *ItemCategory::type_array) all.push_back(c->id.std());
  auto bar = rt::make<InventoryTabs>(handler, accepting(all), recordTabs(), inventory);
  // "all" plus the ten categories loaded in SetUp.
  ASSERT_EQ(bar->tabs().size(), 11u);
  const double h = tabHeight();
  const auto tabs = bar->tabs();
  tabs[5]->onClick();
  EXPECT_EQ(bar->get_y(), 0);  // within reach: the bar stays
  tabs[10]->onClick();
  // The limit applies to a tab's top edge: tab 10 lies at 10h and may show at 8h at most, so the
  // bar moves up by 2h.
  EXPECT_EQ(bar->get_y(), 8 * h - 10 * h);
  tabs[9]->onHover(true);
  EXPECT_EQ(bar->get_y(), -2 * h);  // 9h - 2h = 7h lies within reach
  tabs[1]->onHover(true);
  // With the bar at -2h, tab 1 would show at h - 2h = -h; moving the bar to -h brings it to 0.
  EXPECT_EQ(bar->get_y(), -h);  // above the top: the bar comes down to show it
  tabs[0]->onClick();
  EXPECT_EQ(bar->get_y(), 0);
  // At y 0 tab 10 lies beyond reach again, so gaining the hover would scroll the bar; only losing
  // it is ignored.
  tabs[10]->onHover(false);
  EXPECT_EQ(bar->get_y(), 0);  // losing the hover moves nothing
}

TEST_F(InventoryTabsTest, TabsShowTheWordAnItemIconOrNothing) {
  // Loaded after SetUp's categories, so these two tabs come after "ore".
  ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='ingots' icon='copper'/>")));
  ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='lost' icon='no_such_picture'/>")));
  traces().clear();
  const rt::TraceFn previous = rt::Trace::setFunction(&captureTrace);
  auto bar = rt::make<InventoryTabs>(handler, accepting({"ingots", "lost", "ore"}), recordTabs(), inventory);
  // Restored before the first assertion, because a failing ASSERT leaves the test at once and
  // would leave the capture in place.
  rt::Trace::setFunction(previous);
  ASSERT_EQ(ids(bar), (std::vector<std::string>{"all", "ore", "ingots", "lost"}));
  const auto tabs = bar->tabs();
  EXPECT_TRUE(rt::as<orvexfl::TextSprite>(tabs[0]->content));
  EXPECT_EQ(rt::as<orvexfl::TextSprite>(tabs[0]->content)->scale, 0.5);
  for (const auto& t : tabs) EXPECT_EQ(t->content->get_x(), 2);
  // The tab for "lost": a picture that is not found leaves an empty sprite in its usual place, and
  // the miss is traced.
  auto empty = rt::as<platform::display::Sprite>(tabs[3]->content);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_numChildren(), 0);
  EXPECT_EQ(empty->get_y(), 1);
  bool reported = false;
  for (const auto& line : traces()) reported |= line.find("No Tile found: no_such_picture") != std::string::npos;
  EXPECT_TRUE(reported);
  orvexfl::DeveloperConsole::clear();
}

TEST_F(InventoryTabsTest, TheBarDoesNotKeepItsOwnerAlive) {
  auto once = [&](bool click) {
    // The owner is a sprite holding the bar; the callback is a method read
    // off the owner, as a script passes `this.refresh`.
    auto owner = rt::make<InventoryTabs>(handler, accepting({}), nullptr, nullptr);
    // The callback belongs to the owner, the owner holds the bar as a child and the bar is given
    // the callback, so this setup can form a cycle.
    rt::Dynamic method = rt::Reflect::field(rt::Dynamic(owner), rt::Atom("refresh"));
    auto bar = rt::make<InventoryTabs>(handler, accepting({"ore"}), method.as<rt::Function>(), inventory);
    owner->addChild(bar);
    platform::Lib::current()->addChild(owner);
    if (click) bar->tabs()[1]->onClick();
    platform::Lib::current()->removeChild(owner);
    // The strong references end with this call; the weak one lets the caller see whether the owner
    // went too.
    return rt::WeakRef<InventoryTabs>(owner);
  };
  // A first run before the baseline, so that anything created once and kept does not count as
  // growth.
  once(true);
  // The handler belongs to the fixture and outlives the bars, so its list is emptied to keep it
  // from holding their tabs.
  handler->clickables->clear();
  rt::collectCycles();
  const int64_t live = rt::Object::liveCount();
  rt::WeakRef<InventoryTabs> gone;
  for (int i = 0; i < 3; ++i) {
    // Only the first round clicks, so owners with a used and with an unused callback are both
    // covered. The weak reference ends up on the last owner; the live count covers all three.
    gone = once(i == 0);
    handler->clickables->clear();
  }
  rt::collectCycles();
  EXPECT_TRUE(gone.expired());
  EXPECT_LE(rt::Object::liveCount(), live);
}

}  // namespace
