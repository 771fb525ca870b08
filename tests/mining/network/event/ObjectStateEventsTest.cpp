// The object state events (a removal, a label, fuel, a burner's switch,
// oxygen, the hidden state): their bodies, what leaves them invalid, the
// channel each takes, and what they do on the game that receives them, each
// message framed by the session and decoded as it comes from bob's game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mining/network/WatchObject.hpp"
#include "mining/network/event/FuelableOn.hpp"
#include "mining/network/event/ObjectLabel.hpp"
#include "mining/network/event/OxygenEvent.hpp"
#include "mining/network/event/RefuelObject.hpp"
#include "mining/network/event/RemoveObject.hpp"
#include "mining/network/event/UpdateHidden.hpp"
#include "mining/network/support/ObjectStateFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/vehicle/Submarine.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Function.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::WatchObject;
using mining::world::FuelableObject;
using mining::world::Object;
using mining::world::SignObject;
using mining::world::vehicle::Submarine;
using mining::world::vehicle::Vehicle;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
using orvexfl::transition::ActionKeyScope;

constexpr int32_t kSign = 0x11, kBurner = 0x12, kRover = 0x13, kSub = 0x14, kThing = 0x15;

class ObjectStateEventsTest : public nettest::ObjectStateFixture {
 protected:
  void SetUp() override {
    ObjectStateFixture::SetUp();
    sign = withId<SignObject>("<item id='sign' object='sign'/>", kSign);
    burner = withId<FuelableObject>("<item id='stove' object='fuelable' durability='50'/>", kBurner);
    burner->health = 10;  // a burner's fuel
    rover = placedAs(rt::make<Vehicle>(vehicleInfo("fuel='100'")), field, kRover);
    sub = placedAs(rt::make<Submarine>(vehicleInfo("oxygen='200'"), 0, 0), field, kSub);
    thing = placedAs(plain(""), field, kThing);
  }
  void TearDown() override {
    sign = nullptr;
    burner = nullptr;
    rover = nullptr;
    sub = nullptr;
    thing = nullptr;
    ObjectStateFixture::TearDown();
  }

  static rt::Ref<mining::world::vehicle::VehicleInfo> vehicleInfo(const std::string& attrs) {
    return rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='rover' health='9' " + attrs + "/>")), rt::String("data/core/")));
  }
  // A scripted object of the definition's attributes (no label, fuel, oxygen
  // or hidden state).
  static rt::Ref<Object> plain(const std::string& attrs) {
    auto d = rt::make<mining::world::BasicObjectInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<object id='thing' " + attrs + "/>")), rt::String("data/core/")));
    return rt::as<Object>(d->create(rt::Dynamic(0), rt::Dynamic(0)));
  }
  // The types of the events of those names the dispatcher announces.
  void hear(const rt::Ref<rt::EventDispatcher>& d, std::initializer_list<const char*> types) {
    for (const char* t : types)
      d->addEventListener(rt::Atom(t), rt::nativeFunction([log = heardLog](rt::Args a) {
                            auto e = a[0].as<rt::Event>();
                            std::string entry = e->type.str().std();
                            if (auto change = rt::as<orvexfl::events::IntEvent>(e)) entry += " " + std::to_string(change->value);
                            if (e->bubbles) entry += " bubbling";
                            log->push_back(entry);
                            return rt::Dynamic();
                          }));
  }
  bool inField(const rt::Ref<Object>& o) const { return field->objects->contains(o.get()); }

  rt::Ref<SignObject> sign;
  rt::Ref<FuelableObject> burner;
  rt::Ref<Vehicle> rover;
  rt::Ref<Submarine> sub;
  rt::Ref<Object> thing;
  // What the objects announced; shared with their listeners, which may
  // outlive the fixture.
  std::shared_ptr<std::vector<std::string>> heardLog = std::make_shared<std::vector<std::string>>();
  std::vector<std::string>& heard = *heardLog;
};

