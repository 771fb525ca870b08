// Getting into and out of vehicles in a running game: who may get in, the
// order of the steps for the local and a remote rider, mounting across
// areas behind a fade (and what a changed world does to it), leaving into
// the interior, drones going home, the silent forms that replay other
// games' riders, and that nothing is left behind when vehicles and their
// areas go.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/State.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/VehicleGUI.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ByName.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::Player;
using mining::world::Area;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

class VehicleMountTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    areatest::AreaFixture::defineArea(R"(<area id="yard"/>)");
    areatest::AreaFixture::defineArea(R"(<area id="cart_inside"/>)");
    yard = rt::make<Area>(rt::String("yard"));
    yard->init();
  }
  void TearDown() override {
    mining::ui::DialogueBox::open = nullptr;
    yard = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A vehicle 48 x 32 of `attrs` and child elements `inner`, at (x, y) in `where` (null: nowhere).
  static rt::Ref<Vehicle> vehicle(const std::string& attrs, const std::string& inner = "", int32_t x = 100,
                                  int32_t y = 48, const rt::Ref<Area>& where = nullptr) {
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' width='48' height='32' " + attrs + ">" + inner +
                                         "</vehicle>")),
        rt::String("")));
    rt::Ref<Vehicle> v = rt::as<Vehicle>(info->create(rt::Dynamic(x), rt::Dynamic(y)));
    if (where) where->addObject(v);
    return v;
  }
  // A player standing at (x, y) of `where`: the local one (its first ride
  // already explained) or a remote one.
  rt::Ref<Player> standing(bool isLocal, const rt::Ref<Area>& where, int32_t x = 32, int32_t y = 48) {
    rt::Ref<Player> p = isLocal ? local() : remote();
    if (isLocal) p->state->setFlag(rt::String("vehicle.explain"), true);
    p->setPosition(x, y, true);
    where->addObject(p);
    return p;
  }
  static bool inLayer(const rt::Ref<Area>& a, const rt::Ref<Player>& p) {
    return a->objects->contains(p.get());
  }
  // Frames until `done` holds (at most n).
  void frames(int n, const std::function<bool()>& done) {
    for (int i = 0; i < n && !done(); ++i) frame();
  }

  rt::Ref<Area> yard;
};

// Mounting in one area: the rider leaves the object layer and its sprite,
// the vehicle takes the rider's inventory behind its cargo (a drone only the
// rider's), "mount" and "update_mount" are told, and only the local rider
// gets the HUD. Leaving reverses it beside the vehicle.
TEST_F(VehicleMountTest, MountAndDismountInOneAreaForLocalAndRemoteRiders) {
  struct Case {
    bool local;
    bool drone;
  };
  for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.local ? "local" : "remote") + (c.drone ? " drone" : ""));
    auto cart = vehicle(c.drone ? "drone='true'" : "", "", 100, 48, field);
    rt::Ref<Player> p = standing(c.local, field);
    std::vector<std::string> told;
    p->addEventListener(Player::MOUNT, rt::fn([&](rt::Ref<rt::Event>) { told.push_back("mount"); }));
    cart->addEventListener(Vehicle::UPDATE_MOUNT, rt::fn([&](rt::Ref<rt::Event>) { told.push_back("update"); }));

    cart->mount(p);
    EXPECT_EQ(p->vehicle.get(), cart.get());
    EXPECT_EQ(cart->player.get(), p.get());
    EXPECT_FALSE(inLayer(field, p));
    EXPECT_FALSE(p->renderer);
    EXPECT_EQ(told, (std::vector<std::string>{"mount", "update"}));
    ASSERT_TRUE(cart->fullInventory);
    std::vector<mining::item::BaseInventory*> reach;
    for (const auto& i : cart->fullInventory->inventories->items()) reach.push_back(i.get());
    std::vector<mining::item::BaseInventory*> expected;
    if (!c.drone) expected.push_back(cart->inventory.get());
    expected.push_back(p->inventory.get());
    EXPECT_EQ(reach, expected);
    EXPECT_EQ(static_cast<bool>(cart->gui), c.local);
    EXPECT_EQ(cart->hasControl(), c.local);
    EXPECT_TRUE(cart->isMounted());
    EXPECT_EQ(field->dronePlayers, c.drone ? 1 : 0);

    told.clear();
    cart->dismount();
    EXPECT_FALSE(p->vehicle);
    EXPECT_FALSE(cart->player);
    EXPECT_TRUE(inLayer(field, p));
    EXPECT_EQ(told, (std::vector<std::string>{"mount", "update"}));
    // Beside the vehicle (its middle, 16 wide) or, for a drone, back where the body stood.
    EXPECT_EQ(p->xPos, c.drone ? 32 : 100 + 24 - 8);
    EXPECT_EQ(p->yTile, 48);
    EXPECT_EQ(field->dronePlayers, 0);
    EXPECT_EQ(cart->fullInventory->inventories->length(), c.drone ? 0 : 1);
    field->removeObject(p);
    field->removeObject(cart);
  }
}

