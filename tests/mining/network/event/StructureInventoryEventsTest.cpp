// The structure inventory events: the count of one kind a structure holds
// now, a rename of one of its items, and a market's whole new stock. Their
// bodies, what leaves them invalid, and what they do to the receiving game's
// copy of the structure, each sent through the session's framing and run by
// the host as it comes from bob's game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/network/WatchStructure.hpp"
#include "mining/network/event/Restock.hpp"
#include "mining/network/event/SItemEvent.hpp"
#include "mining/network/event/SItemRename.hpp"
#include "mining/network/support/ItemTables.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/support/StructureEventFixture.hpp"
#include "mining/structure/Market.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Subscription.hpp"

namespace {

namespace ev = mining::network::event;
using mining::item::Inventory;
using mining::structure::Market;
using mining::structure::Structure;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

// The includeInventory attribute is what sets this definition apart from kPost: a chest gets an
// inventory, and kPost stands in below for a structure that has none to change.
const char* kChest = "<structure id='chest' width='16' height='16' includeInventory='true'/>";
const char* kShop = "<structure id='shop' type='market' width='48' height='48'/>";
const char* kPost = "<structure id='post' width='16' height='16'/>";
// The id travels as three bytes, lowest first: 0x07 + 0x01 * 256 + 0x00 * 65536 = 263 = 0x107. It
// has to change together with kIdValue, because hand-written bodies use these bytes while deliver
// and deliverBody are told the number.
const Bytes kId = {0x07, 0x01, 0x00};  // structure id 0x107
constexpr int32_t kIdValue = 0x107;

// Two structures of the same definition play the two sides. Events are made about chest, which
// carries the id, and run against copy, which is made without one and handed to deliver together
// with kIdValue. Checks on copy therefore show what the replay did and not what the test did to
// chest.
class StructureInventoryEventsTest : public nettest::StructureEventFixture {
 protected:
  void SetUp() override {
    StructureEventFixture::SetUp();
    ore = def("<item id='ore'/>");
    bar = def("<item id='bar'/>");
    chest = make(kChest, kIdValue);
    copy = make(kChest);
    // Counts ITEM_ADDED from the copy's inventory. The callback captures the fixture, so the
    // subscription must not outlive it.
    added = rt::Subscription(copy->inventory, rt::Atom(Inventory::ITEM_ADDED),
                             rt::fn([this](rt::Ref<rt::Event>) { ++announced; }));
  }
  // The subscription goes first, while the inventory it listens to still exists; then both
  // structures are released, before the base fixture takes down what they were built on.
  void TearDown() override {
    added.clear();
    chest = copy = nullptr;
    StructureEventFixture::TearDown();
  }
  // Counts items that match kind, value and name together. A null name asks for the unnamed ones
  // and leaves the named out: with two "&Lode" ore of value 5 held, asking for value 5 without a
  // name gives 0.
  static int32_t held(const rt::Ref<Structure>& s, const rt::Ref<mining::item::ItemInfo>& kind, int32_t value,
                      const char* name = nullptr) {
    return nettest::heldOf(s->inventory, kind, value, name);
  }