TEST_F(ObjectStateEventsTest, BodiesAreTheObjectIdThenTheFieldAndReadBackWhole) {
  rover->fuel = 0;  // an emptied tank goes out as 0 and is a value like any other
  const struct {
    const char* what;
    rt::Ref<ev::ObjectNetworkEvent> event;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"a removal", rt::make<ev::RemoveObject>(thing), 66, idBytes(kThing),
       [] { return rt::make<ev::RemoveObject>(); }},
      {"a label", rt::make<ev::ObjectLabel>(sign, rt::String("North")), 71, cat({idBytes(kSign), str("North")}),
       [] { return rt::make<ev::ObjectLabel>(); }},
      {"no label", rt::make<ev::ObjectLabel>(sign, rt::String()), 71, cat({idBytes(kSign), {0xFF, 0xFF}}),
       [] { return rt::make<ev::ObjectLabel>(); }},
      {"fuel burned", rt::make<ev::RefuelObject>(burner, -7), 72, cat({idBytes(kBurner), {0xF9, 0xFF, 0xFF}}),
       [] { return rt::make<ev::RefuelObject>(); }},
      {"a vehicle's empty tank, whatever the change", rt::make<ev::RefuelObject>(rover, -4), 72,
       cat({idBytes(kRover), {0, 0, 0}}), [] { return rt::make<ev::RefuelObject>(); }},
      {"switched on", rt::make<ev::FuelableOn>(burner, true), 74, cat({idBytes(kBurner), {1}}),
       [] { return rt::make<ev::FuelableOn>(); }},
      {"switched off", rt::make<ev::FuelableOn>(burner, false), 74, cat({idBytes(kBurner), {0}}),
       [] { return rt::make<ev::FuelableOn>(); }},
      {"oxygen", rt::make<ev::OxygenEvent>(sub, 300), 88, cat({idBytes(kSub), {0x2C, 0x01}}),
       [] { return rt::make<ev::OxygenEvent>(); }},
      {"hidden", rt::make<ev::UpdateHidden>(rover, true), 117, cat({idBytes(kRover), {1}}),
       [] { return rt::make<ev::UpdateHidden>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object, c.event->object);
  }
  EXPECT_EQ(ev::RemoveObject::CODE, 66);
  EXPECT_EQ(ev::ObjectLabel::CODE, 71);
  EXPECT_EQ(ev::RefuelObject::CODE, 72);
  EXPECT_EQ(ev::FuelableOn::CODE, 74);
  EXPECT_EQ(ev::OxygenEvent::CODE, 88);
  EXPECT_EQ(ev::UpdateHidden::CODE, 117);

  // The fields as read; a switch or hidden byte other than 1 reads as off.
  EXPECT_TRUE(nettest::readBody<ev::ObjectLabel>(cases[2].body, list)->label.isNull());
  EXPECT_EQ(nettest::readBody<ev::RefuelObject>(cases[3].body, list)->fuel, -7);
  EXPECT_EQ(nettest::readBody<ev::OxygenEvent>(cases[7].body, list)->oxygen, 300);
  EXPECT_FALSE(nettest::readBody<ev::FuelableOn>(cat({idBytes(kBurner), {2}}), list)->on);
  EXPECT_FALSE(nettest::readBody<ev::UpdateHidden>(cat({idBytes(kRover), {2}}), list)->hidden);
}

TEST_F(ObjectStateEventsTest, ValuesPastTheirFieldsAreSentAsTheNearestOneWithALogLine) {
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::OxygenEvent>(sub, 70000), list), cat({idBytes(kSub), {0xFF, 0xFF}}));
  EXPECT_TRUE(logged("OxygenEvent: oxygen 70000 is outside 0..65535, sent as 65535"));
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::RefuelObject>(burner, 9000000), list),
            cat({idBytes(kBurner), {0xFF, 0xFF, 0x7F}}));
  EXPECT_TRUE(logged("RefuelObject: fuel 9000000 is outside -8388608..8388607, sent as 8388607"));
}

