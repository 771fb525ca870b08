// The equipment events of players and vehicles (an item put into or taken
// out of a slot, a slot's state, an equipped item's custom name): their
// bodies, what leaves them invalid, and what they do to the holder's copy on
// the game that receives them, each message framed by the session and
// decoded by the host as it comes from bob's game.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchEquipment.hpp"
#include "mining/network/event/ChangeEqNameEvent.hpp"
#include "mining/network/event/ChangeEqStateEvent.hpp"
#include "mining/network/event/ChangeEquipEvent.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Item;
using mining::network::Server;
using mining::world::vehicle::Vehicle;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// Two kinds of holder share these tests: bob, a player with the slots head and body, and a vehicle
// whose one slot is the drill. A test can send through the event's own writer or hand over raw
// bytes, and then compares the holder's copy with what its listeners noted.
class EquipmentEventsTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    helmet = def("<item id='helmet' type='equip' slot='head'/>");
    bob->__loadId(0x030201);
    // The vehicle's slots come from its definition, so the one listed here gives it a slot name
    // that no player in these tests has.
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='rover' health='9' fuel='100'><slot id='drill'/></vehicle>")),
        rt::String("")));
    rover = rt::make<Vehicle>(info);
    rover->__loadId(0x42);
    // Both holders write into one log. A change applied to the wrong holder would therefore add a
    // line that the expected list does not have.
    for (const rt::Ref<mining::world::Object>& holder : {rt::Ref<mining::world::Object>(bob), rt::Ref<mining::world::Object>(rover)})
      for (rt::Atom type : {mining::Player::CHANGE_EQUIP, mining::Player::CHANGE_EQ_STATE})
        holder->addEventListener(type, rt::fn([log = heardLog, type](rt::Ref<rt::Event> e) {
          // An entry is the event type and the slot name joined by a colon, for example
          // change_equip:head.
          log->push_back(type.std() + ":" + rt::as<orvexfl::events::ObjectEvent>(e)->data.toString().std());
        }));
    // The host finds the event class for an incoming code in this table, so it must be filled
    // before a test delivers anything.
    Server::registerAll();
  }
  void TearDown() override {
    rover = nullptr;
    RemoteCopyFixture::TearDown();
  }

  // The event as the session frames it for the stream, decoded and run by the
  // host as a message from bob's game: the event it ran, or null.
  rt::Ref<ev::NetworkEvent> deliver(const rt::Ref<ev::NetworkEvent>& e) {
    std::vector<uint8_t> message;
    EXPECT_TRUE(Server::frame(e, list, e->getChannel(rt::String("bob"), list), message));
    EXPECT_EQ(message.at(0), e->getCode()) << "the reliable stream: the code byte first";
    // The log is emptied just before the message is handled, so what it holds afterwards belongs
    // to this delivery alone.
    heard.clear();
    // The channel -1 marks a message from the stream, whose first byte is the code. The enemy
    // events pass a real channel and no code byte.
    return Server::handleEvent(message.data(), message.size(), &bobsLine, list, -1);
  }
  // The raw body after the code byte, received the same way.
  rt::Ref<ev::NetworkEvent> deliverBody(int32_t code, const Bytes& body) {
    // Building the message by hand lets a test send what the event classes would not write, such
    // as an item id without a definition or a record cut short.
    Bytes message = cat({{static_cast<uint8_t>(code)}, body});
    heard.clear();
    return Server::handleEvent(message.data(), message.size(), &bobsLine, list, -1);
  }
  rt::Ref<Item> worn(const rt::Ref<mining::Player>& p, const char* slot) { return p->equipment->getItem(rt::String(slot)); }
  rt::Ref<Item> drill() { return rover->equipment->getItem(rt::String("drill")); }
  rt::Ref<Item> helmetItem(int32_t value, const char* name = nullptr) {
    // A missing name becomes a null string and not an empty one, because null is what the wire
    // writes as FF FF.
    return rt::make<Item>(helmet, value, name ? rt::String(name) : rt::String());
  }

  rt::Ref<mining::item::ItemInfo> helmet;
  rt::Ref<Vehicle> rover;
  // What the holders announced; shared with their listeners, which may
  // outlive the fixture.
  std::shared_ptr<std::vector<std::string>> heardLog = std::make_shared<std::vector<std::string>>();
  // This reference is initialised from the pointer declared above it. Members are set up in the
  // order of declaration, so the two must not change places.
  std::vector<std::string>& heard = *heardLog;
};