TEST_F(VehicleMountTest, RefusalsWarnTheRiderAndChangeNothing) {
  auto cart = vehicle("", "", 100, 48, field);
  rt::Ref<Player> first = standing(false, field);
  cart->mount(first);
  ASSERT_EQ(cart->player.get(), first.get());
  // A vehicle in use: the warning only when asked for.
  rt::Ref<Player> second = standing(true, field, 64);
  int shown = 0;
  second->addEventListener(Player::WARNING, rt::fn([&](rt::Ref<rt::Event>) { ++shown; }));
  EXPECT_FALSE(cart->canMount(second, false));
  EXPECT_EQ(shown, 0);
  cart->mount(second);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(cart->player.get(), first.get());
  EXPECT_FALSE(second->vehicle);
  EXPECT_TRUE(inLayer(field, second));
  // A player in no area is ignored.
  cart->fakeDismount();
  field->removeObject(second);
  cart->mount(second);
  EXPECT_FALSE(cart->player);
}

TEST_F(VehicleMountTest, TheFirstLocalRideIsExplainedOnceBeforeMounting) {
  auto cart = vehicle("", "", 100, 48, field);
  rt::Ref<Player> p = local();
  p->setPosition(32, 48, true);
  field->addObject(p);
  cart->mount(p);
  ASSERT_TRUE(mining::ui::DialogueBox::open);
  ASSERT_EQ(mining::ui::DialogueBox::open->length(), 1);
  EXPECT_TRUE(p->state->getFlag(rt::String("vehicle.explain")));
  frame(30);  // the box slides in
  EXPECT_FALSE(cart->player);
  mining::ui::DialogueBox::open->get(0)->close();
  frames(60, [&] { return static_cast<bool>(cart->player); });
  EXPECT_EQ(cart->player.get(), p.get());
  // The next ride goes straight in.
  cart->dismount();
  cart->mount(p);
  EXPECT_EQ(cart->player.get(), p.get());
}

// Across areas the player is moved to the vehicle behind a 15-frame fade,
// keeping its coordinates; what changed meanwhile is looked at again in the
// middle of the fade, and then nothing happens: the player stays in an area
// and no drone area stays counted.
TEST_F(VehicleMountTest, MountingFromAnotherAreaRechecksAtTheMiddleOfTheFade) {
  enum Change { kNone, kTaken, kVehicleGone, kPlayerGone };
  for (Change change : {kNone, kTaken, kVehicleGone, kPlayerGone}) {
    SCOPED_TRACE(change);
    auto drone = vehicle("drone='true'", "", 100, 48, yard);
    rt::Ref<Player> p = standing(false, field, 40, 32);
    drone->mount(p);
    EXPECT_FALSE(drone->player);  // nothing before the fade's middle
    EXPECT_EQ(field->dronePlayers, 1);
    rt::Ref<Player> other = standing(false, yard);
    if (change == kTaken) drone->fakeMount(other);
    if (change == kVehicleGone) yard->removeObject(drone);
    if (change == kPlayerGone) field->removeObject(p);
    frame(30);
    if (change == kNone) {
      EXPECT_EQ(drone->player.get(), p.get());
      EXPECT_EQ(p->xPos, 40);
      EXPECT_EQ(p->yTile, 32);
      EXPECT_FALSE(inLayer(yard, p));
      EXPECT_EQ(drone->droneArea.get(), field.get());
    } else {
      EXPECT_NE(drone->player.get(), p.get());
      EXPECT_FALSE(p->vehicle);
      if (change != kPlayerGone) {
        EXPECT_TRUE(inLayer(field, p));
      }
    }
    // The body's area is counted once for a drone that is ridden, else not at all.
    EXPECT_EQ(field->dronePlayers, change == kNone ? 1 : 0);
    drone->fakeDismount();
    EXPECT_EQ(field->dronePlayers, 0);
    EXPECT_EQ(yard->dronePlayers, 0);
    if (inLayer(field, p)) field->removeObject(p);
    yard->removeObject(other);
  }
}

