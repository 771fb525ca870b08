// The equipment and item watchers: a local change of a slot, a slot's state,
// an equipped item's value or custom name goes out naming the owner and the
// slot; a change applied from the network is not sent back, but the item
// watcher still follows the slot's new item; stop ends every item watcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/network/WatchEquipment.hpp"
#include "mining/network/event/ChangeEqNameEvent.hpp"
#include "mining/network/event/ChangeEqStateEvent.hpp"
#include "mining/network/event/ChangeEqValueEvent.hpp"
#include "mining/network/event/ChangeEquipEvent.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace {

namespace ev = mining::network::event;
using mining::Player;
using mining::item::Item;
using mining::network::WatchEquipment;

// The tests change the host player's equipment directly and then dispatch the matching event by
// hand, with the action flag set or clear to stand for a local or a received change. One watcher
// follows the player's slots and keeps an item watcher for each filled slot in its equipment map.
// The log records what is sent, while unsent is checked for entries left behind. The flag is a
// static shared by the whole program, so the helpers clear it again after each dispatch.
class WatchEquipmentTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    orvexfl::TouchAdapter::__is_action_key = false;
    helmet = def("<item id='helmet' type='equip' slot='head'/>");
  }
  void TearDown() override {
    if (watch) watch->stop();
    watch = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    RemoteCopyFixture::TearDown();
  }
  rt::Ref<Item> item(int32_t value) { return rt::make<Item>(helmet, value, rt::String()); }
  // Puts the item in the slot as a received change would, then announces the
  // slot's change with the flag as given.
  void equip(const char* slot, const rt::Ref<Item>& it, bool local) {
    // A null item becomes an empty Dynamic, which empties the slot.
    hostPlayer->equipment->get(rt::String(slot))->set(it ? rt::Dynamic(it) : rt::Dynamic());
    // The log is cleared after the slot is set and before the event is fired, so only the effect
    // of the announcement remains. Calling this also discards whatever the log held before.
    log.clear();
    if (watch) watch->unsent->resize(0);
    orvexfl::TouchAdapter::__is_action_key = local;
    hostPlayer->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Player::CHANGE_EQUIP, rt::Dynamic(rt::String(slot))));
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  void revalue(const rt::Ref<Item>& it, int32_t value, bool local) {
    orvexfl::TouchAdapter::__is_action_key = local;
    // The value is stored before the event is fired, because the outgoing event has to carry the
    // new value.
    it->value = value;
    it->dispatchEvent(rt::make<rt::Event>(rt::Atom(Item::UPDATE_VALUE)));
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  std::vector<std::string> outs() const { return log.outs(watch->unsent); }

  nettest::SentEvents log{list};
  rt::Ref<WatchEquipment> watch;
  rt::Ref<mining::item::ItemInfo> helmet;
};

TEST_F(WatchEquipmentTest, AnEquippedItemsValueAndNameGoOutOnlyForLocalChanges) {
  rt::Ref<Item> cap = item(3);
  // The cap is in place before the watcher is made, so its item watcher has to come from the
  // constructor and not from a slot change. The empty body slot gets no entry in the map.
  hostPlayer->equipment->get(rt::String("head"))->set(rt::Dynamic(cap));
  watch = rt::make<WatchEquipment>(hostPlayer, log.send());
  ASSERT_TRUE(watch->equipment->exists(rt::String("head")));
  EXPECT_FALSE(watch->equipment->exists(rt::String("body")));

  // The first change, to 4, is made with the flag clear and sends nothing. The second, to 9, is
  // local and gives a single event with code 10.
  revalue(cap, 4, false);
  EXPECT_TRUE(outs().empty());
  revalue(cap, 9, true);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{10}));
  auto v = log.last<ev::ChangeEqValueEvent>();
  EXPECT_EQ(v->value, 9);
  EXPECT_EQ(v->slot.std(), "head");
  EXPECT_EQ(v->object.get(), hostPlayer.get());
  {
    // The flag is set for this change, so only the block can keep it back, and the log stays at
    // one event.
    nettest::SendBlock block;
    revalue(cap, 10, true);
  }
  EXPECT_EQ(log.sent.size(), 1u) << "the session's gate holds it";

  log.clear();
  cap->name->name = rt::String("Lucky cap");
  orvexfl::TouchAdapter::__is_action_key = true;
  // The event is fired on the item's name object and not on the item, so the item watcher needs a
  // listener of its own there.
  cap->name->dispatchEvent(rt::make<rt::Event>(rt::Atom(orvex::common::mutables::Mutable::UPDATED)));
  orvexfl::TouchAdapter::__is_action_key = false;
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{11}));
  EXPECT_EQ(watch->unsent->length(), 0);
  auto n = log.last<ev::ChangeEqNameEvent>();
  EXPECT_EQ(n->name.std(), "Lucky cap");
  EXPECT_EQ(n->slot.std(), "head");
  EXPECT_EQ(n->object.get(), hostPlayer.get());
}