// Each event read from bytes about an object of each kind: valid only for
// the kind it needs.
TEST_F(ObjectStateEventsTest, AnIdOfNothingOrOfTheWrongKindLeavesThemInvalid) {
  const int32_t nobody = 0x7777;
  const struct {
    const char* what;
    int32_t code;
    Bytes field;
    std::vector<int32_t> validFor;
  } kinds[] = {
      {"a removal", 66, {}, {kSign, kBurner, kRover, kSub, kThing}},
      {"a label", 71, str("x"), {kSign, kRover, kSub}},
      {"a change of fuel", 72, {5, 0, 0}, {kBurner, kRover, kSub}},
      {"a change of fuel of 0", 72, {0, 0, 0}, {kRover, kSub}},
      {"a switch", 74, {1}, {kBurner}},
      {"oxygen", 88, {10, 0}, {kSub}},
      {"a hidden state", 117, {1}, {kRover, kSub}},
  };
  for (const auto& k : kinds) {
    for (int32_t id : {nobody, kSign, kBurner, kRover, kSub, kThing}) {
      SCOPED_TRACE(std::string(k.what) + " about id " + std::to_string(id));
      const Bytes body = cat({idBytes(id), k.field});
      rt::Ref<ev::NetworkEvent> e;
      switch (k.code) {
        case 66: e = nettest::readBody<ev::RemoveObject>(body, list); break;
        case 71: e = nettest::readBody<ev::ObjectLabel>(body, list); break;
        case 72: e = nettest::readBody<ev::RefuelObject>(body, list); break;
        case 74: e = nettest::readBody<ev::FuelableOn>(body, list); break;
        case 88: e = nettest::readBody<ev::OxygenEvent>(body, list); break;
        default: e = nettest::readBody<ev::UpdateHidden>(body, list); break;
      }
      const bool valid = std::find(k.validFor.begin(), k.validFor.end(), id) != k.validFor.end();
      EXPECT_EQ(e->isValid(), valid);
    }
  }
  // A player leaves only through the session's disconnection: a removal
  // naming one (the host's own, here) removes nothing, and the host says
  // whose removal it refused.
  field->addObject(me);
  me->__loadId(0x20);
  EXPECT_FALSE(deliverBody(66, idBytes(0x20)));
  EXPECT_EQ(me->__id, 0x20);
  EXPECT_TRUE(inField(me));
  EXPECT_TRUE(logged("Message Error: RemoveObject from bob: code 66, another player's object"));
}

TEST_F(ObjectStateEventsTest, EachTakesItsChannelAndTheHostPassesThemOnToTheOthers) {
  npctest::FakeSessionScope session;
  session->join("host", rt::Dynamic(me));
  rt::Ref<mining::world::BaseObject> bob = session->addRemote("bob", field);
  rt::Ref<mining::world::BaseObject> stranger = session->addRemote("zed", field);  // not in the list
  const struct {
    const char* owner;
    rt::Ref<rt::Object> rider;
    int32_t fuel, oxygen;
  } owners[] = {
      {"the host", me, 72, 88},
      {"bob", bob, 256 + 72, 256 + 88},
      {"a player missing from the list", stranger, 255 * 256 + 72, 255 * 256 + 88},  // 65352, 65368
      {"nobody", nullptr, 0, 0},
  };
  for (const auto& o : owners) {
    SCOPED_TRACE(o.owner);
    sub->player = o.rider;
    EXPECT_EQ(rt::make<ev::RefuelObject>(sub, 3)->getChannel(rt::String("bob"), list), o.fuel);
    EXPECT_EQ(rt::make<ev::OxygenEvent>(sub, 3)->getChannel(rt::String("bob"), list), o.oxygen);
  }
  sub->player = nullptr;
  // Everything else on the reliable stream.
  const rt::Ref<ev::ObjectNetworkEvent> reliable[] = {
      rt::make<ev::RemoveObject>(thing), rt::make<ev::ObjectLabel>(sign, rt::String("x")),
      rt::make<ev::RefuelObject>(burner, 3), rt::make<ev::FuelableOn>(burner, true),
      rt::make<ev::UpdateHidden>(rover, true)};
  for (const auto& e : reliable) {
    SCOPED_TRACE(e->getCode());
    EXPECT_EQ(e->getChannel(rt::String("bob"), list), 0);
  }

  // The host runs them and passes them on to every other game; only the
  // hidden state blocks sends while it runs.
  const struct {
    const char* what;
    std::function<rt::Ref<ev::NetworkEvent>()> receive;
    bool blocks;
  } received[] = {
      {"a label", [&] { return receiveFromBob<ev::ObjectLabel>(cat({idBytes(kSign), str("y")})); }, false},
      {"fuel", [&] { return receiveFromBob<ev::RefuelObject>(cat({idBytes(kBurner), {1, 0, 0}})); }, false},
      {"a switch", [&] { return receiveFromBob<ev::FuelableOn>(cat({idBytes(kBurner), {0}})); }, false},
      {"oxygen", [&] { return receiveFromBob<ev::OxygenEvent>(cat({idBytes(kSub), {5, 0}})); }, false},
      {"a hidden state", [&] { return receiveFromBob<ev::UpdateHidden>(cat({idBytes(kRover), {1}})); }, true},
      {"a removal", [&] { return receiveFromBob<ev::RemoveObject>(idBytes(kThing)); }, false},
  };
  for (const auto& r : received) {
    SCOPED_TRACE(r.what);
    rt::Ref<ev::NetworkEvent> e = r.receive();
    EXPECT_TRUE(passedOn);
    ASSERT_EQ(mining::network::Server::instance->excluded->length(), 1);
    EXPECT_EQ(mining::network::Server::instance->excluded->get(0).toString().std(), "bob");
    for (const char* user : {"host", "bob", "cid"}) EXPECT_TRUE(e->sendTo(rt::String(user))) << user;
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_FALSE(e->compress());
    EXPECT_EQ(e->blockSendEvents(), r.blocks);
  }
}