// A drone ridden away from the body: the body's area stays active for the
// session while the rider is away; leaving takes the rider home behind a
// fade and gives back the return point it had.
TEST_F(VehicleMountTest, ADroneRiderGoesHomeWithItsReturnPoint) {
  npctest::FakeSessionScope session;
  session->host("me", rt::Dynamic(local()));
  session->addRemote("ann", nullptr);
  auto drone = vehicle("drone='true'", "", 100, 48, yard);
  rt::Ref<Player> p = standing(false, field, 40, 32);
  p->prevLocation = rt::String("town");
  p->prevX = 5;
  p->prevY = 6;
  drone->mount(p);
  frame(30);
  ASSERT_EQ(drone->player.get(), p.get());
  ASSERT_FALSE(inLayer(field, p));
  EXPECT_TRUE(field->hasActivePlayer());
  p->prevLocation = rt::String();
  p->prevX = p->prevY = 0;
  drone->dismount();
  EXPECT_EQ(drone->player.get(), p.get());  // behind the fade
  frame(30);
  EXPECT_FALSE(drone->player);
  EXPECT_EQ(p->getArea().get(), field.get());
  EXPECT_EQ(p->xPos, 40);
  EXPECT_EQ(p->yTile, 32);
  EXPECT_EQ(p->prevLocation, rt::String("town"));
  EXPECT_EQ(p->prevX, 5);
  EXPECT_EQ(p->prevY, 6);
  EXPECT_EQ(field->dronePlayers, 0);
  EXPECT_FALSE(drone->droneArea);
  field->removeObject(p);
  EXPECT_FALSE(field->hasActivePlayer());
}

// A vehicle with an interior lets its rider out inside, behind the iris,
// while it has health; a wrecked one puts the rider beside it without the
// "dismount" script. The silent form goes inside at once, and a drone
// doing so also gives its body's area and return point back.
TEST_F(VehicleMountTest, LeavingAVehicleWithAnInterior) {
  const std::string inner =
      "<interior area='cart_inside' enterX='16' enterY='32' operateX='24' operateY='40'/>";
  struct Case {
    const char* attrs;
    int health;
    bool silent;
    bool inside;
  } cases[] = {
      {"health='5'", 5, false, true},
      {"health='5'", 0, false, false},
      {"health='5'", 5, true, true},
      {"health='5' drone='true'", 5, true, true},
  };
  // The host makes interiors itself.
  npctest::FakeSessionScope session;
  session->host("me", rt::Dynamic(local()));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + " health " + std::to_string(c.health) + (c.silent ? " silent" : ""));
    auto cart = vehicle(c.attrs, inner, 100, 48, field);
    rt::Ref<Player> p = standing(false, field, 20, 48);
    p->prevLocation = rt::String("town");
    cart->fakeMount(p);
    p->prevLocation = rt::String();
    cart->health = c.health;
    if (c.silent) {
      cart->fakeDismount();
    } else {
      cart->dismount();
      frames(120, [&] { return !cart->player; });
    }
    EXPECT_FALSE(cart->player);
    ASSERT_TRUE(p->getArea());
    EXPECT_EQ(p->getArea()->id == rt::String("cart_inside"), c.inside);
    if (c.silent) {
      EXPECT_EQ(p->location, rt::String("cart_inside"));
    }
    EXPECT_EQ(field->dronePlayers, 0);
    EXPECT_FALSE(cart->droneArea);
    if (std::string(c.attrs).find("drone") != std::string::npos) {
      EXPECT_EQ(p->prevLocation, rt::String("town"));
    }
    if (rt::Ref<Area> a = p->getArea()) a->removeObject(p);
    field->removeObject(cart);
  }
}

// A drone whose body stood in an interior that has left the world: the body
// is moved to where that interior's owner went down, and the counts follow.
TEST_F(VehicleMountTest, ADroneBodyInAVanishedInteriorFallsBackToTheOwnersPlace) {
  auto carrier = vehicle("", "<interior area='cart_inside' enterX='16' enterY='32'/>", 200, 64, field);
  rt::Ref<Area> inside = rt::as<Area>(carrier->getInterior(rt::make<mining::world::Areas>()));
  ASSERT_TRUE(inside);
  auto drone = vehicle("drone='true'", "", 100, 48, yard);
  rt::Ref<Player> p = standing(false, inside, 8, 16);
  drone->fakeMount(p);
  EXPECT_EQ(inside->dronePlayers, 1);
  field->removeObject(carrier);
  drone->checkDroneArea();
  EXPECT_EQ(inside->dronePlayers, 0);
  EXPECT_EQ(field->dronePlayers, 1);
  EXPECT_EQ(drone->droneX, 200);
  EXPECT_EQ(drone->droneY, 64);
  drone->fakeDismount();
  EXPECT_EQ(p->getArea().get(), field.get());
  EXPECT_EQ(p->xPos, 200);
  EXPECT_EQ(field->dronePlayers, 0);
}