const Bytes bobId = {0x01, 0x02, 0x03};
const Bytes roverId = {0x42, 0, 0};

TEST_F(EquipmentEventsTest, BodiesAreTheObjectIdTheSlotThenTheFieldAndReadBackWhole) {
  // A null string is written as FF FF. An emptied slot has that in place of the item id, with
  // nothing after it. A real item is its id, then the value in two bytes, low byte first (0x0102
  // becomes 02 01), then its name or FF FF. A state is a single byte.
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"an emptied slot", rt::make<ev::ChangeEquipEvent>(bob, rt::String("head"), nullptr), 8,
       cat({bobId, str("head"), {0xFF, 0xFF}}), [] { return rt::make<ev::ChangeEquipEvent>(); }},
      {"a plain item", rt::make<ev::ChangeEquipEvent>(bob, rt::String("head"), helmetItem(0x0102)), 8,
       cat({bobId, str("head"), str("helmet"), {2, 1, 0xFF, 0xFF}}), [] { return rt::make<ev::ChangeEquipEvent>(); }},
      {"a vehicle's named item", rt::make<ev::ChangeEquipEvent>(rover, rt::String("drill"), helmetItem(7, "&Rex")), 8,
       cat({roverId, str("drill"), str("helmet"), {7, 0}, str("&Rex")}), [] { return rt::make<ev::ChangeEquipEvent>(); }},
      {"no slot", rt::make<ev::ChangeEquipEvent>(bob, rt::String(), nullptr), 8, cat({bobId, {0xFF, 0xFF, 0xFF, 0xFF}}),
       [] { return rt::make<ev::ChangeEquipEvent>(); }},
      {"a state", rt::make<ev::ChangeEqStateEvent>(bob, rt::String("body"), 5), 9, cat({bobId, str("body"), {5}}),
       [] { return rt::make<ev::ChangeEqStateEvent>(); }},
      {"a vehicle's top state", rt::make<ev::ChangeEqStateEvent>(rover, rt::String("drill"), 255), 9,
       cat({roverId, str("drill"), {0xFF}}), [] { return rt::make<ev::ChangeEqStateEvent>(); }},
      {"a name", rt::make<ev::ChangeEqNameEvent>(bob, rt::String("head"), rt::String("&Lucky")), 11,
       cat({bobId, str("head"), str("&Lucky")}), [] { return rt::make<ev::ChangeEqNameEvent>(); }},
      {"no name", rt::make<ev::ChangeEqNameEvent>(rover, rt::String("drill"), rt::String()), 11,
       cat({roverId, str("drill"), {0xFF, 0xFF}}), [] { return rt::make<ev::ChangeEqNameEvent>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    // The id has to lead back to the same live object and not to a copy of it.
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object, rt::as<ev::ObjectNetworkEvent>(c.event)->object);
  }
  EXPECT_EQ(ev::ChangeEquipEvent::CODE, 8);
  EXPECT_EQ(ev::ChangeEqStateEvent::CODE, 9);
  EXPECT_EQ(ev::ChangeEqNameEvent::CODE, 11);

  // The fields as read.
  auto item = nettest::readBody<ev::ChangeEquipEvent>(cases[2].body, list);
  EXPECT_EQ(item->slot.std(), "drill");
  ASSERT_TRUE(item->item);
  // The item id was resolved to the very definition registered in SetUp, so the pointers can be
  // compared.
  EXPECT_EQ(item->item->info, helmet);
  EXPECT_EQ(item->item->value, 7);
  EXPECT_EQ(item->item->getNameStr().std(), "&Rex") << "read as sent, without the saved records' rules";
  EXPECT_TRUE(nettest::readBody<ev::ChangeEquipEvent>(cases[1].body, list)->item->getNameStr().isNull());
  EXPECT_FALSE(nettest::readBody<ev::ChangeEquipEvent>(cases[0].body, list)->item);
  // A null slot stays null when read, distinct from a slot with an empty name.
  EXPECT_TRUE(nettest::readBody<ev::ChangeEquipEvent>(cases[3].body, list)->slot.isNull());
  EXPECT_EQ(nettest::readBody<ev::ChangeEqStateEvent>(cases[5].body, list)->state, 255);
  EXPECT_EQ(nettest::readBody<ev::ChangeEqNameEvent>(cases[6].body, list)->name.std(), "&Lucky");
  EXPECT_TRUE(nettest::readBody<ev::ChangeEqNameEvent>(cases[7].body, list)->name.isNull());
}

