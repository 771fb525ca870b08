/*
 * Checks how a Storage treats the inventory items of one resource as a single pool that can be
 * filled and drained. An item's value is what has been used up, so a battery of durability 100 at
 * value 30 still holds 70, and value 0 means full. The tests change the inventory directly, call
 * update() so that the pool's cached totals follow, then fill or drain through the pool and
 * compare its totals with the values left on the items. A listener counts the "updated" events
 * along the way.
 */
#include "mining/item/Storage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/support/InventoryFixture.hpp"
#include "orvex/common/mutable/Static.hpp"

using mining::item::Inventory;
using mining::item::ItemInfo;
using mining::item::Storage;

namespace {

const rt::String kNone;

class StorageTest : public inventory_test::InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    battery = def(R"(<item id="battery" storage="power" durability="100"/>)");
    inv = rt::make<Inventory>();
    power = rt::make<Storage>(rt::String("power"), inv);
    power->addEventListener(rt::Atom("updated"), rt::fn([this](rt::Ref<rt::Event>) { ++updates; }));
  }
  // The battery values held, as "value x count", ascending.
  std::vector<std::string> cells() {
    std::vector<std::string> out;
    rt::Ref<mining::item::ItemData> s = inv->getItem(battery);
    if (!s) return out;
    for (auto it = s->getItemValues(); it->hasNext();) {
      rt::Ref<mining::item::ItemValueCt> e = it->next();
      // Entries whose count has dropped to zero are left out.
      if (e->count > 0) out.push_back(std::to_string(e->value) + "x" + std::to_string(e->count));
    }
    // stoi stops at the "x", so the order is by number. As plain text, "100x1" would come before
    // "60x1".
    std::sort(out.begin(), out.end(), [](const std::string& x, const std::string& y) {
      return std::stoi(x) < std::stoi(y);
    });
    return out;
  }
  // Adds to what is already held, so a caller that wants exact contents clears the inventory
  // first. The event count is reset last, after update() has sent its own event.
  void hold(const std::vector<std::pair<int32_t, int32_t>>& valueCounts) {
    for (auto [v, c] : valueCounts) inv->addItems(battery, c, v);
    power->update();
    updates = 0;
  }

  rt::Ref<ItemInfo> battery;
  rt::Ref<Inventory> inv;
  rt::Ref<Storage> power;
  int updates = 0;
};

TEST_F(StorageTest, AddingAndTakingFillAndDrainItemByItem) {
  // In the first row the batteries hold 70 + 20 = 90 of 200. Adding 50 fills the first with 30,
  // and the other 20 bring the second from 80 to 60. Taking 50 from the same pair first empties
  // the one holding 20, then draws 30 from the other.
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> held;
    int32_t amount;  // positive: addValue, negative: loseValue of its size
    bool result;
    int32_t pool;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {{{30, 1}, {80, 1}}, 50, true, 140, {"0x1", "60x1"}},     // fullest non-full first
      {{{30, 1}, {80, 1}}, -50, true, 40, {"60x1", "100x1"}},   // emptiest non-empty first
      {{{40, 5}}, 100, true, 400, {"0x2", "20x1", "40x2"}},      // one item left part-filled
      {{{40, 5}}, -100, true, 200, {"40x3", "80x1", "100x1"}},
      {{{0, 2}}, 10, false, 200, {"0x2"}},                        // full: nothing to add
      {{{100, 2}}, -10, false, 0, {"100x2"}},                     // empty: nothing to take
      {{{50, 1}}, 500, true, 100, {"0x1"}},                       // cut to the room
      {{{50, 1}}, -500, true, 0, {"100x1"}},                      // cut to what is stored
  };
  for (const Case& c : cases) {
    inv->clear();
    hold(c.held);
    const bool r = c.amount >= 0 ? power->addValue(c.amount) : power->loseValue(-c.amount);
    EXPECT_EQ(r, c.result) << c.amount;
    EXPECT_EQ(power->getValue(), c.pool) << c.amount;
    EXPECT_EQ(cells(), c.after) << c.amount;
    EXPECT_EQ(updates, c.result ? 1 : 0) << c.amount;
    // The pool adjusts its totals while filling or draining; counting again from the items has to
    // give the same number.
    power->update();
    EXPECT_EQ(power->getValue(), c.pool) << "the cache agrees with the items: " << c.amount;
  }
}

TEST_F(StorageTest, NegativeAmountsAndPercent) {
  // With no storage items the maximum is 0, and the result must be 0 rather than a division by
  // zero.
  EXPECT_EQ(power->getPercent(), 0.0);
  hold({{30, 1}, {80, 1}});
  EXPECT_DOUBLE_EQ(power->getPercent(), 0.45);
  // A negative add drains, from 90 to 80, but a negative loss is refused and does not fill.
  EXPECT_TRUE(power->addValue(-10));
  EXPECT_EQ(power->getValue(), 80);
  EXPECT_FALSE(power->loseValue(-10));
  EXPECT_EQ(power->getValue(), 80);
}