  rt::Ref<mining::item::ItemInfo> ore, bar;
  rt::Ref<Structure> chest, copy;
  rt::Subscription added;
  // Tests set this back to 0 after laying out the stock and before delivering, so that the number
  // belongs to the replay alone.
  int32_t announced = 0;
};

TEST_F(StructureInventoryEventsTest, BodiesAreTheStructureIdThenTheFieldsAndReadBackWhole) {
  // The shop gets an id of its own, 0x108, so that chest and shop can both be resolved in the same
  // loop. That is why the restock body starts with 08 01 00 and not with kId.
  auto shop = make<Market>(kShop, 0x108);
  // Cleared first so that the expected body depends on nothing but the three ore added next.
  shop->inventory->clear();
  shop->inventory->addItems(ore, 3);
  // Two different bytes show the order on the wire: 0x1234 must come out as 34 12.
  shop->restock_ct = 0x1234;
  // In a count event the count comes before the value: 0x0203 is written as 03 02 and value 5 as
  // 05 00. A null name is FF FF. A count of 70000 does not fit and is written as FD FF, 65533,
  // whereas a value may use the full 0xFFFF, as the named row shows.
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"a plain count", rt::make<ev::SItemEvent>(chest, ore, 0x0203, 5, rt::String()), 43,
       cat({kId, str("ore"), {0x03, 0x02, 5, 0, 0xFF, 0xFF}}), [] { return rt::make<ev::SItemEvent>(); }},
      {"a named count", rt::make<ev::SItemEvent>(chest, ore, 0, 0xFFFF, rt::String("&Lode")), 43,
       cat({kId, str("ore"), {0, 0, 0xFF, 0xFF}, str("&Lode")}), [] { return rt::make<ev::SItemEvent>(); }},
      {"a count over the cap", rt::make<ev::SItemEvent>(chest, ore, 70000, 0, rt::String()), 43,
       cat({kId, str("ore"), {0xFD, 0xFF, 0, 0, 0xFF, 0xFF}}), [] { return rt::make<ev::SItemEvent>(); }},
      {"a rename", rt::make<ev::SItemRename>(chest, ore, 9, rt::String(), rt::String("&Lode")), 44,
       cat({kId, str("ore"), {9, 0, 0xFF, 0xFF}, str("&Lode")}), [] { return rt::make<ev::SItemRename>(); }},
      {"a name taken off", rt::make<ev::SItemRename>(chest, ore, 0, rt::String("&Lode"), rt::String()), 44,
       cat({kId, str("ore"), {0, 0}, str("&Lode"), {0xFF, 0xFF}}), [] { return rt::make<ev::SItemRename>(); }},
      {"a restock", rt::make<ev::Restock>(shop), 56,
       cat({{0x08, 0x01, 0}, {0x34, 0x12}, str("ore"), {0xFF, 0xFF, 3, 0}, {0xFF, 0xFF}}),
       [] { return rt::make<ev::Restock>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    // Compares references, not contents: sender and reader share one set of structure ids here, so
    // reading the header must find the very object the event was made about.
    EXPECT_EQ(rt::as<ev::StructureNetworkEvent>(back)->structure,
              rt::as<ev::StructureNetworkEvent>(c.event)->structure);
    EXPECT_TRUE(c.event->sendTo(rt::String("cid")));
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_EQ(c.event->getChannel(rt::String("bob"), list), 0);
    EXPECT_EQ(c.event->compress(), c.code == 56) << "only the stock travels deflated";
    // Codes 43 and 56 block and 44 does not. The replay test further down shows the effect of this
    // flag with a live watcher.
    EXPECT_EQ(c.event->blockSendEvents(), c.code != 44) << "the count and the stock replace contents";
  }
  // The constants are held against plain numbers, so that renumbering an event in its class alone
  // cannot go unnoticed.
  EXPECT_EQ(ev::SItemEvent::CODE, 43);
  EXPECT_EQ(ev::SItemRename::CODE, 44);
  EXPECT_EQ(ev::Restock::CODE, 56);

  // These reads pick rows by position: 1 is the named count, 4 the name taken off, 5 the restock.
  // A row inserted above them shifts the indexes.
  auto count = nettest::readBody<ev::SItemEvent>(cases[1].body, list);
  EXPECT_EQ(count->item, ore);
  EXPECT_EQ(count->value, 0xFFFF);
  EXPECT_EQ(count->name.std(), "&Lode");
  auto rename = nettest::readBody<ev::SItemRename>(cases[4].body, list);
  EXPECT_EQ(rename->from.std(), "&Lode");
  // The FF FF must come back as a null name and not as an empty one.
  EXPECT_TRUE(rename->to.isNull());
  auto stock = nettest::readBody<ev::Restock>(cases[5].body, list);
  EXPECT_EQ(stock->restock_ct, 0x1234);
  EXPECT_EQ(stock->inv->getItemCount(ore), 3);
}

TEST_F(StructureInventoryEventsTest, TheStockIsACopyAndACountdownOutsideItsFieldIsSentAsTheNearestWithAWarning) {
  auto shop = make<Market>(kShop, kIdValue);
  shop->inventory->clear();
  shop->inventory->addItems(ore, 2);
  // 70000 does not fit 16 bits; plain truncation would send 70000 - 65536 = 4464. The countdown is
  // held at 65535 instead, a different limit from the 65533 that an item count gets.
  shop->restock_ct = 70000;
  auto e = rt::make<ev::Restock>(shop);
  shop->inventory->addItems(bar, 4);
  EXPECT_EQ(e->inv->getItemCount(bar), 0) << "the stock as it was when the event was made";
  EXPECT_EQ(e->inv->getItemCount(ore), 2);
  Bytes body = nettest::bodyOf(e, list);
  // Bytes 0 to 2 are the id and bytes 3 and 4 the countdown, so the size has to be known before
  // they are looked at.
  ASSERT_GE(body.size(), 5u);
  EXPECT_EQ(body[3], 0xFF);
  EXPECT_EQ(body[4], 0xFF) << "65535, not an overflow that loses the stock";
  EXPECT_TRUE(logged("restock_ct 70000 is outside 0..65535, sent as 65535"));
  // The same event is written a second time. Its field is read when the body is written, so the
  // new value counts, and a negative one goes out as the lower end, 0.
  e->restock_ct = -5;
  body = nettest::bodyOf(e, list);
  EXPECT_EQ(body[3], 0);
  EXPECT_EQ(body[4], 0);
}

TEST_F(StructureInventoryEventsTest, ACountMakesTheCopyHoldExactlyThatManyOfTheKindValueAndName) {
  // The event carries a total and not a difference, which is why the same event can be delivered
  // twice below with the same result. One announcement is expected when the row changes the
  // contents and none when the count was already right.
  for (const nettest::ItemCountCase& c : nettest::kItemCountCases) {
    SCOPED_TRACE(c.what);
    nettest::fillForCount(copy->inventory, ore, bar, c.before);
    announced = 0;
    auto e = rt::make<ev::SItemEvent>(chest, ore, c.count, 5, rt::String());
    ASSERT_TRUE(deliver(e, copy, kIdValue));
    EXPECT_EQ(held(copy, ore, 5), c.after);
    EXPECT_EQ(announced, c.changes ? 1 : 0);
    nettest::expectOthersKept(copy->inventory, ore, bar);
    ASSERT_TRUE(deliver(e, copy, kIdValue)) << "again";
    EXPECT_EQ(held(copy, ore, 5), c.after) << "a count replayed twice leaves what it left once";
  }
  // Named and unnamed items of one value are counted apart: the two "&Lode" ore must not show up
  // as plain ore of value 5.
  copy->inventory->clear();
  ASSERT_TRUE(deliver(rt::make<ev::SItemEvent>(chest, ore, 2, 5, rt::String("&Lode")), copy, kIdValue));
  EXPECT_EQ(held(copy, ore, 5, "&Lode"), 2);
  EXPECT_EQ(held(copy, ore, 5), 0);
}

TEST_F(StructureInventoryEventsTest, TheReplaysThatReplaceContentsSendNothingTheRenameIsNotBlocked) {
  // The copy's own watcher, with this game acting: only the block keeps the
  // inventory's announcements of a replay from going back out.
  nettest::RecordingSend session;
  auto watcher = rt::make<mining::network::WatchStructure>(copy, session.fn);
  // Laid in before the acting scope opens, because the recorded session must still be empty after
  // the first replay. Going from 1 ore to 4 makes that replay a real change; with nothing to
  // announce, the empty list would prove nothing.
  copy->inventory->addItems(ore, 1);
  orvexfl::transition::ActionKeyScope acting(true);
  ASSERT_TRUE(deliver(rt::make<ev::SItemEvent>(chest, ore, 4, 0, rt::String()), copy, kIdValue));
  EXPECT_EQ(held(copy, ore, 0), 4);
  EXPECT_TRUE(session.events.empty());
  ASSERT_TRUE(deliver(rt::make<ev::SItemRename>(chest, ore, 0, rt::String(), rt::String("&Lode")), copy, kIdValue));
  // The contrast to the count: with blockSendEvents false, the watcher sees the replayed rename as
  // this game's own action and sends exactly one rename of its own.
  EXPECT_EQ(session.of<ev::SItemRename>().size(), 1u);
  watcher->stop();
}

TEST_F(StructureInventoryEventsTest, ARenameMovesOneItemOfTheValueAndAnnouncesItWheneverTheKindIsHeld) {
  for (const nettest::ItemRenameCase& c : nettest::kItemRenameCases) {
    SCOPED_TRACE(c.what);
    // The stock is laid out anew for each row, so no row sees the result of the one before it, and
    // the counter is reset after that.
    nettest::fillForRename(copy->inventory, ore);
    announced = 0;
    auto e = rt::make<ev::SItemRename>(chest, ore, c.value, nettest::nameOf(c.from), nettest::nameOf(c.to));
    ASSERT_TRUE(deliver(e, copy, kIdValue));
    nettest::expectRenamed(copy->inventory, ore, c);
    EXPECT_EQ(announced, 1) << "announced whenever the kind is held, also when nothing moves";
  }
  // With the inventory emptied, no bar is held. This is the one case here where a valid rename
  // stays silent, and it must not create an item either.
  copy->inventory->clear();
  announced = 0;
  ASSERT_TRUE(deliver(rt::make<ev::SItemRename>(chest, bar, 0, rt::String(), rt::String("&Lode")), copy, kIdValue));
  EXPECT_EQ(copy->inventory->getItemCount(bar), 0) << "a kind the copy does not hold changes nothing";
  EXPECT_EQ(announced, 0);
}

TEST_F(StructureInventoryEventsTest, ARestockReplacesTheMarketsStockAndCountdownAndClearsItsNotice) {
  // A market restocks on the host alone; a joined game takes the host's.
  fromHost = true;
  auto shop = make<Market>(kShop, kIdValue);
  shop->inventory->clear();
  shop->inventory->addItems(ore, 3);
  shop->inventory->addItems(bar, 2, 7, rt::String("&Shiny"));
  shop->restock_ct = 4000;
  // The market starts with other contents in all respects that are checked: 50 ore would give 53
  // if the stock were added and not replaced, and the 9 plain bars have to vanish. The countdown
  // and the notice flag are set so that leaving them alone would fail too.
  auto theirs = make<Market>(kShop);
  theirs->inventory->clear();
  theirs->inventory->addItems(bar, 9);
  theirs->inventory->addItems(ore, 50);
  theirs->restock_ct = mining::structure::Market::CLIENT_RESTOCK;
  theirs->restock_message = true;
  ASSERT_TRUE(deliver(rt::make<ev::Restock>(shop), theirs, kIdValue));
  EXPECT_EQ(held(theirs, ore, 0), 3);
  EXPECT_EQ(held(theirs, bar, 7, "&Shiny"), 2);
  EXPECT_EQ(held(theirs, bar, 0), 0) << "nothing of what it held before";
  // The total over the kind equals the 2 named bars, so no bar of another value or name is left.
  EXPECT_EQ(theirs->inventory->getItemCount(bar), 2);
  EXPECT_EQ(theirs->restock_ct, 4000);
  EXPECT_FALSE(theirs->restock_message);

  // A stack whose definition this game lacks is skipped; the rest arrives.
  const Bytes body =
      cat({kId, {0x10, 0}, str("gem"), {0xFF, 0xFF, 4, 0}, str("ore"), {0xFF, 0xFF, 6, 0}, {0xFF, 0xFF}});
  // Sent as raw bytes because no event can be made about "gem", which has no definition here. The
  // reader has to step over that whole stack to find the 6 ore behind it. The countdown 10 00
  // reads as 16.
  ASSERT_TRUE(deliverBody(56, body, theirs, kIdValue, true));
  EXPECT_EQ(held(theirs, ore, 0), 6);
  EXPECT_EQ(theirs->inventory->getItemCount(bar), 0);
  EXPECT_EQ(theirs->restock_ct, 0x10);
  EXPECT_FALSE(messageError());
}

TEST_F(StructureInventoryEventsTest, UnresolvedStructuresKindsAndInventoriesLeaveTheEventsInvalidAndChangeNothing) {
  auto post = make(kPost);
  // These 2 ore are the witness: the bodies below would make them 9 or 6 or rename one of them, so
  // a replay that slipped through would show.
  copy->inventory->addItems(ore, 2);
  const Bytes countOf = cat({kId, str("ore"), {9, 0, 0, 0, 0xFF, 0xFF}});
  const Bytes unknownKind = cat({kId, str("gem"), {9, 0, 0, 0, 0xFF, 0xFF}});
  const Bytes renameOf = cat({kId, str("ore"), {0, 0, 0xFF, 0xFF}, str("&Lode")});
  const Bytes stock = cat({kId, {0x10, 0}, str("ore"), {0xFF, 0xFF, 6, 0}, {0xFF, 0xFF}});
  const struct {
    const char* what;
    int32_t code;
    // A reference, so most rows share the bodies above. One row binds a temporary, which lives as
    // long as the array only because the array is initialised directly with braces; copying such a
    // row elsewhere would leave the reference dangling.
    const Bytes& body;
    rt::Ref<Structure> receiver;  // holds the id; null: nothing does
  } cases[] = {
      {"a count for no structure", 43, countOf, nullptr},
      {"a count of a kind this game lacks", 43, unknownKind, copy},
      {"a count for a structure without inventory", 43, countOf, post},
      {"a rename for no structure", 44, renameOf, nullptr},
      {"a rename of a kind this game lacks", 44, cat({kId, str("gem"), {0, 0, 0xFF, 0xFF}, str("&Lode")}), copy},
      {"a rename for a structure without inventory", 44, renameOf, post},
      {"a stock for no structure", 56, stock, nullptr},
      {"a stock for a chest", 56, stock, copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    announced = 0;
    // Cleared for each row so that a report from an earlier row cannot be taken for this one's.
    model_test::traces().clear();
    fromHost = c.code == 56;  // a restock comes from the host
    EXPECT_FALSE(deliverBody(c.code, c.body, c.receiver, kIdValue, c.code == 56));
    EXPECT_FALSE(messageError()) << "read to its end: dropped, not an error";
    EXPECT_FALSE(logged("No Item found")) << "no report for an unknown kind";
    // Checked on copy in all rows, also where the event was aimed at post or at nothing.
    EXPECT_EQ(held(copy, ore, 0), 2);
    EXPECT_EQ(announced, 0);
  }
}

}  // namespace