TEST_F(EquipmentEventsTest, AStateTravelsAsItsLowByte) {
  // The low byte is what remains of the state: 300 is 0x12C and leaves 0x2C, or 44, and 256 leaves
  // 0. The byte is read back unsigned, so -1 returns as 255.
  for (const auto& [state, byte] : std::vector<std::pair<int32_t, uint8_t>>{{300, 44}, {-1, 255}, {256, 0}, {-256, 0}}) {
    const Bytes body = nettest::bodyOf(rt::make<ev::ChangeEqStateEvent>(bob, rt::String("head"), state), list);
    EXPECT_EQ(body, cat({bobId, str("head"), {byte}})) << state;
    EXPECT_EQ(nettest::readBody<ev::ChangeEqStateEvent>(body, list)->state, byte) << state;
  }
}

TEST_F(EquipmentEventsTest, UnresolvedObjectsHoldersWithoutEquipmentAndUnknownItemsLeaveThemInvalid) {
  // A live object with an id but no equipment: finding the object is not enough for these events,
  // it must also be a holder.
  auto thing = rt::make<objects_test::Thing>();
  thing->__loadId(0x40);
  const Bytes none = {0x41, 0, 0};
  const Bytes thingId = {0x40, 0, 0};
  const struct {
    const char* what;
    Bytes id;
    bool valid;
  } objects[] = {{"no live object", none, false}, {"an object without equipment", thingId, false},
                 {"a player", bobId, true}, {"a vehicle", roverId, true}};
  // The bodies differ in their id alone, so validity is decided by the object. The vehicle has no
  // head slot and its events are valid all the same: the slot is looked at later, when the event
  // runs.
  for (const auto& o : objects) {
    SCOPED_TRACE(o.what);
    EXPECT_EQ(nettest::readBody<ev::ChangeEquipEvent>(cat({o.id, str("head"), {0xFF, 0xFF}}), list)->isValid(), o.valid);
    EXPECT_EQ(nettest::readBody<ev::ChangeEqStateEvent>(cat({o.id, str("head"), {1}}), list)->isValid(), o.valid);
    EXPECT_EQ(nettest::readBody<ev::ChangeEqNameEvent>(cat({o.id, str("head"), str("x")}), list)->isValid(), o.valid);
  }

  // An item this game has no definition for: the record stops after its id
  // (even a message cut there reads) and the event is not valid, so the
  // copy keeps what it wears and the host passes nothing on.
  bob->equipment->forceEquip(rt::String("head"), rt::Dynamic(bob), helmetItem(4));
  for (const Bytes& body : {cat({bobId, str("head"), str("crown"), {7, 0}, str("&Gold")}), cat({bobId, str("head"), str("crown")})}) {
    auto e = nettest::readBody<ev::ChangeEquipEvent>(body, list);
    // An unknown item and an emptied slot both read as having no item. This flag keeps them apart;
    // without it, bob's helmet would be taken off because of an item this game does not know.
    EXPECT_TRUE(e->unknownItem);
    EXPECT_FALSE(e->item);
    EXPECT_FALSE(e->isValid());
    EXPECT_FALSE(deliverBody(8, body));
    // The same body goes through the fixture's second path, which records whether the host would
    // forward the event.
    receiveFromBob<ev::ChangeEquipEvent>(body);
    EXPECT_FALSE(passedOn);
  }
  ASSERT_TRUE(worn(bob, "head"));
  // The helmet put on before the loop, value 4, is still worn after both bodies.
  EXPECT_EQ(worn(bob, "head")->value, 4);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(logged("No Item found")) << "an unknown id is not reported";
  EXPECT_FALSE(logged("Message Error")) << "not an error";
}

