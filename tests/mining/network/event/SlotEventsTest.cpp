// The slot events of stations: the item a slot holds now, the value and the
// custom name of that item. Their bodies, what leaves them invalid, and what
// they do to the slot of the receiving game's copy of the station, each sent
// through the session's framing and run by the host as it comes from bob's
// game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/item/Item.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/network/event/SlotNameEvent.hpp"
#include "mining/network/event/SlotUpdateEvent.hpp"
#include "mining/network/event/SlotValueEvent.hpp"
#include "mining/network/support/StructureEventFixture.hpp"
#include "mining/structure/Modify.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/SlotList.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::item::Item;
using mining::structure::Slot;
using mining::structure::Structure;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

const char* kBench = "<structure id='bench' type='modify' width='32' height='32'/>";
// Low byte first. It must stay the same number as kIdValue, which the tests hand over separately
// when they deliver an event.
const Bytes kId = {0x2A, 0, 0};  // structure id 42
constexpr int32_t kIdValue = 42;

// Holds the two ends of a message: bench is the sender's station, made under id 42, and copy is
// the receiver's, made without an id here and given one on delivery.
class SlotEventsTest : public nettest::StructureEventFixture {
 protected:
  void SetUp() override {
    StructureEventFixture::SetUp();
    ore = def("<item id='ore' durability='100'/>");
    bench = make(kBench, kIdValue);
    copy = make(kBench);
    ASSERT_TRUE(slotOf(bench, 1));
    ASSERT_TRUE(slotOf(copy, 1));
    // Slots 0 and 1 exist and 2 is the first index past them. The tests of dropped events rely on
    // this.
    ASSERT_FALSE(slotOf(copy, 2)) << "two slots";
  }
  void TearDown() override {
    subs.clear();
    bench = copy = nullptr;
    StructureEventFixture::TearDown();
  }
  static rt::Ref<Slot> slotOf(const rt::Ref<Structure>& s, int32_t i) {
    // The cast gives null for a structure without a slot list and is not checked, so call this
    // only with stations such as bench and copy.
    return dynamic_cast<mining::structure::SlotList*>(s.get())->getSlot(i);
  }
  rt::Ref<Item> ores(int32_t value, const char* name = nullptr) {
    // Without a name the item gets a null string, not an empty one. A null name is written as FF
    // FF.
    return rt::make<Item>(ore, value, name ? rt::String(name) : rt::String());
  }
  // Records the copy's slot 1 announcements and those of the item it holds.
  void hear() {
    heard.clear();
    // Subscriptions from an earlier call are dropped first, or the item of a previous row could
    // still add to the list.
    subs.clear();
    rt::Ref<Slot> slot = slotOf(copy, 1);
    auto note = [this](const char* what) {
      return rt::fn([this, what](rt::Ref<rt::Event>) { heard.push_back(what); });
    };
    subs.emplace_back(slot, rt::Atom(Slot::UPDATED), note("slot"));
    // Only the item held at this moment is listened to, so the slot must be filled before this is
    // called. An item that an event puts in later is heard through the slot alone.
    if (rt::Ref<Item> held = slot->item) {
      subs.emplace_back(held, rt::Atom(Item::UPDATE_VALUE), note("value"));
      // The name is a dispatcher of its own, so a changed name is heard on it and not on the item.
      subs.emplace_back(held->name, rt::Atom("updated"), note("name"));
    }
  }

  rt::Ref<mining::item::ItemInfo> ore;
  rt::Ref<Structure> bench, copy;
  std::vector<rt::Subscription> subs;
  std::vector<std::string> heard;
};

