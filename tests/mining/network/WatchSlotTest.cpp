// The slot watcher follows exactly the item in its slot: a change of the slot
// sends the item now there (null: empty), a value or custom name change of
// that item sends the new value or name, only while this game acts; an item
// that left the slot is no longer heard, and a slot filled from the network
// is followed all the same.
#include <gtest/gtest.h>

#include "mining/item/Item.hpp"
#include "mining/network/WatchSlot.hpp"
#include "mining/network/support/WatcherFixture.hpp"
#include "mining/structure/Slot.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace {

using mining::item::Item;
using mining::network::WatchSlot;
using mining::structure::Slot;
using orvexfl::transition::ActionKeyScope;
using Strings = std::vector<std::string>;

class WatchSlotTest : public nettest::WatcherFixture {};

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
  EXPECT_EQ(kinds(w->unbuilt),
            (Strings{"SlotUpdateEvent", "SlotValueEvent", "SlotNameEvent", "SlotNameEvent", "SlotUpdateEvent"}));
  EXPECT_EQ(w->unbuilt->get(0)->values->get(2).toInt(), 1) << "the slot's index";
  EXPECT_EQ(w->unbuilt->get(0)->values->get(3).as<Item>(), first);
  EXPECT_EQ(values(w->unbuilt, 1, 3), Strings{"4"});
  EXPECT_EQ(values(w->unbuilt, 2, 3), Strings{"Nugget"});
  EXPECT_EQ(values(w->unbuilt, 3, 3), Strings{"null"}) << "a cleared name";
  EXPECT_TRUE(w->unbuilt->get(4)->values->get(3).isNull()) << "emptied";

  slot->putItem(second);  // from the network: followed, not sent
  EXPECT_EQ(w->unbuilt->length(), 5);
  EXPECT_EQ(w->item, second);
  {
    ActionKeyScope mine(true);
    second->setValue(8);
  }
  ASSERT_EQ(w->unbuilt->length(), 6);
  EXPECT_EQ(values(w->unbuilt, 5, 3), Strings{"8"});
  w->stop();
  EXPECT_FALSE(w->item);
  {
    ActionKeyScope mine(true);
    second->setValue(9);
    slot->consume();
  }
  EXPECT_EQ(w->unbuilt->length(), 6) << "nothing after stop";
}

}  // namespace