// A removal gives the id back (unless the object belongs to another) and
// takes the object out of its area's layer, which announces it; in no area
// only the id goes. The host passes it on under the old id.
TEST_F(ObjectStateEventsTest, ARemovalReleasesTheIdOfAnObjectWithoutParentAndTakesItOutOfItsArea) {
  const struct {
    const char* what;
    bool inArea;
    bool withParent;
    bool idKept;
  } cases[] = {
      {"an object in an area", true, false, false},
      {"a part of another object", true, true, true},
      {"an object in no area", false, false, false},
  };
  int32_t next = 0x40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<Object> o = plain("");
    if (c.inArea) field->addObject(o);
    const int32_t id = next++;
    o->__loadId(id);
    if (c.withParent) o->parent = plain("");
    heard.clear();
    hear(o, {"rem_object"});
    ASSERT_TRUE(deliver(rt::make<ev::RemoveObject>(o)));
    EXPECT_FALSE(inField(o));
    EXPECT_EQ(o->__id, c.idKept ? id : -1);
    EXPECT_EQ(Object::getById(id).get(), c.idKept ? o.get() : nullptr);
    EXPECT_EQ(heard, c.inArea ? std::vector<std::string>{"rem_object"} : std::vector<std::string>{});
    o->parent = nullptr;
  }
  // Passed on as it came, though the id is free here now.
  auto e = receiveFromBob<ev::RemoveObject>(idBytes(kThing));
  EXPECT_TRUE(passedOn);
  EXPECT_FALSE(inField(thing));
  EXPECT_EQ(thing->__id, -1);
  EXPECT_EQ(nettest::bodyOf(e, list), idBytes(kThing));
  // A second removal of the same id names nothing any more.
  EXPECT_FALSE(deliverBody(66, idBytes(kThing)));
}

