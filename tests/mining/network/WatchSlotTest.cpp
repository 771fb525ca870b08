// The slot watcher follows exactly the item in its slot: a change of the slot
// sends the item now there (null: empty), a value or custom name change of
// that item sends the new value or name, only while this game acts; an item
// that left the slot is no longer heard, and a slot filled from the network
// is followed all the same.
#include <gtest/gtest.h>

#include "mining/item/Item.hpp"
#include "mining/network/WatchSlot.hpp"
#include "mining/network/event/SlotNameEvent.hpp"
#include "mining/network/event/SlotUpdateEvent.hpp"
#include "mining/network/event/SlotValueEvent.hpp"
#include "mining/network/support/WatcherFixture.hpp"
#include "mining/structure/Slot.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace {

using mining::item::Item;
using mining::network::WatchSlot;
using mining::structure::Slot;
using orvexfl::transition::ActionKeyScope;
using Strings = std::vector<std::string>;
namespace ev = mining::network::event;

class WatchSlotTest : public nettest::WatcherFixture {
 protected:
  template <class E>
  rt::Ref<E> sentAt(size_t i) const {
    auto e = i < sent.size() ? rt::as<E>(sent[i]) : nullptr;
    EXPECT_TRUE(e) << "event " << i;
    return e;
  }
};

TEST_F(WatchSlotTest, TheWatcherFollowsTheItemInItsSlot) {
  auto station = make("<structure id='bench' width='32' height='32'/>");
  auto slot = rt::make<Slot>();
  auto first = rt::make<Item>(item("ore"), 3, rt::String());
  auto second = rt::make<Item>(item("bar"), 7, rt::String());
  auto w = rt::make<WatchSlot>(station, slot, 1, send);
  {
    ActionKeyScope mine(true);
    slot->putItem(first);
    first->setValue(4);
    first->setName(rt::String("Nugget"));
    first->setName(rt::String());
    slot->consume();
    first->setValue(5);  // no longer in the slot
  }
  EXPECT_EQ(kinds(w->unbuilt), (Strings{"60", "61", "62", "62", "60"}));
  for (const auto& e : sent) {
    auto slotEvent = rt::as<ev::SlotNetworkEvent>(e);
    EXPECT_EQ(slotEvent->structure, station);
    EXPECT_EQ(slotEvent->slot, slot);
    EXPECT_EQ(slotEvent->index, 1) << "the slot's index";
  }
  if (auto filled = sentAt<ev::SlotUpdateEvent>(0)) { EXPECT_EQ(filled->item, first); }
  if (auto worn = sentAt<ev::SlotValueEvent>(1)) { EXPECT_EQ(worn->value, 4); }
  if (auto named = sentAt<ev::SlotNameEvent>(2)) { EXPECT_EQ(named->name.std(), "Nugget"); }
  if (auto cleared = sentAt<ev::SlotNameEvent>(3)) { EXPECT_TRUE(cleared->name.isNull()) << "a cleared name"; }
  if (auto emptied = sentAt<ev::SlotUpdateEvent>(4)) { EXPECT_FALSE(emptied->item) << "emptied"; }

  slot->putItem(second);  // from the network: followed, not sent
  EXPECT_EQ(sent.size(), 5u);
  EXPECT_EQ(w->item, second);
  {
    ActionKeyScope mine(true);
    second->setValue(8);
  }
  ASSERT_EQ(sent.size(), 6u);
  if (auto worn = sentAt<ev::SlotValueEvent>(5)) { EXPECT_EQ(worn->value, 8); }
  w->stop();
  EXPECT_FALSE(w->item);
  {
    ActionKeyScope mine(true);
    second->setValue(9);
    slot->consume();
  }
  EXPECT_EQ(sent.size(), 6u) << "nothing after stop";
  EXPECT_TRUE(w->unbuilt->items().empty());
}

}  // namespace