TEST_F(EquipmentEventsTest, AnItemSentIntoASlotIsWornByTheCopyAsAFreshItemOrTheSlotIsEmptied) {
  auto sent = helmetItem(9, "&Lucky");
  ASSERT_TRUE(deliver(rt::make<ev::ChangeEquipEvent>(bob, rt::String("head"), sent)));
  rt::Ref<Item> now = worn(bob, "head");
  ASSERT_TRUE(now);
  // The item crossed as bytes, so the copy wears a newly made one. Sharing the sender's object
  // would let later changes leak between the two without any message.
  EXPECT_NE(now.get(), sent.get());
  EXPECT_EQ(now->info, helmet);
  EXPECT_EQ(now->value, 9);
  EXPECT_EQ(now->getNameStr().std(), "&Lucky");
  EXPECT_EQ(heard, (std::vector<std::string>{"change_equip:head"}));
  EXPECT_FALSE(worn(hostPlayer, "head")) << "only bob's copy changes";

  // Another item takes its place; then the slot is emptied.
  ASSERT_TRUE(deliver(rt::make<ev::ChangeEquipEvent>(bob, rt::String("head"), helmetItem(2))));
  ASSERT_TRUE(worn(bob, "head"));
  EXPECT_EQ(worn(bob, "head")->value, 2);
  // FF FF in place of the item id empties the slot, and this is announced in the same way as
  // putting an item in.
  ASSERT_TRUE(deliverBody(8, cat({bobId, str("head"), {0xFF, 0xFF}})));
  EXPECT_FALSE(worn(bob, "head"));
  EXPECT_EQ(heard, (std::vector<std::string>{"change_equip:head"}));

  // A slot the copy lacks, or none, changes nothing.
  for (const Bytes& slot : {str("tail"), Bytes{0xFF, 0xFF}}) {
    // The event is returned as run even though it had no slot to act on. A state event for such a
    // slot is an error instead, as a later test shows.
    EXPECT_TRUE(deliverBody(8, cat({bobId, slot, str("helmet"), {1, 0, 0xFF, 0xFF}})));
    EXPECT_TRUE(heard.empty());
  }
  EXPECT_FALSE(worn(bob, "head"));
  EXPECT_FALSE(worn(bob, "body"));

  // A vehicle's equipment, not its rider's.
  rover->player = bob;
  // Bob is set as the rider at this point, so equipment looked up through the rider would end on
  // him and show in the checks below.
  ASSERT_TRUE(deliver(rt::make<ev::ChangeEquipEvent>(rover, rt::String("drill"), helmetItem(3))));
  ASSERT_TRUE(drill());
  EXPECT_EQ(drill()->value, 3);
  EXPECT_EQ(heard, (std::vector<std::string>{"change_equip:drill"}));
  EXPECT_FALSE(worn(bob, "head"));
  rover->player = nullptr;
}