// The sending game's watcher builds the removal before the id is given
// back, also for objects whose definition says nothing about being synced
// or removed over the network; the receiving game (where the same id names
// its own copy) removes its copy.
TEST_F(ObjectStateEventsTest, AWatchedObjectRemovedHereIsRemovedFromTheOtherGames) {
  const struct {
    const char* attrs;
    bool sent;
  } cases[] = {
      {"", true},
      {"networkSync='true' networkRemove='true'", true},
      {"networkSync='false'", false},
      {"networkRemove='false'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attrs);
    nettest::SentEvents log{list};
    rt::Ref<Object> o = placedAs(plain(c.attrs), field, 0x50);
    auto watch = rt::make<WatchObject>(o, log.send());
    {
      ActionKeyScope mine(true);
      field->objects->destroyObject(o, nullptr, nullptr);
    }
    EXPECT_EQ(o->__id, -1);
    EXPECT_FALSE(watch->running());
    EXPECT_TRUE(watch->sentKinds->items().empty());
    if (!c.sent) {
      EXPECT_TRUE(log.sent.empty());
      continue;
    }
    ASSERT_EQ(log.codes(), (std::vector<int32_t>{66}));
    EXPECT_EQ(log.sent[0].body, idBytes(0x50)) << "the id it had";
    EXPECT_EQ(log.sent[0].channel, 0);
    // The receiving game's copy under that id.
    rt::Ref<Object> copy = placedAs(plain(c.attrs), field, 0x50);
    ASSERT_TRUE(deliverBody(66, log.sent[0].body));
    EXPECT_FALSE(inField(copy));
    EXPECT_EQ(copy->__id, -1);
  }
}

TEST_F(ObjectStateEventsTest, ALabelIsSetOnTheCopyNullIncluded) {
  ASSERT_TRUE(deliver(rt::make<ev::ObjectLabel>(sign, rt::String("Home"))));
  EXPECT_EQ(sign->getLabel().std(), "Home");
  ASSERT_TRUE(deliverBody(71, cat({idBytes(kSign), {0xFF, 0xFF}})));
  EXPECT_TRUE(sign->getLabel().isNull());
  ASSERT_TRUE(deliver(rt::make<ev::ObjectLabel>(rover, rt::String("Ark"))));
  EXPECT_EQ(rover->getLabel().std(), "Ark");
}

// A burner adds or burns the change (burning only what it holds); a vehicle
// takes the amount, reporting the difference, and an equal amount changes
// and reports nothing.
TEST_F(ObjectStateEventsTest, FuelChangesABurnerByTheChangeAndAVehicleToTheAmount) {
  hear(burner, {"update_fuel"});
  const struct {
    const char* what;
    int32_t value;
    int32_t after;
    std::vector<std::string> heard;
  } burnerSteps[] = {
      {"added", 5, 15, {"update_fuel 5"}},
      {"burned", -4, 11, {"update_fuel -4"}},
      {"more burned than held", -50, 11, {}},
      {"added past the capacity", 100, 50, {"update_fuel 39"}},
  };
  for (const auto& s : burnerSteps) {
    SCOPED_TRACE(s.what);
    heard.clear();
    ASSERT_TRUE(deliver(rt::make<ev::RefuelObject>(burner, s.value)));
    EXPECT_EQ(burner->getFuel(), s.after);
    EXPECT_EQ(heard, s.heard);
  }
  burner->health = 3;
  heard.clear();
  EXPECT_TRUE(deliverBody(72, cat({idBytes(kBurner), {0xFB, 0xFF, 0xFF}})));  // -5
  EXPECT_EQ(burner->getFuel(), 3);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(deliverBody(72, cat({idBytes(kBurner), {0, 0, 0}}))) << "a change of 0 means nothing";

  hear(rover, {"update_fuel"});
  rover->fuel = 30;
  const struct {
    const char* what;
    Bytes value;
    int32_t after;
    std::vector<std::string> heard;
  } vehicleSteps[] = {
      {"a new amount", {40, 0, 0}, 40, {"update_fuel 10"}},
      {"the same amount", {40, 0, 0}, 40, {}},
      {"an emptied tank", {0, 0, 0}, 0, {"update_fuel -40"}},
      {"an amount below nothing", {0xFF, 0xFF, 0xFF}, 0, {}},
  };
  for (const auto& s : vehicleSteps) {
    SCOPED_TRACE(s.what);
    heard.clear();
    EXPECT_TRUE(deliverBody(72, cat({idBytes(kRover), s.value})));
    EXPECT_EQ(rover->fuel, s.after);
    EXPECT_EQ(heard, s.heard);
  }
}

// The owner's game hears its vehicle's new amount as its own change (the
// vehicle's report counts as a local action there) and sends the same
// amount on; its receivers find it unchanged.
TEST_F(ObjectStateEventsTest, TheOwnersGameAnswersAVehiclesNewFuelWithTheSameAmount) {
  npctest::FakeSessionScope session;
  session->join("host", rt::Dynamic(me));
  rover->player = me;
  rover->fuel = 10;
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(rover), log.send());
  ASSERT_TRUE(deliverFromHost(rt::make<ev::RefuelObject>(rover, 0)));  // 0 is ignored: the tank is what travels
  EXPECT_EQ(rover->fuel, 10);
  EXPECT_TRUE(log.sent.empty());
  rover->fuel = 25;
  auto e = rt::make<ev::RefuelObject>(rover, 0);
  rover->fuel = 10;
  ASSERT_TRUE(deliverFromHost(e));
  EXPECT_EQ(rover->fuel, 25);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{72}));
  EXPECT_EQ(log.sent[0].body, cat({idBytes(kRover), {25, 0, 0}}));
  EXPECT_EQ(log.sent[0].channel, 72) << "the owner's channel";
  ASSERT_TRUE(deliverBodyFromHost(72, log.sent[0].body));
  EXPECT_EQ(log.sent.size(), 1u) << "unchanged: nothing more";
  watch->stop();
  rover->player = nullptr;
}

