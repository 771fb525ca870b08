// The network events of placed objects: their bodies read back as written,
// what makes them invalid and their replays.
#include <gtest/gtest.h>

#include "mining/enemy/Attack.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/DragonAttacks.hpp"
#include "mining/network/event/EndAttackEvent.hpp"
#include "mining/network/event/EnemyDigTile.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/network/event/SetEnemyPos.hpp"
#include "mining/network/event/SetEnemyTile.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/network/event/AttemptCatch.hpp"
#include "mining/network/event/DamageTrap.hpp"
#include "mining/network/event/FuelableOn.hpp"
#include "mining/network/event/ObjectLabel.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/network/event/RefuelObject.hpp"
#include "mining/network/event/RemoveTrapEnemy.hpp"
#include "mining/network/event/SmelterObjectQueueChange.hpp"
#include "mining/network/event/SpringTrap.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/world/SmelterObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/TrapObject.hpp"
#include "mining/world/support/FuelObjectFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/Throw.hpp"

namespace {

namespace ev = mining::network::event;
using mining::world::FuelableObject;
using mining::world::SignObject;
using mining::world::TrapObject;
using orvexfl::transition::ActionKeyScope;

// The tests make events directly on objects placed in the fixture's field and call write, read,
// getChannel or run on them by hand, so what is checked is the event classes themselves rather
// than delivery between games.
class ObjectEventsTest : public fueltest::FuelObjectFixture {
 protected:
  // Writes e and reads the body into a fresh event of the same class.
  template <class E>
  static rt::Ref<E> roundTrip(const rt::Ref<E>& e, int32_t* size = nullptr) {
    // The copy starts from the default constructor and is given nothing but the bytes, so a field
    // that matches afterwards must have come through the body. The object travels as its id, so it
    // has to be registered under that id at the moment of reading. The size, when asked for,
    // counts the whole body with its id header.
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    if (size) *size = out->getBytes()->length();
    auto back = rt::make<E>();
    back->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
    return back;
  }
  template <class T>
  rt::Ref<T> placedWithId(const std::string& xml) {
    rt::Ref<T> o = make<T>(xml);
    field->addObject(o);
    // Adding to the field may or may not have given the object an id. A negative id means it has
    // none, and one that is already set must stay, since other references to the object go by it.
    if (o->__id < 0) o->__assignId();
    return o;
  }
};

TEST_F(ObjectEventsTest, BodiesReadBackAsWrittenAndResolveTheirObject) {
  auto sign = placedWithId<SignObject>("<item id='sign' object='sign'/>");
  auto burner = placedWithId<FuelableObject>("<item id='stove' object='fuelable' durability='50'/>");

  auto label = roundTrip(rt::make<ev::ObjectLabel>(sign, rt::String("North mine")));
  EXPECT_EQ(label->object, sign);
  EXPECT_EQ(label->label.std(), "North mine");
  auto none = roundTrip(rt::make<ev::ObjectLabel>(sign, rt::String()));
  EXPECT_TRUE(none->label.isNull());  // null stays null, not ""

  // A negative amount checks that the sign survives the trip: fuel can be taken away as well as
  // added.
  auto refuel = roundTrip(rt::make<ev::RefuelObject>(burner, -7));
  EXPECT_EQ(refuel->object, burner);
  EXPECT_EQ(refuel->fuel, -7);

  auto on = roundTrip(rt::make<ev::FuelableOn>(burner, true));
  EXPECT_TRUE(on->on);

  // An id nobody holds any more resolves to nothing: the event is invalid.
  auto gone = rt::make<ev::ObjectLabel>(sign, rt::String("x"));
  // The order matters here: the bytes are written while the sign still holds its id, and the id is
  // given up before they are read. That reproduces a message arriving after its object has gone.
  auto out = rt::make<rt::io::BytesOutput>();
  gone->write(out, {});
  sign->__recycleId();
  auto back = rt::make<ev::ObjectLabel>();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
  EXPECT_FALSE(back->object);
  // run() reports the refusal by returning false, so a caller needs no check of its own before
  // replaying an event whose object is missing.
  EXPECT_FALSE(back->run());
}

// The road each event takes: frequent ones the object's own sequenced channel
// (low byte the code), the dragon's state channel 115, a vehicle's fuel its
// rider's channel, the rest the reliable stream.
TEST_F(ObjectEventsTest, EachEventTakesItsChannel) {
  npctest::FakeSessionScope session;
  auto me = local();
  session->join("ann", rt::Dynamic(me));
  rt::Ref<mining::world::BaseObject> bob = session->addRemote("bob", field);
  // The position in this list matters for channels that belong to a player: ann is at index 0 and
  // bob at index 1.
  const ev::Users users = rt::make<rt::Array<rt::String>>();
  users->push(rt::String("ann"));
  users->push(rt::String("bob"));
  auto sign = placedWithId<SignObject>("<item id='sign' object='sign'/>");
  auto attack = rt::make<mining::enemy::Attack>(3);
  // A sign stands in for the enemies and movers these events normally concern. That is enough
  // because the events are asked for their channel and code and are not run.
  const rt::Ref<ev::ObjectNetworkEvent> ownChannel[] = {
      rt::make<ev::ObjectMove>(sign, 1, 2),
      rt::make<ev::ArrayAttackNetworkEvent>(sign, 0, rt::String("pre"), 0, 1.0),
      rt::make<ev::XmlAttackNetworkEvent>(sign, attack, rt::String("pre"), 0, 1.0),
      rt::make<ev::EndAttackEvent>(sign),
      rt::make<ev::SetEnemyTile>(sign, 0, 0, 1, 1, 2),
      rt::make<ev::SetEnemyPos>(sign, 1, 1, 2),
      rt::make<ev::EnemyDigTile>(sign, 1, 1, 2),
  };
  for (const auto& e : ownChannel) {
    SCOPED_TRACE(e->getCode());
    const int32_t channel = e->getChannel(rt::String("ann"), users);
    EXPECT_EQ(channel, e->unreliableChannel());
    // The mask keeps the low byte and leaves the upper part of the channel unchecked, as that part
    // belongs to the object and not to the kind of event.
    EXPECT_EQ(channel & 0xFF, e->getCode());
  }
  EXPECT_EQ(rt::make<ev::DragonAttacks>(sign, 2)->getChannel(rt::String("ann"), users), 115);
  EXPECT_EQ(rt::make<ev::ObjectLabel>(sign, rt::String("x"))->getChannel(rt::String("ann"), users), 0);
  EXPECT_EQ(rt::make<ev::SpringTrap>(sign)->getChannel(rt::String("ann"), users), 0);

  // The vehicle is constructed directly and not from XML, so the helper above does not fit and its
  // steps for adding and numbering are repeated.
  auto v = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  field->addObject(v);
  if (v->__id < 0) v->__assignId();
  struct Row {
    const char* rider;
    rt::Ref<rt::Object> who;
    int32_t channel;
  };
  // The rider's index in the user list fills the part above the low byte: ann gives 0 * 256 + 72 =
  // 72, bob gives 1 * 256 + 72 = 328. Without a rider there is no player channel to use and the
  // event falls back to 0.
  const Row rows[] = {{"the local player", me, 72}, {"a remote player", bob, 256 + 72}, {"nobody", nullptr, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rider);
    v->player = row.who;
    EXPECT_EQ(rt::make<ev::RefuelObject>(v, 3)->getChannel(rt::String("ann"), users), row.channel);
  }
  v->player = nullptr;
  // The same event class on an object that cannot be ridden goes to channel 0, so the choice
  // depends on the object and not on the event's code alone.
  auto burner = placedWithId<FuelableObject>("<item id='stove' object='fuelable' durability='50'/>");
  EXPECT_EQ(rt::make<ev::RefuelObject>(burner, 3)->getChannel(rt::String("ann"), users), 0);
}

TEST_F(ObjectEventsTest, ASwitchByteOtherThanOneReadsAsOff) {
  auto burner = placedWithId<FuelableObject>("<item id='stove' object='fuelable' durability='50'/>");
  auto out = rt::make<rt::io::BytesOutput>();
  // The body is put together by hand because the event's constructor takes a bool and could not
  // produce a 2. The id header comes first, then the switch byte.
  burner->writeId(out);
  out->writeByte(2);
  auto e = rt::make<ev::FuelableOn>();
  e->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
  EXPECT_FALSE(e->on);
}

TEST_F(ObjectEventsTest, ReplaysChangeTheObjectOnlyWhenThereIsAChange) {
  auto sign = placedWithId<SignObject>("<item id='sign' object='sign'/>");
  EXPECT_TRUE(rt::make<ev::ObjectLabel>(sign, rt::String("Home"))->run());
  EXPECT_EQ(sign->getLabel().std(), "Home");

  auto burner = placedWithId<FuelableObject>("<item id='stove' object='fuelable' durability='50'/>");
  // A known starting level makes the sums below readable: the refused 0 leaves 10, then 10 + 5 =
  // 15 and 15 - 4 = 11.
  burner->health = 10;
  EXPECT_FALSE(rt::make<ev::RefuelObject>(burner, 0)->run());  // a change of 0 is never sent nor replayed
  EXPECT_TRUE(rt::make<ev::RefuelObject>(burner, 5)->run());
  EXPECT_EQ(burner->getFuel(), 15);
  EXPECT_TRUE(rt::make<ev::RefuelObject>(burner, -4)->run());
  EXPECT_EQ(burner->getFuel(), 11);

  int switches = 0;
  burner->addEventListener(FuelableObject::UPDATE_ON, rt::nativeFunction([&](rt::Args) {
                             ++switches;
                             return rt::Dynamic();
                           }));
  // The starting state is read, not assumed, so the two replays are a repeat and a real switch
  // whichever way the object begins.
  const bool was = burner->on;
  rt::make<ev::FuelableOn>(burner, was)->run();
  EXPECT_EQ(switches, 0);  // the same state announces nothing
  rt::make<ev::FuelableOn>(burner, !was)->run();
  EXPECT_EQ(burner->on, !was);
  EXPECT_EQ(switches, 1);

  // Events for an object of the wrong kind are invalid.
  EXPECT_FALSE(rt::make<ev::FuelableOn>(sign, true)->run());
  EXPECT_FALSE(rt::make<ev::SpringTrap>(sign)->run());
}

TEST_F(ObjectEventsTest, TrapLootTravelsAsItsIdAndCountOrAsNothing) {
  auto trap = placedWithId<TrapObject>("<item id='spikes' type='tool' object='trap' damage='3'/>");
  int32_t size = 0;
  auto empty = roundTrip(rt::make<ev::DamageTrap>(trap, nullptr), &size);
  EXPECT_EQ(size, 3 + 2);  // the header and 0xFFFF alone
  EXPECT_FALSE(empty->loot);
  EXPECT_EQ(empty->object, trap);

  // Reading has to find the item by its id, so the test needs an item the loaded data knows; the
  // comparison below is for the same ItemInfo object, not an equal one.
  auto coal = mining::item::ItemInfo::get(rt::String("coal"));
  auto full = roundTrip(rt::make<ev::DamageTrap>(trap, rt::make<mining::item::ItemCt>(coal, 3)));
  ASSERT_TRUE(full->loot);
  EXPECT_EQ(full->loot->item, coal);
  EXPECT_EQ(full->loot->count, 3);

  // An item this game does not know springs the trap without loot.
  auto out = rt::make<rt::io::BytesOutput>();
  // This is the layout of a body with loot: the trap's id header, the item's id as a string, then
  // a 16-bit count.
  trap->writeId(out);
  out->writeStr(rt::String("unheard_of"));
  out->writeUInt16(2);
  auto unknown = rt::make<ev::DamageTrap>();
  unknown->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
  EXPECT_FALSE(unknown->loot);
  // Missing loot does not make the event invalid, unlike a missing object, so the trap still
  // springs.
  EXPECT_TRUE(unknown->isValid());
  EXPECT_TRUE(logged("No Item found: unheard_of"));
}

TEST_F(ObjectEventsTest, ACatchForAnEnemyThatIsGoneIsDropped) {
  auto trap = placedWithId<TrapObject>("<item id='snare' type='tool' object='trap' capture='1'/>");
  auto other = placedWithId<SignObject>("<item id='sign' object='sign'/>");
  // The id names a live object that is no enemy: nothing to catch.
  auto e = roundTrip(rt::make<ev::AttemptCatch>(trap, other, 3));
  // The count is read back even though the enemy could not be resolved; validity is decided
  // afterwards from the missing enemy.
  EXPECT_EQ(e->ct, 3);
  EXPECT_FALSE(e->enemy);
  EXPECT_FALSE(e->isValid());
}

TEST_F(ObjectEventsTest, AQueueRemovalCountsTheUnitInProgressAndSettlesItsFuel) {
  using Change = ev::SmelterObjectQueueChange;
  auto bar = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<recipe id='smelt_bar' creates='bar' fuel_cost='2' fuel_speed='10'>"
                                       "<item id='ore' count='2'/></recipe>")),
      rt::String("data/core/"))));
  // The recipe must be registered before the round trip below, which expects to get this very
  // object back from bytes alone.
  mining::item::Recipe::addRecipe(bar);
  auto forge = placedWithId<mining::world::SmelterObject>("<item id='forge' object='smelter' durability='100'/>");
  forge->health = 10;
  auto q = forge->queue;
  ASSERT_TRUE(q && q->craft);

  // Bodies: an unknown recipe or a kind past 3 is never replayed.
  auto back = roundTrip(rt::make<Change>(forge, bar, 2, Change::REM_DONE));
  EXPECT_EQ(back->recipe, bar);
  EXPECT_EQ(back->count, 2);
  EXPECT_EQ(back->type, Change::REM_DONE);
  EXPECT_FALSE(rt::make<Change>(forge, bar, 1, 4)->isValid());
  EXPECT_FALSE(rt::make<Change>(forge, nullptr, 1, Change::ADD)->isValid());

  // Two queued: one in progress, one waiting; one finished unit besides.
  ASSERT_TRUE(rt::make<Change>(forge, bar, 2, Change::ADD)->run());
  ASSERT_TRUE(q->current);
  // Two were added but one waits: the unit in progress has already left the waiting count and is
  // held as the current one.
  EXPECT_EQ(q->queue->get(bar), 1);
  // The finished unit is set directly, which spares the test from running the smelter through a
  // full craft.
  q->complete->set(bar, 1);
  // The listener is attached after the add, so the counter covers the removal alone.
  int cleared = 0;
  q->addEventListener(mining::item::SmeltQueue::CLEAR_CURRENT, rt::nativeFunction([&](rt::Args) {
                        ++cleared;
                        return rt::Dynamic();
                      }));
  // Three taken from the waiting side: the waiting unit, the one in progress
  // (its unburned fuel, cost 2 - 2 burned, back) and one finished unit (its
  // fuel cost, 2, back); then the unit in progress is finished.
  ASSERT_TRUE(rt::make<Change>(forge, bar, 3, Change::REM)->run());
  // The three units asked for are used up as 1 waiting + 1 in progress + 1 finished, which is why
  // both counts end at 0.
  EXPECT_EQ(q->queue->get(bar), 0);
  EXPECT_EQ(q->complete->get(bar), 0);
  // The forge was set to 10, so the add and the removal together leave it 2 higher, the fuel cost
  // of the finished unit.
  EXPECT_EQ(forge->getFuel(), 12);
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(q->current);
}