TEST_F(EquipmentEventsTest, ASlotsStateIsSetAndAnnouncedOnlyWhenItDiffers) {
  // The steps build on one another: the second sends the state the first has set, so nothing is
  // announced. In the third, 300 arrives as 44, which differs from 3 and is announced.
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    int32_t stateAfter;
    std::vector<std::string> heard;
  } steps[] = {
      {"a new state", rt::make<ev::ChangeEqStateEvent>(bob, rt::String("body"), 3), 3, {"change_eq_state:body"}},
      {"the same state", rt::make<ev::ChangeEqStateEvent>(bob, rt::String("body"), 3), 3, {}},
      {"a state past a byte", rt::make<ev::ChangeEqStateEvent>(bob, rt::String("body"), 300), 44, {"change_eq_state:body"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // The event counts as run when the state was already the same; the missing announcement is the
    // sole difference.
    EXPECT_TRUE(deliver(s.event));
    EXPECT_EQ(bob->equipment->getStateI(rt::String("body")), s.stateAfter);
    EXPECT_EQ(heard, s.heard);
  }
  EXPECT_EQ(bob->equipment->getStateI(rt::String("head")), 0);
  EXPECT_EQ(hostPlayer->equipment->getStateI(rt::String("body")), 0);

  ASSERT_TRUE(deliver(rt::make<ev::ChangeEqStateEvent>(rover, rt::String("drill"), 1)));
  EXPECT_EQ(rover->equipment->getStateI(rt::String("drill")), 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"change_eq_state:drill"}));

  // A slot the copy has no state for is a message error: nothing is applied
  // and the host passes nothing on.
  for (const Bytes& slot : {str("tail"), Bytes{0xFF, 0xFF}}) {
    // Each is the first of its kind from bob (later ones would be folded).
    mining::network::PeerErrors::reset();
    model_test::traces().clear();
    EXPECT_FALSE(deliverBody(9, cat({bobId, slot, {7}})));
    EXPECT_TRUE(logged("Message Error: ChangeEqStateEvent: no state for slot"));
    EXPECT_TRUE(heard.empty());
    // This path does not catch the error, so the throw can be seen directly, while the session's
    // own handling above turns it into a log line and a null result.
    EXPECT_THROW(receiveFromBob<ev::ChangeEqStateEvent>(cat({bobId, slot, {7}})), rt::Throw);
  }
  // The slot still has the 44 from the third step, so the refused events did not spill over into
  // another slot.
  EXPECT_EQ(bob->equipment->getStateI(rt::String("body")), 44);
}

TEST_F(EquipmentEventsTest, AnEquippedItemIsRenamedAndAnnouncesOnlyANameThatDiffers) {
  bob->equipment->forceEquip(rt::String("head"), rt::Dynamic(bob), helmetItem(1, "&Old"));
  rover->equipment->forceEquip(rt::String("drill"), rt::Dynamic(rover), helmetItem(1));
  // Shared: an item's name lives on with its definition's text, after the test.
  auto renames = std::make_shared<int>(0);
  // One counter serves both items, so a rename that reached the wrong item would push the total
  // off as well.
  for (const rt::Ref<Item>& it : {worn(bob, "head"), drill()})
    it->name->addEventListener(orvex::common::mutables::Mutable::UPDATED, rt::fn([renames](rt::Ref<rt::Event>) { ++*renames; }));
  // The rename column is a running total: it goes to 1 with the new name, to 2 when the name is
  // removed, stays there through the repeats and the slots without an item, and reaches 3 with the
  // vehicle's item.
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    // The items are fetched while the table is built, before any step runs. The rename must
    // therefore change the item in place; putting a renamed item into the slot would leave this
    // one with its old name.
    rt::Ref<Item> item;
    const char* nameAfter;  // null: none
    int renames;
  } steps[] = {
      {"a new name", rt::make<ev::ChangeEqNameEvent>(bob, rt::String("head"), rt::String("&New")), worn(bob, "head"), "&New", 1},
      {"the same name", rt::make<ev::ChangeEqNameEvent>(bob, rt::String("head"), rt::String("&New")), worn(bob, "head"), "&New", 1},
      {"no name", rt::make<ev::ChangeEqNameEvent>(bob, rt::String("head"), rt::String()), worn(bob, "head"), nullptr, 2},
      {"no name again", rt::make<ev::ChangeEqNameEvent>(bob, rt::String("head"), rt::String()), worn(bob, "head"), nullptr, 2},
      {"an empty slot", rt::make<ev::ChangeEqNameEvent>(bob, rt::String("body"), rt::String("&X")), worn(bob, "head"), nullptr, 2},
      {"an unknown slot", rt::make<ev::ChangeEqNameEvent>(bob, rt::String("tail"), rt::String("&X")), worn(bob, "head"), nullptr, 2},
      {"no slot", rt::make<ev::ChangeEqNameEvent>(bob, rt::String(), rt::String("&X")), worn(bob, "head"), nullptr, 2},
      {"a vehicle's item", rt::make<ev::ChangeEqNameEvent>(rover, rt::String("drill"), rt::String("&Bore")), drill(), "&Bore", 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_TRUE(deliver(s.event));
    EXPECT_EQ(s.item->getNameStr().isNull(), s.nameAfter == nullptr);
    if (s.nameAfter) { EXPECT_EQ(s.item->getNameStr().std(), s.nameAfter); }
    EXPECT_EQ(*renames, s.renames);
  }
  // A name sent for the empty body slot must not create an item there.
  EXPECT_FALSE(worn(bob, "body"));
}

