// The events that move another game's player between areas, set its hidden
// value and put it on or off a vehicle: their bodies and channels, how
// unknown areas and vehicles read, and what each does to this game's copy
// (and to the vehicle it rides, the vehicle's other rider, and a vehicle
// interior it leaves).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/HiddenChanged.hpp"
#include "mining/network/event/MountEvent.hpp"
#include "mining/network/event/TeleportEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Player;
using mining::world::Area;
using mining::world::vehicle::Vehicle;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// Two areas with known ids, the field as 3 and the yard as 7, are what the event bodies below
// refer to. ann is this game's own player; bob and cid are copies of other games' players, and
// both are registered by name so that the events can find them.
class PositionMountEventsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    areatest::AreaFixture::defineArea(R"(<area id="yard"/>)");
    // The cabin is only defined here. The tests that need it get the area itself from a vehicle
    // whose definition names it as its interior.
    areatest::AreaFixture::defineArea(R"(<area id="cabin"/>)");
    field->__loadId(3);
    yard = rt::make<Area>(rt::String("yard"));
    yard->init();
    yard->__loadId(7);
    ann = local();
    // ann already stands in the field, so the tests can seat her in a vehicle there without
    // placing her first.
    ann->setPosition(200, 48, true);
    field->addObject(ann);
    app->remotePlayers = rt::make<rt::DynStringMap>();
    bob = remote();
    cid = remote();
    app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
    app->remotePlayers->set(rt::String("cid"), rt::Dynamic(cid));
  }
  void TearDown() override {
    for (const rt::Ref<mining::renderer::RemotePlayerRenderer>& r : shown)
      if (r->get_parent()) platform::Lib::current()->removeChild(r);
    shown.clear();
    // The members are emptied before the base class takes down the world they belong to.
    yard = nullptr;
    ann = bob = cid = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // A 48 x 32 vehicle with an id at (x, y) of `where` (null: nowhere);
  // `inner` adds child elements to its definition.
  static rt::Ref<Vehicle> vehicle(const rt::Ref<Area>& where, const std::string& inner = "", int32_t x = 100,
                                  int32_t y = 48) {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' width='48' height='32'>" + inner + "</vehicle>")),
        rt::String("")));
    rt::Ref<Vehicle> v = rt::as<Vehicle>(info->create(rt::Dynamic(x), rt::Dynamic(y)));
    if (where) where->addObject(v);
    // Adding the vehicle to an area may already have given it an id, and a second one must not
    // replace it. A vehicle placed nowhere gets its id here, because a mount event cannot be
    // written for a negative one.
    if (v->__id < 0) v->__assignId();
    return v;
  }
  // The player standing at (x, y) of `where`, with a sprite on the stage.
  rt::Ref<mining::renderer::RemotePlayerRenderer> standing(const rt::Ref<Player>& p, const rt::Ref<Area>& where,
                                                           int32_t x = 32, int32_t y = 48) {
    // The position is set before the player joins the area, so it is added at the place the test
    // asked for.
    p->setPosition(x, y, true);
    where->addObject(p);
    return sprite(p);
  }
  // Kept apart from standing() so that a player who is already seated can be given a sprite
  // without being put back into an area.
  rt::Ref<mining::renderer::RemotePlayerRenderer> sprite(const rt::Ref<Player>& p) {
    auto r = rt::make<mining::renderer::RemotePlayerRenderer>(p);
    p->renderer = r;
    platform::Lib::current()->addChild(r);
    shown.push_back(r);
    return r;
  }
  static bool inLayer(const rt::Ref<Area>& a, const rt::Ref<mining::world::Object>& o) {
    // Asks the area's object layer itself. A player's own area or location field can differ from
    // this, for instance while riding.
    return a->objects->contains(o.get());
  }

  const ev::Users users = nettest::users({"ann", "bob", "cid"});
  rt::Ref<Area> yard;
  rt::Ref<Player> ann, bob, cid;
  std::vector<rt::Ref<mining::renderer::RemotePlayerRenderer>> shown;
};