TEST_F(ObjectStateEventsTest, ASwitchOrHiddenStateChangesAndAnnouncesOnlyWhenItDiffers) {
  hear(burner, {"update_on"});
  burner->on = false;
  const struct {
    const char* what;
    Bytes body;
    bool after;
    std::vector<std::string> heard;
  } switches[] = {
      {"on", cat({idBytes(kBurner), {1}}), true, {"update_on bubbling"}},
      {"on again", cat({idBytes(kBurner), {1}}), true, {}},
      {"a byte of 2: off", cat({idBytes(kBurner), {2}}), false, {"update_on bubbling"}},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.what);
    heard.clear();
    ASSERT_TRUE(deliverBody(74, s.body));
    EXPECT_EQ(burner->on, s.after);
    EXPECT_EQ(heard, s.heard);
  }

  // The hidden state of an attackable object; the copy's watcher (its area
  // is run here) would send the change, but nothing leaves while it runs.
  npctest::FakeSessionScope session;
  session->join("host", rt::Dynamic(me));
  field->addObject(me);
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(rover), log.send());
  hear(rover, {"hidden"});
  const struct {
    const char* what;
    Bytes body;
    bool after;
    std::vector<std::string> heard;
  } hides[] = {
      {"hidden", cat({idBytes(kRover), {1}}), true, {"hidden bubbling"}},
      {"hidden again", cat({idBytes(kRover), {1}}), true, {}},
      {"shown", cat({idBytes(kRover), {0}}), false, {"hidden bubbling"}},
  };
  for (const auto& s : hides) {
    SCOPED_TRACE(s.what);
    heard.clear();
    ASSERT_TRUE(deliverBody(117, s.body));
    EXPECT_EQ(rover->_hidden, s.after);
    EXPECT_EQ(heard, s.heard);
  }
  EXPECT_TRUE(log.sent.empty());
  // The same change made here goes out.
  rover->setHidden(true);
  EXPECT_EQ(log.codes(), (std::vector<int32_t>{117}));
  watch->stop();
}

// A submarine's oxygen: the watcher sends what it holds after this game's
// own change, and the receiving game brings its copy there through its own
// loss or gain.
TEST_F(ObjectStateEventsTest, OxygenSentByTheWatcherBringsTheCopyToTheValue) {
  nettest::SentEvents log{list};
  auto watch = rt::make<WatchObject>(rt::Ref<Object>(sub), log.send());
  sub->setOxygen(150);  // a replay's change: not sent
  EXPECT_TRUE(log.sent.empty());
  {
    ActionKeyScope mine(true);
    sub->setOxygen(120);
  }
  watch->stop();
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{88}));
  EXPECT_EQ(log.sent[0].body, cat({idBytes(kSub), {120, 0}}));
  EXPECT_TRUE(watch->sentKinds->items().empty());

  hear(sub, {"change_oxygen"});
  sub->setOxygen(180);
  heard.clear();
  ASSERT_TRUE(deliverBody(88, log.sent[0].body));
  EXPECT_EQ(sub->getOxygen(), 120);
  EXPECT_EQ(heard.size(), 1u);
  ASSERT_TRUE(deliver(rt::make<ev::OxygenEvent>(sub, 190)));
  EXPECT_EQ(sub->getOxygen(), 190);
}

}  // namespace