TEST_F(EquipmentEventsTest, TheHostPassesThemOnToEveryOtherGameOnTheStream) {
  const std::vector<std::pair<rt::Ref<ev::NetworkEvent>, Bytes>> received = {
      {rt::make<ev::ChangeEquipEvent>(), cat({bobId, str("head"), {0xFF, 0xFF}})},
      {rt::make<ev::ChangeEqStateEvent>(), cat({bobId, str("head"), {2}})},
      {rt::make<ev::ChangeEqNameEvent>(), cat({bobId, str("head"), {0xFF, 0xFF}})},
  };
  // The blank event in each pair serves to pick the class; the body beside it is what gets
  // received.
  for (const auto& [kind, body] : received) {
    SCOPED_TRACE(kind->__class()->name().std());
    rt::Ref<ev::NetworkEvent> e;
    // The receiving helper takes the event class as a template argument, so the run-time kind has
    // to be turned into a compile-time one by these casts.
    if (rt::as<ev::ChangeEquipEvent>(kind)) e = receiveFromBob<ev::ChangeEquipEvent>(body);
    else if (rt::as<ev::ChangeEqStateEvent>(kind)) e = receiveFromBob<ev::ChangeEqStateEvent>(body);
    else e = receiveFromBob<ev::ChangeEqNameEvent>(body);
    EXPECT_TRUE(passedOn);
    // The sender is kept from getting its own change back through this exclusion list. The event
    // itself would go to anyone, bob included, as the loop below shows.
    ASSERT_EQ(Server::instance->excluded->length(), 1);
    EXPECT_EQ(Server::instance->excluded->get(0).toString().std(), "bob");
    for (const char* user : {"host", "bob", "cid"}) EXPECT_TRUE(e->sendTo(rt::String(user))) << user;
    EXPECT_EQ(e->getChannel(rt::String("bob"), list), 0);
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_FALSE(e->compress());
    EXPECT_FALSE(e->blockSendEvents());
  }
}

