// The carried-weight bar: the text and its colour for loads, capacities and
// divisors, the definition's "title" and "div", loads of two inventories and
// of inventories without a running weight, and refreshing on the events of
// the inventories and the capacity only while on the stage.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/Weight.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::Inventory;
using mining::item::ItemInfo;
using mining::ui::Weight;
using orvex::common::mutables::Mutable;

// A Weight computes its text when it goes on the stage, so most tests pass it through staged()
// before reading text() or red(). The fixture's grain weighs 1, which makes a count of grain equal
// to its load.
class WeightTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<item id='grain' weight='1'/>")),
                                                  rt::String("data/core/")));
    // The fractional weight is there for the rounding of whole stacks.
    ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<item id='slab' weight='2.5'/>")), rt::String("data/core/")));
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // A count of 0 gives an inventory with no stack in it at all.
  static rt::Ref<Inventory> holding(int32_t grain) {
    auto inv = rt::make<Inventory>();
    if (grain) inv->addItems(def("grain"), grain);
    return inv;
  }
  // The capacity is a Mutable so that a test can change it later and see the bar react. 0 means no
  // limit.
  static rt::Ref<Mutable> cap(int32_t v) {
    auto m = rt::make<Mutable>();
    m->set(rt::Dynamic(v));
    return m;
  }
  static rt::Ref<orvexfl::IXml> xml(const std::string& attrs) {
    return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<weight " + attrs + "/>")),
                                      rt::String("data/core/"));
  }
  // Returns the same bar so that creating and staging fit in one expression. Tests that stage many
  // bars or count live objects remove theirs again.
  static rt::Ref<Weight> staged(const rt::Ref<Weight>& w) {
    platform::Lib::current()->addChild(w);
    return w;
  }
  static std::string text(const rt::Ref<Weight>& w) { return w->weightStr->get().toString().std(); }
  // The red channel alone tells the state: 1 is red for over capacity, 0 is black.
  static double red(const rt::Ref<Weight>& w) { return w->weight->getColorTransform()->redMultiplier; }
};

TEST_F(WeightTest, TextAndColourFollowLoadCapacityAndDivisor) {
  struct Case {
    int32_t load, capacity;
    const char* attrs;
    const char* shown;
    bool over;
  };
  // The divisor applies to both numbers, and fractions are dropped: 1234 and 500 with div 10 show
  // "123/50". With 4 and 4 both become 0, so the capacity part disappears and the bar cannot be
  // over.
  const Case cases[] = {
      {50, 0, "", "50", false},              // no capacity: the load alone, never red
      {300, 300, "", "300/300", false},      // at capacity is not over it
      {301, 300, "", "301/300", true},
      {1234, 500, "div='10'", "123/50", true},
      {4, 4, "div='10'", "0", false},        // a capacity that scales below 1 is no limit
      {15, 10, "div='0'", "15/10", true},    // divisors that make no sense count as 1
      {15, 10, "div='-3'", "15/10", true},
      {15, 10, "div='heavy'", "15/10", true},
      {2500000, 0, "", "2.5M", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    auto w = staged(rt::make<Weight>(holding(c.load), nullptr, cap(c.capacity), 0, xml(c.attrs)));
    EXPECT_EQ(text(w), c.shown);
    EXPECT_EQ(w->isOver(), c.over);
    EXPECT_EQ(red(w), c.over ? 1.0 : 0.0);
    EXPECT_EQ(w->weight->getColorTransform()->greenMultiplier, 0.0);
    EXPECT_EQ(w->weight->getColorTransform()->blueMultiplier, 0.0);
    // Holds for the odd divisors too: "0", "-3" and "heavy" must not reach the division as they
    // are.
    EXPECT_GT(w->div, 0);
    // Takes the bar off before the next case, so only one bar of this loop is on the stage at a
    // time.
    platform::Lib::current()->removeChild(w);
  }
}

TEST_F(WeightTest, SumsBothInventoriesTheExtraLoadAndStacksOfJoinedInventories) {
  // 40 and 60 from the two inventories plus the extra load of 5 make 105.
  auto w = staged(rt::make<Weight>(holding(40), holding(60), cap(200), 5));
  EXPECT_EQ(text(w), "105/200");

  // An inventory without a running weight counts ceil(count x weight) per stack.
  auto part = holding(3);
  part->addItems(def("slab"), 3);  // 7.5 -> 8
  auto parts = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
  parts->push(part);
  auto joined = rt::make<mining::item::CompoundInventory>(parts);
  // Called before the bar is staged. The grain added to part further down must reach the bar
  // through the joined inventory.
  joined->init();
  auto v = staged(rt::make<Weight>(joined, nullptr, cap(0)));
  // Rounding is per stack: 3 for the grain plus 8 for the slabs is 11. One more grain makes 4 + 8
  // = 12.
  EXPECT_EQ(text(v), "11");
  part->addItems(def("grain"), 1);
  EXPECT_EQ(text(v), "12");
  joined->destroy();
}

TEST_F(WeightTest, TheRedFollowsEveryCrossingOfTheCapacity) {
  auto inv = holding(9);
  auto w = staged(rt::make<Weight>(inv, nullptr, cap(10)));
  // load after each step, and whether it shows over the capacity
  const std::pair<int32_t, bool> steps[] = {{10, false}, {11, true}, {12, true}, {10, false}, {11, true}, {5, false}};
  // Must match the 9 grains the inventory starts with, because each step adds only the difference.
  // That is negative on the way down, for example 10 - 12 = -2, and addItems() then takes grain
  // away.
  int32_t load = 9;
  for (const auto& [next, over] : steps) {
    inv->addItems(def("grain"), next - load);
    load = next;
    SCOPED_TRACE(load);
    EXPECT_EQ(text(w), std::to_string(load) + "/10");
    EXPECT_EQ(w->isOver(), over);
    EXPECT_EQ(red(w), over ? 1.0 : 0.0);
  }
  platform::Lib::current()->removeChild(w);
}

TEST_F(WeightTest, LayoutAndTitleFromTheDefinition) {
  // The leading ">>" does not appear in the label, and a colon is added: "Cargo:".
  auto w = rt::make<Weight>(holding(1), nullptr, cap(1), 0, xml("title='>>Cargo'"));
  ASSERT_EQ(w->weight->get_numChildren(), 2);
  EXPECT_EQ(w->draw ? 1 : 0, 1);
  auto label = rt::as<orvexfl::TextSprite>(w->weight->getChildAt(0));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text->get().toString().std(), "Cargo:");
  EXPECT_EQ(label->get_x(), 3);
  EXPECT_EQ(label->get_y(), 4);
  EXPECT_EQ(label->placer->alignment, 0);
  auto value = rt::as<orvexfl::TextSprite>(w->weight->getChildAt(1));
  ASSERT_TRUE(value);
  // The sprite shares the very text object of the bar, so a refresh only has to set weightStr.
  EXPECT_EQ(value->text, w->weightStr);
  EXPECT_EQ(value->get_x(), 0);
  EXPECT_EQ(value->get_y(), 4);
  EXPECT_EQ(value->placer->width, 87);
  EXPECT_EQ(value->placer->alignment, 2);
  // Without a definition the title comes from the language entry "weight", again with a colon.
  auto plain = rt::make<Weight>(holding(1), nullptr, cap(1));
  EXPECT_EQ(rt::as<orvexfl::TextSprite>(plain->weight->getChildAt(0))->text->get().toString(),
            orvex::common::Lang::getText("stats", "weight")->get().toString() + ":");
}