TEST_F(SlotEventsTest, BodiesAreTheStructureIdTheIndexThenTheFieldAndReadBackWhole) {
  rt::Ref<Slot> slot = slotOf(bench, 1);
  // Numbers go low byte first, so the value 0x0102 is sent as 2, 1. A null item or a null name is
  // FF FF. The emptied slot, the value 0xFFFF and the missing name therefore have identical
  // bodies, and only the codes 60, 61 and 62 tell them apart.
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"an emptied slot", rt::make<ev::SlotUpdateEvent>(bench, slot, 1, nullptr), 60, cat({kId, {1, 0xFF, 0xFF}}),
       [] { return rt::make<ev::SlotUpdateEvent>(); }},
      {"a plain item", rt::make<ev::SlotUpdateEvent>(bench, slot, 1, ores(0x0102)), 60,
       cat({kId, {1}, str("ore"), {2, 1, 0xFF, 0xFF}}), [] { return rt::make<ev::SlotUpdateEvent>(); }},
      {"a named item", rt::make<ev::SlotUpdateEvent>(bench, slot, 1, ores(7, "&Rex")), 60,
       cat({kId, {1}, str("ore"), {7, 0}, str("&Rex")}), [] { return rt::make<ev::SlotUpdateEvent>(); }},
      {"a value", rt::make<ev::SlotValueEvent>(bench, slot, 1, 0xFFFF), 61, cat({kId, {1, 0xFF, 0xFF}}),
       [] { return rt::make<ev::SlotValueEvent>(); }},
      {"a name", rt::make<ev::SlotNameEvent>(bench, slot, 1, rt::String("&Lucky")), 62, cat({kId, {1}, str("&Lucky")}),
       [] { return rt::make<ev::SlotNameEvent>(); }},
      {"no name", rt::make<ev::SlotNameEvent>(bench, slot, 1, rt::String()), 62, cat({kId, {1, 0xFF, 0xFF}}),
       [] { return rt::make<ev::SlotNameEvent>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    auto slotBack = rt::as<ev::SlotNetworkEvent>(back);
    // The id in the body leads back to bench itself, since bench is the structure registered under
    // 42, and the index then leads to the same slot object.
    EXPECT_EQ(slotBack->structure, bench);
    EXPECT_EQ(slotBack->slot, slot);
    EXPECT_EQ(slotBack->index, 1);
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->compress());
    EXPECT_FALSE(c.event->blockSendEvents());
    EXPECT_EQ(c.event->getChannel(rt::String("bob"), list), 0);
  }
  EXPECT_EQ(ev::SlotUpdateEvent::CODE, 60);
  EXPECT_EQ(ev::SlotValueEvent::CODE, 61);
  EXPECT_EQ(ev::SlotNameEvent::CODE, 62);

  // Picks the named item by its place in the table, so a row added before it or moved would break
  // the checks that follow.
  auto named = nettest::readBody<ev::SlotUpdateEvent>(cases[2].body, list);
  ASSERT_TRUE(named->item);
  EXPECT_NE(named->item, rt::as<ev::SlotUpdateEvent>(cases[2].event)->item) << "a new item of its own";
  EXPECT_EQ(named->item->info, ore);
  EXPECT_EQ(named->item->value, 7);
  EXPECT_EQ(named->item->getNameStr().std(), "&Rex");

  // A name sent without "&" arrives as the same item record reads from a
  // save: with "&" in front.
  const Bytes record = cat({str("ore"), {7, 0}, str("Rex")});
  // The same record bytes go through the event and through Item::read, and both must put "&" in
  // front of "Rex". If only one did, an item's name would differ between a joined game and a
  // loaded one.
  auto bare = nettest::readBody<ev::SlotUpdateEvent>(cat({kId, {1}, record}), list);
  rt::Ref<Item> saved = Item::read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(record)), 81);
  ASSERT_TRUE(bare->item);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->getNameStr().std(), "&Rex");
  EXPECT_EQ(bare->item->getNameStr(), saved->getNameStr());
  EXPECT_EQ(bare->item->value, saved->value);

  // An index of 256 or more goes out as its low 8 bits.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::SlotValueEvent>(bench, slot, 257, 3), list), cat({kId, {1, 3, 0}}));
}