TEST_F(PositionMountEventsTest, BodiesCodesAndTheFlagsTheSessionAsks) {
  rt::Ref<Vehicle> cart = vehicle(field);
  const int32_t id = cart->__id;
  // The low three bytes of the id, lowest first: an id of 0x010203 would be written as 03 02 01.
  const Bytes cartId = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16)};
  struct Case {
    const char* what;
    rt::Ref<ev::PlayerNetworkEvent> event;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
    int32_t code;
    Bytes body;
    // Teleports and mounts use channel 0 for all players. Hidden values get a channel for each
    // player, the index times 256 plus the code, so bob's is 256 + 24 = 280.
    int32_t channel;
  };
  const auto teleport = [] { return rt::make<ev::TeleportEvent>(); };
  // Areas take two bytes, and coordinates four with the low byte first, so -6 is FA FF FF FF. A
  // null string is FF FF in place of its length. When the return point's name is null its
  // coordinates are left out, which is why 5 and 6 do not appear in the five-byte body. No area is
  // FF FF and no vehicle FF FF FF.
  const Case cases[] = {
      {"a teleport with its return point",
       rt::make<ev::TeleportEvent>(rt::String("bob"), yard, rt::String("town"), 5, -6), teleport, 2,
       cat({{1, 7, 0}, str("town"), {5, 0, 0, 0, 0xFA, 0xFF, 0xFF, 0xFF}}), 0},
      {"a teleport without one has five bytes",
       rt::make<ev::TeleportEvent>(rt::String("bob"), yard, rt::String(), 5, 6), teleport, 2,
       {1, 7, 0, 0xFF, 0xFF}, 0},
      {"a teleport to no area", rt::make<ev::TeleportEvent>(rt::String("cid"), nullptr, rt::String(), 0, 0), teleport,
       2, {2, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {"a hidden value", rt::make<ev::HiddenChanged>(rt::String("bob"), rt::String("ghost")),
       [] { return rt::make<ev::HiddenChanged>(); }, 24, cat({{1}, str("ghost")}), 256 + 24},
      {"no hidden value", rt::make<ev::HiddenChanged>(rt::String("cid"), rt::String()),
       [] { return rt::make<ev::HiddenChanged>(); }, 24, {2, 0xFF, 0xFF}, 2 * 256 + 24},
      {"a mount", rt::make<ev::MountEvent>(rt::String("bob"), cart), [] { return rt::make<ev::MountEvent>(); }, 89,
       cat({{1}, cartId}), 0},
      {"a dismount", rt::make<ev::MountEvent>(rt::String("bob"), nullptr), [] { return rt::make<ev::MountEvent>(); },
       89, {1, 0xFF, 0xFF, 0xFF}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    nettest::expectBodyRoundTrip(c.event, c.body, c.blank, users);
    EXPECT_EQ(c.event->getChannel(rt::String("ann"), users), c.channel);
    EXPECT_FALSE(c.event->sendTo(c.event->user));
    EXPECT_TRUE(c.event->sendTo(rt::String("ann")));
    // Unlike stamina and oxygen, these three kinds are all passed on by the host.
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->compress());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
  }
  EXPECT_EQ(ev::TeleportEvent::CODE, 2);
  EXPECT_EQ(ev::HiddenChanged::CODE, 24);
  EXPECT_EQ(ev::MountEvent::CODE, 89);
  EXPECT_EQ(rt::make<ev::MountEvent>()->__class()->name().std(), "com.tamsinvoll.mining.network.event.MountEvent");
}

TEST_F(PositionMountEventsTest, UnknownAreasReadAsNoneAndUnknownVehiclesAsInvalid) {
  // An area number this game does not have: none, still valid; a return
  // point that is not sent keeps 0.
  auto lost = nettest::readBody<ev::TeleportEvent>({1, 99, 0, 0xFF, 0xFF}, users);
  // No area has the id 99. The event stays valid all the same, because a player may go somewhere
  // this game does not have.
  EXPECT_FALSE(lost->area);
  EXPECT_TRUE(lost->prevLocation.isNull());
  EXPECT_EQ(lost->prevX, 0);
  EXPECT_TRUE(lost->isValid());
  // The same body with the field's id 3 does find an area, so the empty result above comes from
  // the number and not from the reading.
  EXPECT_EQ(nettest::readBody<ev::TeleportEvent>({1, 3, 0, 0xFF, 0xFF}, users)->area, field);

  // With an id of her own, ann can be found by number, which gives the case of an id that leads to
  // an object of the wrong kind.
  ann->__assignId();
  const int32_t notAVehicle = ann->__id;
  struct Case {
    const char* what;
    Bytes body;
    bool valid;
  };
  // The three id bytes are read low byte first, so 40 42 0F is 0x0F4240, or 1000000, far beyond
  // the ids handed out here.
  const Case cases[] = {
      {"an id no object has", {1, 0x40, 0x42, 0x0F}, false},
      {"an object that is no vehicle",
       {1, static_cast<uint8_t>(notAVehicle), static_cast<uint8_t>(notAVehicle >> 8),
        static_cast<uint8_t>(notAVehicle >> 16)},
       false},
      {"the dismount id", {1, 0xFF, 0xFF, 0xFF}, true},
      {"a user past the list", {7, 0xFF, 0xFF, 0xFF}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = nettest::readBody<ev::MountEvent>(c.body, users);
    // The vehicle is null in all four cases, so it cannot tell a dismount from an id that was not
    // found. Only isValid does: FF FF FF with a known user is good, anything else here is not.
    EXPECT_FALSE(m->vehicle);
    EXPECT_EQ(m->isValid(), c.valid);
  }
  EXPECT_FALSE(nettest::readBody<ev::HiddenChanged>({3, 0, 0}, users)->isValid());
  EXPECT_FALSE(nettest::readBody<ev::TeleportEvent>({3, 7, 0, 0xFF, 0xFF}, users)->isValid());
}

TEST_F(PositionMountEventsTest, AMountOfAVehicleWithoutAnIdIsNotSentAsADismount) {
  rt::Ref<Vehicle> cart = vehicle(field);
  cart->__recycleId();
  // The rest of the test only means something while the id is negative, so it stops here if the id
  // was not given up.
  ASSERT_LT(cart->__id, 0);
  auto mount = rt::make<ev::MountEvent>(rt::String("bob"), cart);
  // The flag follows from the vehicle passed in being null, not from its id, so a vehicle without
  // an id is still a mount.
  EXPECT_FALSE(mount->dismount);
  // An id of -1 cut down to three bytes would be FF FF FF, exactly the body of a dismount. Writing
  // therefore throws rather than tell the other games the opposite of what happened.
  EXPECT_THROW(nettest::bodyOf(mount, users), rt::Throw);
  // makeEvent does not let that exception out; the caller just gets nothing to send.
  EXPECT_FALSE(mining::network::Server::makeEvent(mount, users, 0));
  // Once the vehicle has its id the same event goes out with it.
  cart->__assignId();
  // One byte for the user and three for the id. The event looks the id up when it is written, so
  // the one built earlier needs no change.
  EXPECT_EQ(nettest::bodyOf(mount, users).size(), 4u);
  EXPECT_EQ(nettest::readBody<ev::MountEvent>(nettest::bodyOf(mount, users), users)->vehicle, cart);
}

TEST_F(PositionMountEventsTest, ATeleportMovesTheCopyOnFootIntoTheNewAreaAndSetsItsReturnPoint) {
  standing(bob, field);
  ASSERT_TRUE(rt::make<ev::TeleportEvent>(rt::String("bob"), yard, rt::String("town"), 80, 96)->run());
  EXPECT_FALSE(inLayer(field, bob));
  EXPECT_TRUE(inLayer(yard, bob));
  EXPECT_EQ(bob->getArea(), yard);
  EXPECT_EQ(bob->location.std(), "yard");
  // The copy keeps both the name of its area and the number; 7 is the id the yard was given in
  // SetUp.
  EXPECT_EQ(bob->__location_id, 7);
  EXPECT_EQ(bob->prevLocation.std(), "town");
  EXPECT_EQ(bob->prevX, 80);
  EXPECT_EQ(bob->prevY, 96);
  // A teleport without a return point clears it.
  rt::make<ev::TeleportEvent>(rt::String("bob"), field, rt::String(), 0, 0)->run();
  EXPECT_TRUE(inLayer(field, bob));
  EXPECT_FALSE(inLayer(yard, bob));
  EXPECT_TRUE(bob->prevLocation.isNull());
  // The return point goes as a whole: the coordinates fall back from 80 and 96 to 0 along with the
  // name.
  EXPECT_EQ(bob->prevX, 0);
  EXPECT_EQ(bob->prevY, 0);
}

TEST_F(PositionMountEventsTest, ATeleportToAnAreaThisGameLacksPlacesTheCopyNowhere) {
  standing(bob, field);
  // Set by hand so the check below can tell a name that was left alone from one that was never
  // there.
  bob->location = rt::String("field");
  auto lost = nettest::readBody<ev::TeleportEvent>(cat({{1, 99, 0}, str("town"), {1, 0, 0, 0, 2, 0, 0, 0}}), users);
  // Running still succeeds. The copy leaves the field and drops its sprite but gets no new area,
  // while the return point from the body is taken over as usual.
  ASSERT_TRUE(lost->run());
  EXPECT_FALSE(inLayer(field, bob));
  EXPECT_FALSE(bob->getArea());
  EXPECT_FALSE(bob->renderer);
  // 3 is the field's id. Without a new area there is nothing to replace it with, so the copy keeps
  // the number and name of its last known place.
  EXPECT_EQ(bob->__location_id, 3) << "the area it left";
  EXPECT_EQ(bob->location.std(), "field");
  EXPECT_EQ(bob->prevLocation.std(), "town");
  EXPECT_EQ(bob->prevX, 1);
  EXPECT_EQ(bob->prevY, 2);
}

TEST_F(PositionMountEventsTest, ATeleportOfARiderMovesTheVehicleWhereItStands) {
  rt::Ref<Vehicle> cart = vehicle(field, "", 120, 64);
  standing(bob, field);
  // Seats bob directly, without an event, so only the teleport is under test.
  cart->fakeMount(bob);
  // Read after the mount and just before the teleport. The event carries no position for the
  // vehicle, so it has to turn up in the yard at the same coordinates.
  const int32_t x = cart->xPos, y = cart->yTile;
  rt::make<ev::TeleportEvent>(rt::String("bob"), yard, rt::String(), 0, 0)->run();
  EXPECT_FALSE(inLayer(field, cart));
  EXPECT_TRUE(inLayer(yard, cart));
  EXPECT_EQ(cart->getArea(), yard);
  EXPECT_EQ(cart->xPos, x);
  EXPECT_EQ(cart->yTile, y);
  EXPECT_FALSE(cart->renderer);
  // A rider is not in the object layer himself. He follows through his vehicle, yet his own
  // location name and number are still brought up to date.
  EXPECT_FALSE(inLayer(yard, bob));
  EXPECT_EQ(bob->vehicle, cart);
  EXPECT_EQ(bob->location.std(), "yard");
  EXPECT_EQ(bob->__location_id, 7);
}

TEST_F(PositionMountEventsTest, ATeleportOfARiderIntoItsOwnVehiclesInteriorIsRefusedBeforeAnyStep) {
  rt::Ref<Vehicle> carrier = vehicle(field, "<interior area='cabin' enterX='16' enterY='32'/>");
  rt::Ref<Area> cabin = rt::as<Area>(carrier->getInterior(rt::make<mining::world::Areas>()));
  ASSERT_TRUE(cabin);
  // The interior gets a fixed id of its own, distinct from the field's 3 and the yard's 7.
  cabin->__loadId(9);
  standing(bob, field);
  carrier->fakeMount(bob);
  // Moving the carrier into the cabin would put the vehicle inside its own interior, so the event
  // throws. The return point "town" is passed along to show below that not even this was written
  // first.
  EXPECT_THROW(rt::make<ev::TeleportEvent>(rt::String("bob"), cabin, rt::String("town"), 1, 2)->run(), rt::Throw);
  EXPECT_TRUE(inLayer(field, carrier));
  EXPECT_FALSE(inLayer(cabin, carrier));
  EXPECT_TRUE(bob->prevLocation.isNull());
  // The refusal left bob seated, so he is taken off by hand before the fixture is taken down.
  carrier->fakeDismount();
}

TEST_F(PositionMountEventsTest, LeavingAVehicleInteriorRunsItsScriptOnceForThisGamesPlayer) {
  // The script hands its player to who, which each case replaces with a recorder, so the test sees
  // both how often it ran and for whom.
  const std::string script = "<interior area='cabin' enterX='16' enterY='32'/>"
                             "<playerLeaveInterior><action>who(player)</action></playerLeaveInterior>";
  struct Case {
    const char* what;
    // Takes the vehicle outside as an argument because a new one is made for each case; the
    // teleport has no use for it.
    std::function<rt::Ref<ev::NetworkEvent>(const rt::Ref<Vehicle>& other)> make;
  };
  const Case cases[] = {
      {"a teleport out",
       [this](const rt::Ref<Vehicle>&) {
         return rt::make<ev::TeleportEvent>(rt::String("bob"), yard, rt::String(), 0, 0);
       }},
      {"a mount of a vehicle outside",
       [](const rt::Ref<Vehicle>& other) { return rt::make<ev::MountEvent>(rt::String("bob"), other); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<Vehicle> carrier = vehicle(field, script, 300, 48);
    std::vector<rt::Dynamic> actors;
    carrier->vars->set(rt::String("who"), rt::Dynamic(rt::nativeFunction([&actors](rt::Args a) {
                         actors.push_back(rt::arg(a, 0));
                         return rt::Dynamic();
                       })));
    rt::Ref<Area> cabin = rt::as<Area>(carrier->getInterior(rt::make<mining::world::Areas>()));
    ASSERT_TRUE(cabin);
    // This link back from the interior to its vehicle is how leaving the area can reach the
    // carrier's script, so it is checked before anything depends on it.
    ASSERT_EQ(cabin->vehicle.get(), carrier.get());
    standing(bob, cabin, 16, 32);
    rt::Ref<Vehicle> other = vehicle(field);
    ASSERT_TRUE(c.make(other)->run());
    ASSERT_EQ(actors.size(), 1u);
    // bob is the one who leaves, but the script is run with ann, this game's own player.
    EXPECT_EQ(actors[0].as<Player>(), ann);
    EXPECT_FALSE(inLayer(cabin, bob));
    // Puts bob back to being nowhere for the next case. After the mount he must first leave the
    // other vehicle, which sets him down in an area; after the teleport he is in the yard. Either
    // way he is then taken out of it.
    if (bob->vehicle) other->fakeDismount();
    if (rt::Ref<Area> a = bob->getArea()) a->objects->destroyObject(bob, nullptr, nullptr);
  }
  // A copy in no area leaves nothing.
  rt::make<ev::TeleportEvent>(rt::String("bob"), yard, rt::String(), 0, 0)->run();
  // The loop left bob without an area, so this teleport has nothing to leave and simply adds him
  // to the yard.
  EXPECT_TRUE(inLayer(yard, bob));
}

TEST_F(PositionMountEventsTest, TheHiddenValueIsSetOnTheCopy) {
  rt::make<ev::HiddenChanged>(rt::String("bob"), rt::String("ghost"))->run();
  EXPECT_EQ(bob->hidden->get().toString().std(), "ghost");
  // A null value takes the hidden state away again.
  rt::make<ev::HiddenChanged>(rt::String("bob"), rt::String())->run();
  EXPECT_TRUE(bob->hidden->get().isNull());
  // cid was never named by an event, so his value shows that only the named copy is touched.
  EXPECT_TRUE(cid->hidden->get().isNull());
}

TEST_F(PositionMountEventsTest, AMountSeatsTheCopyAndADismountPutsItBesideTheVehicle) {
  rt::Ref<Vehicle> cart = vehicle(field);
  standing(bob, field);
  ASSERT_TRUE(rt::make<ev::MountEvent>(rt::String("bob"), cart)->run());
  EXPECT_EQ(bob->vehicle, cart);
  EXPECT_EQ(cart->getOwner().get(), bob.get());
  EXPECT_FALSE(inLayer(field, bob));
  // Bob gets a sprite while seated, so the dismount has one to fade in and the test can watch it.
  rt::Ref<mining::renderer::RemotePlayerRenderer> r = sprite(bob);
  ASSERT_TRUE(rt::make<ev::MountEvent>(rt::String("bob"), nullptr)->run());
  EXPECT_FALSE(bob->vehicle);
  EXPECT_FALSE(cart->getOwner());
  EXPECT_TRUE(inLayer(field, bob));
  // The rider's sprite fades back in over 10 frames.
  EXPECT_DOUBLE_EQ(r->get_alpha(), 0);
  // The sprite starts out fully transparent and must be fully opaque after exactly these ten
  // frames.
  for (int i = 0; i < 10; ++i) r->advanceFrame(1);
  EXPECT_DOUBLE_EQ(r->get_alpha(), 1);
  // A dismount of a copy that rides nothing changes nothing.
  ASSERT_TRUE(rt::make<ev::MountEvent>(rt::String("bob"), nullptr)->run());
  EXPECT_TRUE(inLayer(field, bob));
  EXPECT_FALSE(bob->vehicle);
}

TEST_F(PositionMountEventsTest, AMountOfARiddenVehicleTakesTheOtherRiderOffFirst) {
  struct Case {
    const char* what;
    bool localRider;
  };
  for (const Case& c : {Case{"another game's player", false}, Case{"this game's player", true}}) {
    SCOPED_TRACE(c.what);
    rt::Ref<Vehicle> cart = vehicle(field);
    rt::Ref<Player> rider = c.localRider ? ann : cid;
    // Only cid has to be placed; ann has been in the field since SetUp.
    if (!c.localRider) standing(cid, field);
    cart->fakeMount(rider);
    // ann is not drawn by a RemotePlayerRenderer, so there is no sprite to check when she is the
    // rider.
    rt::Ref<mining::renderer::RemotePlayerRenderer> riderSprite = c.localRider ? nullptr : sprite(cid);
    standing(bob, field);
    ASSERT_TRUE(rt::make<ev::MountEvent>(rt::String("bob"), cart)->run());
    // The former rider must lose the seat on his own side too and be back in the field; changing
    // only the vehicle's owner would leave two players who both think they ride it.
    EXPECT_FALSE(rider->vehicle);
    EXPECT_TRUE(inLayer(field, rider));
    EXPECT_EQ(bob->vehicle, cart);
    EXPECT_EQ(cart->getOwner().get(), bob.get());
    // No frame has been advanced since the dismount, so the fade is still at its start.
    if (riderSprite) { EXPECT_DOUBLE_EQ(riderSprite->get_alpha(), 0) << "fading back in"; }
    // Frees bob, so he does not enter the second case still seated in the first cart.
    cart->fakeDismount();
  }
}

TEST_F(PositionMountEventsTest, ACopySeatedElsewhereLeavesThatVehicleBeforeItMounts) {
  // The vehicles are 120 apart and 48 wide, so they do not overlap.
  rt::Ref<Vehicle> first = vehicle(field, "", 40), second = vehicle(field, "", 160);
  standing(bob, field);
  first->fakeMount(bob);
  rt::make<ev::MountEvent>(rt::String("bob"), second)->run();
  // Both ends of the link have to change: the first vehicle loses its owner, the second gains bob,
  // and bob's own field points to the second. A leftover owner would make the empty vehicle look
  // ridden.
  EXPECT_FALSE(first->getOwner());
  EXPECT_EQ(second->getOwner().get(), bob.get());
  EXPECT_EQ(bob->vehicle, second);
}

}  // namespace