TEST_F(StorageTest, OnlyItemsOfTheResourceWithRoomTakePart) {
  auto purse = def(R"(<item id="purse" storage="coins" durability="50"/>)");
  auto plain = def(R"(<item id="cell" storage="power"/>)");  // capacity 0
  // The drained purse has room but belongs to another resource, and the cells have the right
  // resource but no capacity.
  inv->addItems(purse, 1, 50);
  inv->addItems(plain, 3);
  power->update();
  EXPECT_EQ(power->getMaxValue(), 0);
  EXPECT_EQ(power->getAddItems()->length(), 0);
  EXPECT_EQ(power->getLossItems()->length(), 0);
  EXPECT_FALSE(power->addValue(10));
  EXPECT_TRUE(power->isStorage(battery));
  EXPECT_FALSE(power->isStorage(purse));
  EXPECT_FALSE(rt::make<Storage>(kNone, inv)->isStorage(battery));
  EXPECT_EQ(inv->getItemValueCount(purse, 50, kNone), 1);
}

TEST_F(StorageTest, UpdateAnnouncesOnlyChanges) {
  inv->addItems(battery, 1, 10);
  power->update();
  // The second call finds the same totals and stays silent.
  power->update();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(power->getValue(), 90);
  EXPECT_EQ(power->getMaxValue(), 100);
}

TEST_F(StorageTest, RestoreFillsEveryItemOnce) {
  hold({{0, 1}, {70, 2}});
  power->restoreValue(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Recharged"))));
  EXPECT_EQ(cells(), std::vector<std::string>{"0x3"});
  EXPECT_EQ(power->getValue(), 300);
  // Several items were filled, but the change is announced once.
  EXPECT_EQ(updates, 1);
  power->restoreValue(nullptr);  // full: nothing happens
  EXPECT_EQ(updates, 1);
  inv->clear();
  power->update();
  power->restoreValue(nullptr);  // maximum 0: nothing happens
  EXPECT_EQ(power->getValue(), 0);
}

TEST_F(StorageTest, StaleCachesRecomputeWhenTheItemsCannotTakeItAll) {
  hold({{100, 2}});
  // The cached room is still 200, so the 150 is not cut down beforehand. The one battery left
  // takes 100, and the totals are then counted anew from the items.
  inv->addItems(battery, -1, 100);  // gone without an update: the pool still counts it
  EXPECT_TRUE(power->addValue(150));
  EXPECT_EQ(cells(), std::vector<std::string>{"0x1"});
  EXPECT_EQ(power->getValue(), 100);
  EXPECT_EQ(power->getMaxValue(), 100);
  inv->addItems(battery, 1, 0);
  power->update();
  // The same in the other direction: the pool still counts 200 stored, but the remaining battery
  // can give only 100.
  inv->addItems(battery, -1, 0);
  EXPECT_TRUE(power->loseValue(150));
  EXPECT_EQ(cells(), std::vector<std::string>{"100x1"});
  EXPECT_EQ(power->getValue(), 0);
  // Nothing to change at all: false.
  inv->clear();
  EXPECT_FALSE(power->loseValue(10));
}

TEST_F(StorageTest, LargePoolsDoNotWrap) {
  auto tank = def(R"(<item id="tank" storage="power" durability="60000"/>)");
  inv->addItems(tank, 40000);
  power->update();
  // 40000 x 60000 is 2.4 billion, more than a signed 32-bit number can hold, so both totals stop
  // at the largest value.
  EXPECT_EQ(power->getMaxValue(), INT32_MAX);
  EXPECT_EQ(power->getValue(), INT32_MAX);
}

TEST_F(StorageTest, DrainedValuesStayBelowTheRecordMarkers) {
  auto cell = def(R"(<item id="cell" storage="power" durability="65535"/>)");
  inv->addItems(cell, 1);
  power->update();
  power->loseValue(65535);
  // Draining stops two short of the full 65535, so a new count still finds 2 units in the cell.
  EXPECT_EQ(inv->getItemValueCount(cell, 65533, kNone), 1);
  power->update();
  EXPECT_EQ(power->getValue(), 2);
}

TEST_F(StorageTest, DurabilityComparators) {
  auto lo = rt::make<mining::item::ItemValueCt>(battery, 1, 10, kNone);
  auto hi = rt::make<mining::item::ItemValueCt>(battery, 1, 30, kNone);
  // Both are plain differences of the used-up values, 10 - 30 and 30 - 10, so sorting with
  // lowestDur puts the fuller item first.
  EXPECT_EQ(Storage::lowestDur(lo, hi), -20);
  EXPECT_EQ(Storage::highestDur(lo, hi), 20);
}

}  // namespace