TEST_F(WeightTest, RefreshesOnEventsOnlyWhileOnTheStage) {
  auto first = holding(10);
  // Empty at first, but the bar must follow it all the same, as the 100 grains added later show.
  auto second = holding(0);
  auto capacity = cap(100);
  auto w = rt::make<Weight>(first, second, capacity);
  first->addItems(def("grain"), 1);
  EXPECT_EQ(text(w), "");  // not on the stage: nothing computed yet
  staged(w);
  EXPECT_EQ(text(w), "11/100");
  second->addItems(def("grain"), 100);
  EXPECT_EQ(text(w), "111/100");
  EXPECT_TRUE(w->isOver());
  // Raising the capacity alone is enough to clear the over state; no inventory changes here.
  capacity->set(rt::Dynamic(200));
  EXPECT_EQ(text(w), "111/200");
  EXPECT_FALSE(w->isOver());

  platform::Lib::current()->removeChild(w);
  // The load is now 20 + 100 = 120 and the capacity 300. Neither reaches the bar until it is
  // staged again.
  first->addItems(def("grain"), 9);
  capacity->set(rt::Dynamic(300));
  EXPECT_EQ(text(w), "111/200");  // off the stage it does not follow
  staged(w);
  EXPECT_EQ(text(w), "120/300");  // and catches up when it comes back
  // A second round of leaving and returning, to show that following resumes after each return.
  platform::Lib::current()->removeChild(w);
  staged(w);
  first->addItems(def("grain"), 1);
  EXPECT_EQ(text(w), "121/300");
  platform::Lib::current()->removeChild(w);
}

TEST_F(WeightTest, LeavesNothingAliveAfterRemoval) {
  // The inventory and capacity outlive each run on purpose. A handler left on either of them would
  // keep the removed bar alive and be counted as growth.
  auto inv = holding(5);
  auto capacity = cap(10);
  auto once = [&] {
    auto w = staged(rt::make<Weight>(inv, nullptr, capacity, 0, xml("div='2'")));
    inv->addItems(def("grain"), 1);
    platform::Lib::current()->removeChild(w);
  };
  testsupport::expectNoLiveGrowth(once);
}

}  // namespace