// The silent forms replay other games' riders: no HUD, no camera, the
// sprite reference dropped but not taken off the display. Restoring a saved
// rider rebuilds the local rider's HUD and never hides the familiar.
TEST_F(VehicleMountTest, SilentAndRestoringFormsMakeNoHudForRemoteRiders) {
  auto cart = vehicle("allowFamiliar='false'", "", 100, 48, field);
  rt::Ref<Player> remote = standing(false, field);
  cart->fakeMount(remote);
  EXPECT_EQ(remote->vehicle.get(), cart.get());
  EXPECT_FALSE(cart->gui);
  EXPECT_FALSE(remote->familiar->familiar);
  cart->fakeDismount();
  EXPECT_FALSE(remote->gui);
  EXPECT_EQ(remote->location, rt::String("field"));
  EXPECT_TRUE(inLayer(field, remote));

  rt::Ref<Player> me = local();
  cart->setPlayer(me);
  EXPECT_EQ(me->vehicle.get(), cart.get());
  EXPECT_FALSE(me->familiar->familiar);
  rt::Ref<rt::Object> hud = cart->gui;
  ASSERT_TRUE(hud);
  cart->setPlayer(me);  // the same rider: only the HUD is built again
  EXPECT_EQ(cart->gui.get(), hud.get());
  EXPECT_EQ(me->vehicle.get(), cart.get());
  // A new rider takes the place of the old one at once.
  cart->setPlayer(remote);
  EXPECT_FALSE(me->vehicle);
  EXPECT_EQ(cart->player.get(), remote.get());
}

TEST_F(VehicleMountTest, ALeavingWithoutAnAreaKeepsTheRider) {
  auto cart = vehicle("");
  rt::Ref<Player> p = remote();
  cart->setPlayer(p);
  cart->doDismount();
  cart->dismount(true);
  EXPECT_EQ(cart->player.get(), p.get());
  EXPECT_EQ(p->vehicle.get(), cart.get());
}

// Placing the rider asks the rider's own movement rules in the vehicle's
// area; the rider is in no area again afterwards.
TEST_F(VehicleMountTest, CanPlacePlayerLendsTheVehiclesAreaOnlyForTheQuestion) {
  auto ground = ascii_area::AsciiArea{{"    ", "    ", "####"}}.build();
  auto cart = vehicle("", "", 0, 16, ground);
  rt::Ref<Player> p = remote();
  p->setPosition(0, 16, true);
  ground->addObject(p);
  cart->fakeMount(p);
  ASSERT_FALSE(p->get_area());
  EXPECT_TRUE(cart->canPlacePlayer(1, 1));   // open, standing on the floor
  EXPECT_FALSE(p->get_area());
  EXPECT_FALSE(cart->canPlacePlayer(1, 0));  // nothing to stand on
  EXPECT_FALSE(p->get_area());
  cart->fakeDismount();
  EXPECT_FALSE(cart->canPlacePlayer(1, 1));  // no rider to place
}

TEST_F(VehicleMountTest, ReplayEntryPointsAreReachableByName) {
  auto cart = vehicle("", "", 100, 48, field);
  rt::Ref<Player> p = standing(false, field);
  const rt::Dynamic v(cart);
  rt::ByName::callReflected(v, rt::Atom("fakeMount"), {rt::Dynamic(p)});
  EXPECT_EQ(cart->player.get(), p.get());
  rt::ByName::callReflected(v, rt::Atom("fakeDismount"), {});
  EXPECT_FALSE(cart->player);
  rt::ByName::callReflected(v, rt::Atom("fakeMount"), {rt::Dynamic(p)});
  rt::ByName::callReflected(v, rt::Atom("doDismount"), {});
  EXPECT_FALSE(cart->player);
  EXPECT_TRUE(inLayer(field, p));
  EXPECT_EQ(rt::ByName::reflectField(v, rt::Atom("droneArea")).isNull(), true);
}

// Rides, drones and interiors leave nothing behind once the vehicle and its
// areas are gone.
TEST_F(VehicleMountTest, NothingLeaksWhenVehiclesAndTheirAreasGo) {
  auto once = [&] {
    auto home = rt::make<Area>(rt::String("yard"));
    home->init();
    auto cart = vehicle("", "<interior area='cart_inside' enterX='16' enterY='32'/>", 100, 48, home);
    auto drone = vehicle("drone='true'", "", 300, 48, field);
    rt::Ref<Player> p = standing(false, home);
    cart->fakeMount(p);
    cart->fakeDismount();  // into the interior
    if (rt::Ref<Area> a = p->getArea()) a->removeObject(p);
    home->addObject(p);
    // A drone destroyed while its rider is away sets the rider down at home
    // behind a fade, then goes.
    drone->fakeMount(p);
    drone->destroy(rt::Dynamic(), rt::Dynamic());
    frame(30);
    EXPECT_EQ(p->getArea().get(), home.get());
    EXPECT_FALSE(field->objects->contains(drone.get()));
    EXPECT_EQ(home->dronePlayers, 0);
    home->removeObject(p);
    home->removeObject(cart);
    home->destroy();
  };
  testsupport::expectNoLiveGrowth(once, 2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