TEST_F(WatchEquipmentTest, SlotChangesMoveTheItemWatcherWhetherOrNotTheyAreSent) {
  watch = rt::make<WatchEquipment>(hostPlayer, log.send());
  rt::Ref<Item> first = item(1);
  rt::Ref<Item> second = item(2);
  // Nothing is sent for the received item, yet its watcher must be in place. Without it, a later
  // local change to the item's value would go unreported.
  equip("head", first, false);
  EXPECT_TRUE(outs().empty()) << "a received change is not sent back";
  ASSERT_TRUE(watch->equipment->exists(rt::String("head")));
  EXPECT_EQ(watch->equipment->get(rt::String("head"))->item.get(), first.get());

  equip("head", second, true);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{8}));
  EXPECT_EQ(watch->unsent->length(), 0);
  EXPECT_EQ(log.last<ev::ChangeEquipEvent>()->item.get(), second.get());
  EXPECT_EQ(log.last<ev::ChangeEquipEvent>()->slot.std(), "head");
  log.clear();
  // The flag is set, so the silence shows that the listener on the replaced item is gone. If it
  // were still there, a value of the old item would be sent as that of the head slot.
  revalue(first, 5, true);
  EXPECT_TRUE(log.sent.empty()) << "the item that left the slot is not watched";
  revalue(second, 6, true);
  EXPECT_EQ(log.codes(), (std::vector<int32_t>{10}));

  // Emptying a slot is announced with the same code 8 and a null item, and the slot's entry leaves
  // the map.
  equip("head", nullptr, true);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{8}));
  EXPECT_FALSE(log.last<ev::ChangeEquipEvent>()->item);
  EXPECT_FALSE(watch->equipment->exists(rt::String("head")));

  // A state change of a slot the equipment does not know still goes out (state 0).
  log.clear();
  // The helpers are not used for a state change, so the log and unsent are cleared by hand before
  // the two events.
  watch->unsent->resize(0);
  orvexfl::TouchAdapter::__is_action_key = true;
  hostPlayer->dispatchEvent(
      rt::make<orvexfl::events::ObjectEvent>(Player::CHANGE_EQ_STATE, rt::Dynamic(rt::String("tail"))));
  orvexfl::TouchAdapter::__is_action_key = false;
  // This event names a known slot but is fired with the flag clear. The single code 9 below
  // belongs to the tail slot, so the flag decides what is sent and not whether the slot exists.
  hostPlayer->dispatchEvent(
      rt::make<orvexfl::events::ObjectEvent>(Player::CHANGE_EQ_STATE, rt::Dynamic(rt::String("head"))));
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{9}));
  EXPECT_EQ(watch->unsent->length(), 0);
  EXPECT_EQ(log.last<ev::ChangeEqStateEvent>()->slot.std(), "tail");
  EXPECT_EQ(log.last<ev::ChangeEqStateEvent>()->state, 0);
}

TEST_F(WatchEquipmentTest, StopEndsEveryItemWatcherAndASecondStopIsHarmless) {
  rt::Ref<Item> cap = item(3);
  hostPlayer->equipment->get(rt::String("head"))->set(rt::Dynamic(cap));
  watch = rt::make<WatchEquipment>(hostPlayer, log.send());
  watch->stop();
  watch->stop();
  // The map must be empty after stop, as an entry left in it would mean an item watcher that was
  // not released.
  EXPECT_EQ(watch->equipment->size(), 0);
  revalue(cap, 8, true);
  // The slot is filled after stop and announced as a local change, so any slot listener still
  // attached would send code 8 here.
  equip("body", item(1), true);
  EXPECT_TRUE(outs().empty());
}

}  // namespace