// A replay that blocks sends and fails halfway.
class FailingReplay : public ev::ObjectNetworkEvent {
 public:
  explicit FailingReplay(rt::Ref<mining::world::Object> o) : ObjectNetworkEvent(std::move(o)) {}
  // Returning true asks run() to hold back sends for as long as execute is working.
  bool blockSendEvents() const override { return true; }
  // The code is borrowed because the base class needs one; the event is never written or read, so
  // no label body is involved.
  int32_t getCode() const override { return ev::ObjectLabel::CODE; }
  void execute(mining::network::IConnection*) override {
    // Checking from inside the replay shows that the block was really in force. Without this, the
    // check after the throw would also pass if no block had been set at all.
    EXPECT_TRUE(sendsBlocked());
    rt::throwString(rt::String("replay failed"));
  }
};

TEST_F(ObjectEventsTest, ABlockingReplayLiftsTheBlockWhenItThrows) {
  auto sign = placedWithId<SignObject>("<item id='sign' object='sign'/>");
  // The exception has to come out of run(), so the cleanup must happen on the way and the failure
  // must not be swallowed.
  EXPECT_ANY_THROW(rt::make<FailingReplay>(sign)->run());
  // Both flags are static and shared by all events. Left set after a failure, they would affect
  // events that have nothing to do with the one that threw.
  EXPECT_FALSE(ev::NetworkEvent::sendsBlocked());
  EXPECT_FALSE(ev::NetworkEvent::handling);
}

}  // namespace