// A vehicle's equipment watcher on the game where the change is made sends
// each event, and its bytes, received from bob, give the same change.
TEST_F(EquipmentEventsTest, AWatchedVehiclesLocalChangesGoOutAsTheseEventsAndApplyOnReceipt) {
  nettest::SentEvents log{list};
  auto watch = rt::make<mining::network::WatchEquipment>(rover, log.send());
  // This watcher sends changes made while the local-action flag is set, unlike the enemy's. The
  // flag is global, so it is cleared again right after the three changes and before the received
  // events are applied.
  orvexfl::TouchAdapter::__is_action_key = true;
  rover->equipment->forceEquip(rt::String("drill"), rt::Dynamic(rover), helmetItem(6, "&Bit"));
  rover->equipment->getState(rt::String("drill"))->set(rt::Dynamic(2));
  // The rename needs the item that the first change put into the slot, so the order of the three
  // changes is also the order of the codes expected below.
  drill()->setName(rt::String("&Auger"));
  orvexfl::TouchAdapter::__is_action_key = false;
  watch->stop();
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{8, 9, 11}));
  // Nothing may be left waiting in the watcher: all three changes went out.
  EXPECT_EQ(watch->unsent->length(), 0);
  EXPECT_EQ(log.sent[0].body, cat({roverId, str("drill"), str("helmet"), {6, 0}, str("&Bit")}));
  EXPECT_EQ(log.sent[1].body, cat({roverId, str("drill"), {2}}));
  EXPECT_EQ(log.sent[2].body, cat({roverId, str("drill"), str("&Auger")}));
  for (const auto& s : log.sent) EXPECT_EQ(s.channel, 0);

  // Undone here, then received: the copy ends as the sender left it.
  rover->equipment->forceEquip(rt::String("drill"), rt::Dynamic(rover), nullptr);
  ASSERT_TRUE(deliverBody(8, log.sent[0].body));
  ASSERT_TRUE(deliverBody(9, log.sent[1].body));
  // The name comes last for a reason: sent for an empty slot it would change nothing, so the item
  // has to arrive first. It also replaces the name &Bit that came with the item.
  ASSERT_TRUE(deliverBody(11, log.sent[2].body));
  ASSERT_TRUE(drill());
  EXPECT_EQ(drill()->value, 6);
  EXPECT_EQ(drill()->getNameStr().std(), "&Auger");
  EXPECT_EQ(rover->equipment->getStateI(rt::String("drill")), 2);
}

// A peer speaks only for its own player: bob's game cannot change the
// equipment (item, state, name or value) of the host's player (or another
// peer's); a vehicle's it can.
TEST_F(EquipmentEventsTest, TheHostRefusesAPeersEventAboutAnotherPlayersEquipment) {
  // The host's player needs an id of its own, or the bodies below would fail for naming no object
  // and not for naming another player's.
  hostPlayer->__loadId(0x77);
  hostPlayer->equipment->forceEquip(rt::String("head"), rt::Dynamic(hostPlayer), helmetItem(1, "&Mine"));
  const Bytes host = {0x77, 0, 0};
  // All four bodies are well formed and name a slot that exists and is filled, so whose equipment
  // it is remains the one ground for refusing them. The value event, code 10, takes two bytes,
  // here 5.
  const struct {
    const char* what;
    int32_t code;
    Bytes body;
  } foreign[] = {
      {"an item", 8, cat({host, str("head"), {0xFF, 0xFF}})},
      {"a state", 9, cat({host, str("head"), {4}})},
      {"a name", 11, cat({host, str("head"), str("&Theirs")})},
      {"a value", 10, cat({host, str("head"), {0x05, 0x00}})},
  };
  for (const auto& f : foreign) {
    SCOPED_TRACE(f.what);
    model_test::traces().clear();
    EXPECT_FALSE(deliverBody(f.code, f.body));
    // The log line names the connection the message came from, which shows that ownership is
    // judged by the sender's user name.
    EXPECT_TRUE(logged("another player's equipment from bob"));
  }
  ASSERT_TRUE(worn(hostPlayer, "head"));
  EXPECT_EQ(worn(hostPlayer, "head")->getNameStr().std(), "&Mine");
  EXPECT_EQ(worn(hostPlayer, "head")->value, 1);
  EXPECT_EQ(hostPlayer->equipment->getStateI(rt::String("head")), 0);
  // Without a connection (a replay) or from the host (no user) it applies.
  nettest::RecordingConnection fromHost{rt::String()};
  // The connection here has a null user name. The same kind of change that was refused from bob
  // now applies, so the check concerns named peers alone.
  EXPECT_TRUE(rt::make<ev::ChangeEqStateEvent>(hostPlayer, rt::String("head"), 4)->run(&fromHost));
  EXPECT_EQ(hostPlayer->equipment->getStateI(rt::String("head")), 4);
  EXPECT_TRUE(rt::make<ev::ChangeEqStateEvent>(bob, rt::String("head"), 6)->run(nullptr));
  EXPECT_EQ(bob->equipment->getStateI(rt::String("head")), 6);
}

}  // namespace
