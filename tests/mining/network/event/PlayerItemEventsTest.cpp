// The item events of players and equipment: their bodies against the
// session's user list, what leaves them invalid, what they do to the copy
// of a player (or a vehicle) on the game that receives them, how the host
// passes them on, their channels, and fields wider than the body carries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ChangeEqValueEvent.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/PItemRename.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Item;
using mining::network::Server;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// Sets up bob's copy with known item definitions and a fixed object id, so the tests can compare
// item and equipment events byte by byte and then replay them on that copy. A test reads a body
// against `list` (host 0, bob 1, cid 2) or builds the event directly, runs it with bob's line as
// the sender, and checks inventory, equipment, channel or forwarding. The player item events name
// a user and an item definition, while the equipment event names an object by id, which is why bob
// needs one here.
class PlayerItemEventsTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    gem = def("<item id='gem'/>");
    helmet = def("<item id='helmet' slot='head' durability='100'/>");
    // Three different bytes make the order visible in a body: 0x030201 is written low byte first,
    // as 01 02 03.
    bob->__loadId(0x030201);
  }
  // What bob's copy holds of the gem with this value and custom name.
  int32_t held(int32_t value, const char* name = nullptr) {
    // A null name is not a wildcard: it counts just the items that have no custom name, so "Shiny"
    // gems of the same value are left out.
    return bob->inventory->getItemValueCount(gem, value, name ? rt::String(name) : rt::String());
  }
  // Counts the "update_value" announcements of an item.
  static std::shared_ptr<int> countUpdates(const rt::Ref<Item>& item) {
    // The counter is shared because the listener stays on the item after this function returns;
    // the lambda holds its own reference to it.
    auto n = std::make_shared<int>(0);
    item->addEventListener(rt::Atom(Item::UPDATE_VALUE), rt::fn([n](rt::Ref<rt::Event>) { ++*n; }));
    return n;
  }
  // An object with equipment that is no player: its single slot is `drill`, and no user in the
  // list stands for it. The caller loads an id when a body has to refer to it.
  static rt::Ref<mining::world::vehicle::Vehicle> rover() {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='rover' health='9' fuel='100'><slot id='drill'/></vehicle>")),
        rt::String("")));
    return rt::make<mining::world::vehicle::Vehicle>(info);
  }

  rt::Ref<mining::item::ItemInfo> gem, helmet;
};