TEST_F(SlotEventsTest, TheEventsChangeTheCopysSlotAndItsItemAndAnnounceOnlyWhatChanged) {
  rt::Ref<Slot> theirs = slotOf(bench, 1);
  using Make = std::function<rt::Ref<ev::NetworkEvent>()>;
  // The makers return functions, so that each event is built only when its row runs, after the
  // slots are set up. The item itself is made earlier, while the table is built.
  auto update = [this, theirs](rt::Ref<Item> item) -> Make {
    return [this, theirs, item] { return rt::make<ev::SlotUpdateEvent>(bench, theirs, 1, item); };
  };
  auto value = [this, theirs](int32_t v) -> Make {
    return [this, theirs, v] { return rt::make<ev::SlotValueEvent>(bench, theirs, 1, v); };
  };
  auto name = [this, theirs](const char* n) -> Make {
    // A null pointer must become a null string here, because that is what takes a name off.
    const rt::String text = n ? rt::String(n) : rt::String();
    return [this, theirs, text] { return rt::make<ev::SlotNameEvent>(bench, theirs, 1, text); };
  };
  // An update announces "slot" even when the new item has the same value as the old one, since it
  // is another object. A value or a name equal to the present one announces nothing, and neither
  // does emptying an empty slot.
  const struct {
    const char* what;
    rt::Ref<Item> before;  // in the copy's slot 1
    Make event;
    std::vector<std::string> heard;
    std::function<void(const rt::Ref<Item>& held)> check;
  } cases[] = {
      {"an item into an empty slot", nullptr, update(ores(9, "&Rex")), {"slot"},
       [&](const rt::Ref<Item>& held) {
         // Stops before the lines that use the item when there is none. It leaves only this
         // lambda, so the loop goes on with its other checks.
         ASSERT_TRUE(held);
         EXPECT_EQ(held->info, ore);
         EXPECT_EQ(held->value, 9);
         EXPECT_EQ(held->getNameStr().std(), "&Rex");
       }},
      {"another item into a filled slot", ores(3), update(ores(3)), {"slot"},
       [](const rt::Ref<Item>& held) {
         ASSERT_TRUE(held);
         EXPECT_EQ(held->value, 3);
       }},
      {"emptied", ores(3), update(nullptr), {"slot"},
       [](const rt::Ref<Item>& held) { EXPECT_FALSE(held); }},
      {"emptied when empty", nullptr, update(nullptr), {},
       [](const rt::Ref<Item>& held) { EXPECT_FALSE(held); }},
      {"a new value", ores(3), value(40), {"value"},
       [](const rt::Ref<Item>& held) { EXPECT_EQ(held->value, 40); }},
      {"the value it has", ores(40), value(40), {},
       [](const rt::Ref<Item>& held) { EXPECT_EQ(held->value, 40); }},
      {"a value for an empty slot", nullptr, value(40), {},
       [](const rt::Ref<Item>& held) { EXPECT_FALSE(held); }},
      {"a name", ores(3), name("&Rex"), {"name"},
       [](const rt::Ref<Item>& held) { EXPECT_EQ(held->getNameStr().std(), "&Rex"); }},
      {"the name taken off", ores(3, "&Rex"), name(nullptr), {"name"},
       [](const rt::Ref<Item>& held) { EXPECT_TRUE(held->getNameStr().isNull()); }},
      {"no name on an item without one", ores(3), name(nullptr), {},
       [](const rt::Ref<Item>& held) { EXPECT_TRUE(held->getNameStr().isNull()); }},
      {"the name it has", ores(3, "&Rex"), name("&Rex"), {},
       [](const rt::Ref<Item>& held) { EXPECT_EQ(held->getNameStr().std(), "&Rex"); }},
      {"a name for an empty slot", nullptr, name("&Rex"), {},
       [](const rt::Ref<Item>& held) { EXPECT_FALSE(held); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces whatever the previous row left, and a null item empties the slot.
    slotOf(copy, 1)->putItem(c.before);
    slotOf(copy, 0)->putItem(ores(1));
    rt::Ref<Item> other = slotOf(copy, 0)->item;
    // Comes after both putItem calls: the item to listen to must be in place, and filling the slot
    // must not be heard as part of the event.
    hear();
    // Delivery succeeds even in the rows where nothing changes. A value for an empty slot is still
    // a valid event that runs and finds nothing to do.
    ASSERT_TRUE(deliver(c.event(), copy, kIdValue));
    EXPECT_EQ(heard, c.heard);
    c.check(slotOf(copy, 1)->item);
    // Compares the object and not just its value, so replacing the item in slot 0 by an equal one
    // would fail too.
    EXPECT_EQ(slotOf(copy, 0)->item, other) << "the other slot is left alone";
    EXPECT_EQ(other->value, 1);
  }
}

TEST_F(SlotEventsTest, AnItemThisGameLacksIsReportedAndLeavesTheSlotEmpty) {
  slotOf(copy, 1)->putItem(ores(5));
  hear();
  const Bytes body = cat({kId, {1}, str("gem"), {4, 0}, str("&Rex")});
  // The event is still valid without its item, so it runs and acts like an emptied slot: the ore
  // worth 5 goes, and nothing takes its place.
  ASSERT_TRUE(deliverBody(60, body, copy, kIdValue));
  EXPECT_TRUE(logged("No Item found: gem"));
  EXPECT_FALSE(messageError()) << "the record is read to its end";
  EXPECT_FALSE(slotOf(copy, 1)->item);
  EXPECT_EQ(heard, std::vector<std::string>{"slot"});
}

// The slot can't be found in any of these rows, so the event is dropped before it runs. Its bytes
// are still read to the end, which is why no message error may appear.
TEST_F(SlotEventsTest, AnIndexNoSlotHasAStructureWithoutSlotsOrAMissingOneDropTheEvent) {
  auto post = make("<structure id='post' width='16' height='16'/>");
  slotOf(copy, 1)->putItem(ores(5));
  // Index 255 also shows that the byte is read as unsigned, and 2 is the first index past slots 0
  // and 1. In the last two rows the receiver has no slot list or no structure at all.
  const struct {
    const char* what;
    int32_t code;
    Bytes body;
    rt::Ref<Structure> receiver;
  } cases[] = {
      {"index 255 of two slots", 61, cat({kId, {255, 9, 0}}), copy},
      {"index 2 of two slots", 62, cat({kId, {2}, str("&Rex")}), copy},
      {"a structure without slots", 60, cat({kId, {0, 0xFF, 0xFF}}), post},
      {"no structure", 60, cat({kId, {1}, str("ore"), {4, 0, 0xFF, 0xFF}}), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model_test::traces().clear();
    EXPECT_FALSE(deliverBody(c.code, c.body, c.receiver, kIdValue));
    EXPECT_FALSE(messageError());
    ASSERT_TRUE(slotOf(copy, 1)->item);
    // The bodies carry the values 9 and 4 and the name "&Rex", so an event wrongly applied to this
    // unnamed ore worth 5 would show.
    EXPECT_EQ(slotOf(copy, 1)->item->value, 5);
    EXPECT_TRUE(slotOf(copy, 1)->item->getNameStr().isNull());
  }
}

}  // namespace