TEST_F(PlayerItemEventsTest, BodiesAreTheHeaderThenTheFieldsAndReadBackAgainstTheReceiversList) {
  // Strings carry a 16-bit length, low byte first, before their characters. A null string is the
  // length 0xFFFF alone and an empty one the length 0, so the two stay distinct. Counts and values
  // use the same byte order: 258 becomes 2, 1 and 513 becomes 1, 2.
  const Bytes gemId = str("gem"), bobIndex = {1}, objectId = {0x01, 0x02, 0x03};
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
  } cases[] = {
      {"named items", rt::make<ev::PItemEvent>(rt::String("bob"), gem, 3, 7, rt::String("Shiny")), 6,
       cat({bobIndex, gemId, {3, 0, 7, 0}, str("Shiny")})},
      {"no custom name", rt::make<ev::PItemEvent>(rt::String("bob"), gem, 258, 0, rt::String()), 6,
       cat({bobIndex, gemId, {2, 1, 0, 0, 0xFF, 0xFF}})},
      {"an empty custom name", rt::make<ev::PItemEvent>(rt::String("bob"), gem, 1, 0, rt::String("")), 6,
       cat({bobIndex, gemId, {1, 0, 0, 0, 0, 0}})},
      {"a rename", rt::make<ev::PItemRename>(rt::String("bob"), gem, 2, rt::String(), rt::String("Rex")), 7,
       cat({bobIndex, gemId, {2, 0, 0xFF, 0xFF}, str("Rex")})},
      {"an equipment value", rt::make<ev::ChangeEqValueEvent>(bob, rt::String("head"), 513), 10,
       cat({objectId, str("head"), {1, 2}})},
      {"no slot", rt::make<ev::ChangeEqValueEvent>(bob, rt::String(), 0), 10, cat({objectId, {0xFF, 0xFF, 0, 0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    const Bytes body = nettest::bodyOf(c.event, list);
    EXPECT_EQ(body, c.body);
    // Every shorter body throws while reading, as the session's message
    // errors need.
    const std::string name = c.event->__class()->name().std();
    // The reader is created from the class name through reflection, so one loop covers all three
    // event classes; each cut body needs a fresh empty event to read into.
    nettest::expectEveryCutThrows(body, [&] { return rt::as<ev::NetworkEvent>(rt::ClassInfo::byName(rt::String(name))->createEmpty()); }, list);
  }
  EXPECT_EQ(ev::PItemEvent::CODE, 6);
  EXPECT_EQ(ev::PItemRename::CODE, 7);
  EXPECT_EQ(ev::ChangeEqValueEvent::CODE, 10);

  // The list here has the same order but other spellings. Index 1 comes back as "BOB", which shows
  // that the body carries just the index and the receiver's own list supplies the name.
  auto items = nettest::readBody<ev::PItemEvent>(cases[0].body, nettest::users({"HOST", "BOB"}));
  EXPECT_EQ(items->user.std(), "BOB");
  EXPECT_EQ(items->item, gem);
  EXPECT_EQ(items->count, 3);
  EXPECT_EQ(items->value, 7);
  EXPECT_EQ(items->name.std(), "Shiny");
  EXPECT_TRUE(items->isValid());
  // Null and empty names must survive the trip as different values, since the inventory keeps
  // unnamed items apart from those with a custom name.
  EXPECT_TRUE(nettest::readBody<ev::PItemEvent>(cases[1].body, list)->name.isNull());
  auto empty = nettest::readBody<ev::PItemEvent>(cases[2].body, list)->name;
  EXPECT_FALSE(empty.isNull());
  EXPECT_EQ(empty.std(), "");
  auto rename = nettest::readBody<ev::PItemRename>(cases[3].body, list);
  EXPECT_EQ(rename->user.std(), "bob");
  EXPECT_EQ(rename->item, gem);
  EXPECT_EQ(rename->value, 2);
  EXPECT_TRUE(rename->from.isNull());
  EXPECT_EQ(rename->to.std(), "Rex");
  EXPECT_TRUE(rename->isValid());
  auto value = nettest::readBody<ev::ChangeEqValueEvent>(cases[4].body, list);
  EXPECT_EQ(value->object, bob);
  EXPECT_EQ(value->slot.std(), "head");
  EXPECT_EQ(value->value, 513);
  EXPECT_TRUE(value->isValid());
}

// A reference that can't be resolved does not make reading throw, unlike a truncated body. The
// event is read to its end and reports the gap through isValid(), so the fields after the bad
// reference still have to be well formed.
TEST_F(PlayerItemEventsTest, UnresolvedUsersDefinitionsAndObjectsLeaveTheEventsInvalid) {
  const struct {
    const char* what;
    Bytes body;
  } items[] = {
      {"an unregistered definition", cat({{1}, str("ghost"), {1, 0, 0, 0, 0xFF, 0xFF}})},
      {"no definition id", {1, 0xFF, 0xFF, 1, 0, 0, 0, 0xFF, 0xFF}},
      {"a user index past the list", cat({{3}, str("gem"), {1, 0, 0, 0, 0xFF, 0xFF}})},
  };
  for (const auto& c : items) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(nettest::readBody<ev::PItemEvent>(c.body, list)->isValid());
    // The rename shares the header and the definition reference.
    Bytes rename(c.body.begin(), c.body.end() - 4);
    // An item body ends in count, value and a null name, two bytes each. Cutting the last four
    // leaves the count, which the rename reads as its value (1), and the four 0xFF bytes then
    // supply a null `from` and a null `to`.
    rename.insert(rename.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_FALSE(nettest::readBody<ev::PItemRename>(rename, list)->isValid());
  }
  EXPECT_FALSE(logged("No Item found")) << "an unknown id is not reported";
  // Takes id 0x40 with a live object that has no equipment, so the two reads below tell an id
  // nobody holds (0x41) from an object of the wrong kind (0x40).
  auto thing = rt::make<objects_test::Thing>();
  thing->__loadId(0x40);
  EXPECT_FALSE(nettest::readBody<ev::ChangeEqValueEvent>({0x41, 0, 0, 0xFF, 0xFF, 1, 0}, list)->isValid()) << "no object";
  EXPECT_FALSE(nettest::readBody<ev::ChangeEqValueEvent>({0x40, 0, 0, 0xFF, 0xFF, 1, 0}, list)->isValid())
      << "an object without equipment";
  auto vehicle = rover();
  vehicle->__loadId(0x42);
  // The slot is null in this body and the event is still valid: validity depends on the object
  // alone, and the slot is looked up when the event runs.
  EXPECT_TRUE(nettest::readBody<ev::ChangeEqValueEvent>({0x42, 0, 0, 0xFF, 0xFF, 1, 0}, list)->isValid());

  // Received by the host, an invalid event changes nothing and goes nowhere.
  receiveFromBob<ev::PItemEvent>(items[0].body);
  EXPECT_FALSE(passedOn);
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
}

// bob's copy is brought to the count each event carries, whatever it held.
TEST_F(PlayerItemEventsTest, TheCopyHoldsTheCountOfEachKindThatTheEventCarries) {
  std::vector<std::string> added;
  // The inventory announces ITEM_ADDED for items taken as well as added. In the steps below, going
  // from 3 to 1 "Shiny" raises the tally from 2 to 3, and only an unchanged count leaves it as it
  // was.
  bob->inventory->addEventListener(rt::Atom(mining::item::Inventory::ITEM_ADDED),
                                   rt::fn([&](rt::Ref<rt::Event>) { added.push_back("item_added"); }));
  // The steps build on one another, so their order matters. The event carries an absolute count,
  // not a change: 3 then 3 leaves 3, and a later 1 removes two. Value and name together select the
  // kind, so the five unnamed gems stay untouched while the "Shiny" ones go from 3 to 1 to 0.
  const struct {
    const char* what;
    int32_t count, value;
    const char* name;
    int32_t named, plain;  // held afterwards: value 7 "Shiny", value 7 unnamed
    size_t announced;
  } steps[] = {
      {"a first count creates the stack", 3, 7, "Shiny", 3, 0, 1},
      {"the same count again adds nothing", 3, 7, "Shiny", 3, 0, 1},
      {"another name is another count", 5, 7, nullptr, 3, 5, 2},
      {"a lower count takes the difference", 1, 7, "Shiny", 1, 5, 3},
      {"count 0 takes every item of the kind", 0, 7, "Shiny", 0, 5, 4},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    auto e = rt::make<ev::PItemEvent>(rt::String("bob"), gem, s.count, s.value, s.name ? rt::String(s.name) : rt::String());
    ASSERT_TRUE(e->run(&bobsLine));
    EXPECT_EQ(held(7, "Shiny"), s.named);
    EXPECT_EQ(held(7), s.plain);
    EXPECT_EQ(added.size(), s.announced);
  }
  // The total over all kinds: no "Shiny" gems are left, and the 5 unnamed ones remain.
  EXPECT_EQ(bob->inventory->getItemCount(gem), 5);
  EXPECT_TRUE(bob->seen_items && bob->seen_items->exists(rt::String("gem")));
  EXPECT_EQ(hostPlayer->inventory->getItemCount(gem), 0) << "only bob's copy changes";

  // Count 0 for a definition never held only marks it seen.
  auto ore = def("<item id='ore'/>");
  ASSERT_TRUE(rt::make<ev::PItemEvent>(rt::String("bob"), ore, 0, 0, rt::String())->run(&bobsLine));
  EXPECT_FALSE(bob->inventory->getItem(ore));
  EXPECT_TRUE(bob->seen_items->exists(rt::String("ore")));
  EXPECT_EQ(added.size(), 4u) << "and announces nothing";
}

// Each rename event moves a single item, not the whole stack. Two unnamed gems of value 4 become
// one "Rex" and one unnamed; the second event turns "Rex" into "Max" and leaves the unnamed one
// alone, so the total stays 2.
TEST_F(PlayerItemEventsTest, ARenameMovesTheItemsOfTheCopyToTheNewName) {
  bob->inventory->addItems(gem, 2, 4, rt::String());
  rt::make<ev::PItemRename>(rt::String("bob"), gem, 4, rt::String(), rt::String("Rex"))->run(&bobsLine);
  EXPECT_EQ(held(4, "Rex"), 1);
  EXPECT_EQ(held(4), 1);
  rt::make<ev::PItemRename>(rt::String("bob"), gem, 4, rt::String("Rex"), rt::String("Max"))->run(&bobsLine);
  EXPECT_EQ(held(4, "Rex"), 0);
  EXPECT_EQ(held(4, "Max"), 1);
  EXPECT_EQ(bob->inventory->getItemCount(gem), 2);
}

TEST_F(PlayerItemEventsTest, TheHostPassesPlayerItemEventsOnToEveryoneButTheirPlayer) {
  // Count 2, value 0 and no name: the event is applied to the host's copy of bob and also passed
  // on. The rename below relies on these two gems being there.
  auto items = receiveFromBob<ev::PItemEvent>(cat({{1}, str("gem"), {2, 0, 0, 0, 0xFF, 0xFF}}));
  EXPECT_TRUE(passedOn);
  EXPECT_EQ(held(0), 2);
  // Bob is kept out twice: the host lists him as excluded when forwarding, and the event's own
  // sendTo() refuses him. His game already made the change, so it must not get it back.
  ASSERT_EQ(Server::instance->excluded->length(), 1);
  EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
  EXPECT_FALSE(items->sendTo(rt::String("bob")));
  EXPECT_TRUE(items->sendTo(rt::String("cid")));
  EXPECT_EQ(items->getChannel(rt::String("bob"), list), 0);

  auto rename = receiveFromBob<ev::PItemRename>(cat({{1}, str("gem"), {0, 0, 0xFF, 0xFF}, str("Rex")}));
  EXPECT_TRUE(passedOn);
  EXPECT_EQ(held(0, "Rex"), 1);
  EXPECT_FALSE(rename->sendTo(rt::String("bob")));
  EXPECT_EQ(rename->getChannel(rt::String("bob"), list), 0);

  // This event names an object rather than a user, so its sendTo() does not refuse bob; leaving
  // him out rests on the host's exclusion of the sender.
  auto value = rt::make<ev::ChangeEqValueEvent>(bob, rt::String("head"), 1);
  EXPECT_TRUE(value->sendTo(rt::String("bob"))) << "the host leaves out only the sender";
  for (const rt::Ref<ev::NetworkEvent>& e : std::vector<rt::Ref<ev::NetworkEvent>>{items, rename, value}) {
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->compress());
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_FALSE(e->blockSendEvents());
  }
}

TEST_F(PlayerItemEventsTest, AnEquipmentValueIsSetOnTheItemInThatSlotOnlyWhenItDiffers) {
  auto worn = rt::make<Item>(helmet, 10, rt::String());
  // The item is put straight into the slot, and the event must change that same object in place,
  // which is why `worn` can be checked afterwards without reading the slot again.
  bob->equipment->get(rt::String("head"))->set(rt::Dynamic(worn));
  std::shared_ptr<int> updates = countUpdates(worn);
  ASSERT_TRUE(rt::make<ev::ChangeEqValueEvent>(bob, rt::String("head"), 25)->run(&bobsLine));
  EXPECT_EQ(worn->value, 25);
  EXPECT_EQ(*updates, 1);
  rt::make<ev::ChangeEqValueEvent>(bob, rt::String("head"), 25)->run(&bobsLine);
  EXPECT_EQ(*updates, 1) << "an equal value announces nothing";
  // A slot that is unknown, empty or not named changes nothing.
  for (const rt::String& slot : {rt::String("feet"), rt::String("body"), rt::String()})
    EXPECT_TRUE(rt::make<ev::ChangeEqValueEvent>(bob, slot, 40)->run(&bobsLine));
  EXPECT_EQ(worn->value, 25);
  EXPECT_EQ(*updates, 1);

  // A vehicle's slot the same way.
  auto vehicle = rover();
  // A helmet definition serves in the drill slot because the event finds the item by the slot's id
  // on the object; the slot named in the item's definition plays no part.
  auto drill = rt::make<Item>(helmet, 0, rt::String());
  vehicle->equipment->get(rt::String("drill"))->set(rt::Dynamic(drill));
  ASSERT_TRUE(rt::make<ev::ChangeEqValueEvent>(vehicle, rt::String("drill"), 60)->run(&bobsLine));
  EXPECT_EQ(drill->value, 60);
}

// A player's channel packs three parts: slot index in bits 12 to 15, user index in bits 8 to 11,
// and the event code 10 in the low byte. Channel 0 is the shared stream.
TEST_F(PlayerItemEventsTest, APlayersValuesTravelOnAChannelPerPlayerAndSlotAVehiclesOnTheStream) {
  // Slot order: head 0, body 1, vanity_head 2; bob is user 1.
  auto hostsHead = rt::make<ev::ChangeEqValueEvent>(hostPlayer, rt::String("head"), 1);
  // Bob's body slot gives 4096 + 256 + 10 = 4362. An index that can't be found is written as 15: a
  // missing user gives 0x1F0A for the body slot, and an unknown slot gives 0xF10A for bob.
  const struct {
    const char* what;
    rt::Ref<ev::ChangeEqValueEvent> event;
    ev::Users users;
    int32_t channel;
  } cases[] = {
      {"bob's body", rt::make<ev::ChangeEqValueEvent>(bob, rt::String("body"), 1), list, (1 << 12) | (1 << 8) | 10},
      {"bob's head", rt::make<ev::ChangeEqValueEvent>(bob, rt::String("head"), 1), list, (1 << 8) | 10},
      {"bob missing from the list", rt::make<ev::ChangeEqValueEvent>(bob, rt::String("body"), 1),
       nettest::users({"host"}), (1 << 12) | 0xF0A},
      {"a slot the player lacks", rt::make<ev::ChangeEqValueEvent>(bob, rt::String("tail"), 1), list,
       (15 << 12) | (1 << 8) | 10},
      {"a vehicle", rt::make<ev::ChangeEqValueEvent>(rover(), rt::String("drill"), 1), list, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.event->getChannel(rt::String("bob"), c.users), c.channel) << c.what;
  // Indexes of 15 and more would share a channel (only the newest message
  // of a channel survives), so they take the stream.
  std::string slots;
  // Priorities fall from 100 to 84, so the slots sort in the order of their numbers and `s14` has
  // index 14, the last one that gets a channel of its own.
  for (int i = 0; i < 17; ++i) slots += "<slot id='s" + std::to_string(i) + "' priority='" + std::to_string(100 - i) + "'/>";
  auto cid = remote(type(slots));
  // The event holds just the player object, so the copy has to be registered under "cid" for its
  // channel to carry user index 2.
  app->remotePlayers->set(rt::String("cid"), rt::Dynamic(cid));
  EXPECT_EQ(rt::make<ev::ChangeEqValueEvent>(cid, rt::String("s14"), 1)->getChannel(rt::String("cid"), list),
            (14 << 12) | (2 << 8) | 10);
  for (const char* slot : {"s15", "s16"})
    EXPECT_EQ(rt::make<ev::ChangeEqValueEvent>(cid, rt::String(slot), 1)->getChannel(rt::String("cid"), list), 0) << slot;
  // Bob stands at index 15 here, which is the mark for a missing user as well. The user index
  // alone is enough to force the stream, even though the head slot has index 0.
  auto crowd = nettest::users({"u0", "u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", "u9", "u10", "u11", "u12", "u13", "u14", "bob"});
  EXPECT_EQ(rt::make<ev::ChangeEqValueEvent>(bob, rt::String("head"), 1)->getChannel(rt::String("bob"), crowd), 0);
  // The host's own player goes under the session's local name.
  Server::instance = nettest::recordingServer();
  Server::localName = rt::String("host");
  // The channel is worked out when asked for, not when the event is built, so the local name set
  // just above counts for an event made earlier. User 0 and slot 0 leave only the code, 10.
  EXPECT_EQ(hostsHead->getChannel(rt::String(), list), 10);
}

TEST_F(PlayerItemEventsTest, CountsAndValuesBeyondSixteenBitsAreSentClampedWithAWarning) {
  // The offsets follow from the bodies: one byte of user index and "gem" in 2 + 3 bytes put the
  // first field at 6 and an item's value at 8. For equipment, three id bytes and "head" in 2 + 4
  // put the value at 9.
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    size_t at;  // where the 16-bit field starts in the body
    Bytes field;
    const char* warning;
  } cases[] = {
      {"a count above", rt::make<ev::PItemEvent>(rt::String("bob"), gem, 70000, 0, rt::String()), 6, {0xFF, 0xFF},
       "PItemEvent: count 70000 is outside 0..65535, sent as 65535"},
      {"a negative value", rt::make<ev::PItemEvent>(rt::String("bob"), gem, 1, -3, rt::String()), 8, {0, 0},
       "PItemEvent: value -3 is outside 0..65535, sent as 0"},
      {"a rename's value", rt::make<ev::PItemRename>(rt::String("bob"), gem, 65536, rt::String(), rt::String()), 6,
       {0xFF, 0xFF}, "PItemRename: value 65536 is outside"},
      {"an equipment value", rt::make<ev::ChangeEqValueEvent>(bob, rt::String("head"), 1 << 20), 9, {0xFF, 0xFF},
       "ChangeEqValueEvent: value 1048576 is outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the warning found below must come from this event and not from an
    // earlier one.
    model_test::traces().clear();
    Bytes body;
    ASSERT_NO_THROW(body = nettest::bodyOf(c.event, list));
    // The field is cut out with iterators next, so both of its bytes must exist; a shorter body
    // has to stop the test here.
    ASSERT_GE(body.size(), c.at + 2);
    EXPECT_EQ(Bytes(body.begin() + c.at, body.begin() + c.at + 2), c.field);
    EXPECT_TRUE(logged(c.warning));
    // The session frames it instead of dropping it.
    EXPECT_TRUE(Server::makeEvent(c.event, list, 0));
  }
  model_test::traces().clear();
  nettest::bodyOf(rt::make<ev::PItemEvent>(rt::String("bob"), gem, 65535, 65535, rt::String()), list);
  EXPECT_TRUE(model_test::traces().empty()) << "the largest values pass without a word";
}

// The host's session takes bob's message by its code: the event is read
// against the session's list and replayed on bob's copy; a truncated body
// is a message error that changes nothing.
TEST_F(PlayerItemEventsTest, TheSessionDecodesTheEventsByCodeAndReportsATruncatedBody) {
  // Fills the table from code to event class; without it the session could not turn the leading 6
  // of the message into a PItemEvent.
  Server::registerAll();
  // Unlike the bare bodies in the other tests, this message starts with the event code, 6,
  // followed by user index 1. The channel argument -1 used below goes with that form.
  Bytes message = cat({{6, 1}, str("gem"), {4, 0, 0, 0, 0xFF, 0xFF}});
  EXPECT_TRUE(Server::handleEvent(message.data(), message.size(), &bobsLine, list, -1));
  EXPECT_EQ(held(0), 4);
  // The cut falls inside the name's length, after user, item, count and value could be read. The
  // failure must still reject the whole event, so handleEvent() returns false instead of letting
  // the error escape.
  message.pop_back();
  EXPECT_FALSE(Server::handleEvent(message.data(), message.size(), &bobsLine, list, -1));
  EXPECT_TRUE(logged("Message Error: "));
  EXPECT_EQ(held(0), 4);
  // A player's equipment value arrives on its sequenced channel: no code byte.
  auto worn = rt::make<Item>(helmet, 0, rt::String());
  bob->equipment->get(rt::String("head"))->set(rt::Dynamic(worn));
  const Bytes body = cat({{0x01, 0x02, 0x03}, str("head"), {9, 0}});
  // Channel 266 is user 1, slot 0 and code 10. The low byte tells the session which class to
  // create, so the body begins directly with the object id.
  EXPECT_TRUE(Server::handleEvent(body.data(), body.size(), &bobsLine, list, (1 << 8) | 10));
  EXPECT_EQ(worn->value, 9);
}

}  // namespace
