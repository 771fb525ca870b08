// A vehicle's fuel store, weight and cargo: every change reported once with
// its difference and kept within what the saved record holds, the action
// flag of the report, the weight over cargo, rider and interior (kept up to
// date, and refusing vehicles inside their own interiors), the first-find
// popup of new cargo and the cargo windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/ItemEvent.hpp"
#include "mining/support/EquipFixture.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/VehicleInventory.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Area;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

// The tests build a vehicle from inline XML, act on it through its own calls or by name, and
// compare what it reports, weighs or opens. Fuel tests read the events gathered by `listen`;
// weight tests fill inventories and an interior area with two materials of known weight; the cargo
// window test looks at the display layer. Each test builds its own vehicles, while the area and
// item definitions come from the set-up.
class VehicleFuelTest : public equiptest::EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    areatest::AreaFixture::defineArea(R"(<area id="hold"/>)");
    ore = def(R"(<item id="copper" type="material" weight="5"/>)");
    brick = def(R"(<item id="brick" type="material" weight="1"/>)");
  }
  // The popup list and the action flag are static, so a value left by one test would reach the
  // next. The items are released before the base class takes its world down.
  void TearDown() override {
    mining::ui::ItemFound::shown = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    ore = brick = nullptr;
    EquipFixture::TearDown();
  }

  // Both strings are pasted into the XML text, with attribute values in single quotes, so a value
  // must not contain one. The default gives a tank that holds 100.
  static rt::Ref<Vehicle> vehicle(const std::string& attrs = "fuel='100'", const std::string& inner = "") {
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='rover' health='10' " + attrs + ">" + inner + "</vehicle>")),
        rt::String("data/core/")));
    return rt::cast<Vehicle>(info->create(rt::Dynamic(0), rt::Dynamic(0)));
  }
  // The changes the vehicle reports ("update_fuel"), with the action flag
  // each one was dispatched under.
  struct Reports {
    std::vector<int32_t> changes;
    std::vector<bool> flags;
  };
  // The listener and the caller share the record, so it lives as long as either holds it. The flag
  // is copied during the dispatch because the vehicle puts the old value back afterwards, when it
  // would be too late to read it.
  static std::shared_ptr<Reports> listen(const rt::Ref<Vehicle>& v) {
    auto r = std::make_shared<Reports>();
    v->addEventListener(Vehicle::UPDATE_FUEL, rt::fn([r](rt::Ref<rt::Event> e) {
      r->changes.push_back(rt::cast<orvexfl::events::IntEvent>(e)->value);
      r->flags.push_back(orvexfl::TouchAdapter::__is_action_key);
    }));
    return r;
  }
  // An interior area the vehicle carries.
  static rt::Ref<Area> interiorOf(const rt::Ref<Vehicle>& v) {
    auto hold = rt::make<Area>(rt::String("hold"));
    hold->init();
    // The interior is set directly, so the vehicle's definition needs no interior element.
    v->interior = hold;
    return hold;
  }
  // A player standing inside, carrying `bricks` weight.
  rt::Ref<mining::Player> passenger(const rt::Ref<Area>& hold, int32_t bricks) {
    rt::Ref<mining::Player> p = remote(type());
    // A brick weighs 1, so the number of bricks is also the weight added.
    p->inventory->addItems(brick, bricks);
    hold->addObject(p);
    return p;
  }
  static int32_t weight(const rt::Ref<Vehicle>& v) { return v->getWeight().toInt(); }
  // The display added last to the window layer, or null.
  rt::Ref<platform::display::DisplayObject> topWindow() {
    // The window layer is the third child, at index 2. With two children or fewer it does not
    // exist yet, and asking for it would be out of range.
    if (app->container->get_numChildren() <= 2) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(2));
    return layer && layer->get_numChildren() > 0 ? layer->getChildAt(layer->get_numChildren() - 1) : nullptr;
  }

  rt::Ref<mining::item::ItemInfo> ore, brick;
};

TEST_F(VehicleFuelTest, EveryChangeIsReportedOnceAndStaysWithinTheRecord) {
  enum Op { Use, UseOne, Add, Set, Refuel };
  struct Case {
    const char* tank;
    int32_t start;
    Op op;
    int32_t amount;
    int32_t after;
    // Expected differences in order; an empty list means that no event may be sent.
    std::vector<int32_t> reported;
  } cases[] = {
      {"fuel='100'", 10, UseOne, 0, 9, {-1}},
      {"fuel='100'", 4, Use, 10, 0, {-4}},
      {"fuel='100'", 80, Add, 50, 100, {20}},
      {"fuel='100'", 100, Add, 5, 100, {}},
      {"fuel='100'", 0, Set, 500, 500, {500}},
      {"fuel='100'", 0, Refuel, 0, 100, {100}},
      {"fuel='100'", 100, Refuel, 0, 100, {}},
      {"fuel='0'", 0, Add, 5, 0, {}},
      // The record holds 0 to 16,777,215: a store is never set outside.
      {"fuel='100'", 10, Add, -30, 0, {-10}},
      {"fuel='100'", 7, Set, -5, 0, {-7}},
      {"fuel='100'", 0, Set, 20000000, 0xFFFFFF, {0xFFFFFF}},
      {"fuel='100'", 3, Use, -2147483647, 0xFFFFFF, {0xFFFFFF - 3}},
      {"fuel='2147483647'", 0, Refuel, 0, 0xFFFFFF, {0xFFFFFF}},
  };
  // The difference is the change that really took place, not the amount asked for: using 10 from a
  // store of 4 stops at 0 and reports -4. Using -2147483647 from 3 would give 2147483650, which is
  // past the 32-bit range, yet it must end at 16,777,215 and report 16,777,212.
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = vehicle(c.tank);
    v->fuel = c.start;
    // Listening starts after the first amount is written, so only the operation under test is
    // recorded.
    auto r = listen(v);
    switch (c.op) {
      case Use: v->useFuel(c.amount); break;
      // Called by name without arguments to reach the default amount, which takes 1: 10 becomes 9.
      case UseOne: rt::Reflect::callField(rt::Dynamic(v), rt::Atom("useFuel"), std::initializer_list<rt::Dynamic>{}); break;
      case Add: v->addFuel(c.amount); break;
      // Setting is bounded by the record and not by the tank, so 500 stays 500 in a tank of 100,
      // where adding stops at 100.
      case Set: v->setFuel(c.amount); break;
      case Refuel: v->refuel(); break;
    }
    EXPECT_EQ(v->fuel, c.after) << c.tank << " from " << c.start << " op " << c.op << " " << c.amount;
    EXPECT_EQ(r->changes, c.reported) << c.tank << " from " << c.start << " op " << c.op << " " << c.amount;
  }
}

TEST_F(VehicleFuelTest, ScriptsWritingTheStoreAreKeptWithinTheRecord) {
  rt::Ref<Vehicle> v = vehicle();
  v->fuel = 0;
  auto r = listen(v);
  // The three writes go to one vehicle, so each difference starts from the amount kept before: 0
  // to 40 reports 40, -1 is kept as 0 and reports -40, and 1 << 25 (33,554,432) is kept as
  // 16,777,215.
  for (auto [written, kept] : {std::pair{40, 40}, std::pair{-1, 0}, std::pair{1 << 25, 0xFFFFFF}}) {
    rt::Reflect::setProperty(rt::Dynamic(v), rt::Atom("fuel"), rt::Dynamic(written));
    EXPECT_EQ(v->fuel, kept) << written;
    EXPECT_EQ(rt::Reflect::getProperty(rt::Dynamic(v), rt::Atom("fuel")).toInt(), kept) << written;
  }
  EXPECT_EQ(r->changes, (std::vector<int32_t>{40, -40, 0xFFFFFF}));
}

// A local rider raises the flag for the length of the dispatch. With a remote rider or none, the
// listener sees whatever value was there before, and in every case that value stands again
// afterwards.
TEST_F(VehicleFuelTest, ReportsCarryTheActionFlagOfTheLocalRiderOnly) {
  struct Case {
    const char* rider;
    bool flagBefore;
    bool flagSeen;
  } cases[] = {
      {"local", false, true},
      {"remote", false, false},
      {"remote", true, true},
      {"none", false, false},
      {"none", true, true},
  };
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = vehicle();
    const std::string who = c.rider;
    // Both branches are turned into the same reference type because the conditional needs one;
    // "none" leaves the vehicle without a rider.
    if (who != "none") v->player = who == "local" ? rt::Ref<rt::Object>(player) : rt::Ref<rt::Object>(remote());
    v->fuel = 0;
    auto r = listen(v);
    orvexfl::TouchAdapter::__is_action_key = c.flagBefore;
    // An empty tank is a change like any other: it is reported (and so sent).
    v->setFuel(30);
    v->useFuel(30);
    EXPECT_EQ(r->changes, (std::vector<int32_t>{30, -30})) << who;
    EXPECT_EQ(r->flags, (std::vector<bool>{c.flagSeen, c.flagSeen})) << who << " " << c.flagBefore;
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, c.flagBefore) << "restored after " << who;
  }
}

TEST_F(VehicleFuelTest, TheGaugeReadsTheStoreAgainstTheCapacity) {
  rt::Ref<Vehicle> v = vehicle();
  v->fuel = 25;
  EXPECT_DOUBLE_EQ(v->getFuelPercent(), 0.25);
  EXPECT_TRUE(v->hasFuel());
  EXPECT_TRUE(v->canAddFuel());
  EXPECT_EQ(v->getUsableFuel(), 25);
  EXPECT_EQ(v->getMaxFuel(), 100);
  EXPECT_DOUBLE_EQ(v->getMultiplier(), 1.0);
  v->fuel = 100;
  EXPECT_FALSE(v->canAddFuel());
  rt::Ref<Vehicle> none = vehicle("fuel='0'");
  EXPECT_FALSE(none->hasFuel());
  // With a capacity of 0 the share is a division by zero, so callers must expect a value that is
  // not finite.
  EXPECT_FALSE(std::isfinite(none->getFuelPercent()));
}

TEST_F(VehicleFuelTest, WeightSumsCargoRiderAndInterior) {
  rt::Ref<Vehicle> v = vehicle("fuel='100' max_weight='70'");
  v->inventory->addItems(ore, 8);  // 40
  player->inventory->addItems(brick, 25);
  v->player = player;
  passenger(interiorOf(v), 10);
  // 8 ore at 5 make 40, the rider's bricks add 25 and the passenger's 10: 75 in all, above the
  // limit of 70.
  EXPECT_EQ(weight(v), 75);
  EXPECT_TRUE(v->isOverweight());
  // The load is 75 each time. A load equal to the limit is still allowed, 74 is exceeded, and a
  // limit of 0 means no limit.
  for (auto [limit, over] : {std::pair{"75", false}, std::pair{"0", false}, std::pair{"74", true}}) {
    rt::Ref<Vehicle> w = vehicle(std::string("fuel='100' max_weight='") + limit + "'");
    w->inventory->addItems(ore, 15);  // 75
    EXPECT_EQ(w->isOverweight(), over) << limit;
  }
}

TEST_F(VehicleFuelTest, WeightFollowsEveryChangeInside) {
  rt::Ref<Vehicle> v = vehicle();
  rt::Ref<Area> hold = interiorOf(v);
  rt::Ref<mining::Player> walker = passenger(hold, 10);
  rt::Ref<Vehicle> parked = vehicle();
  parked->inventory->addItems(ore, 2);
  hold->addObject(parked);
  // The walker's 10 and the parked vehicle's two ore, also 10.
  EXPECT_EQ(weight(v), 20);
  EXPECT_EQ(weight(v), 20);  // asked again: the same
  walker->inventory->addItems(brick, 3);
  EXPECT_EQ(weight(v), 23);
  parked->inventory->addItems(ore, 1);
  EXPECT_EQ(weight(v), 28);
  // A vehicle inside weighs its rider too.
  rt::Ref<mining::Player> driver = remote();
  driver->inventory->addItems(brick, 4);
  // The driver is not added to the area, so its 4 can only be counted through the parked vehicle:
  // 28 becomes 32.
  parked->player = driver;
  EXPECT_EQ(weight(v), 32);
  // The walker leaves with 10 + 3 bricks, so 32 falls to 19: 15 of ore and the driver's 4.
  hold->removeObject(walker);
  EXPECT_EQ(weight(v), 19);
  v->inventory->addItems(brick, 1);
  EXPECT_EQ(weight(v), 20);
  // Dropping the interior takes its whole load away and leaves the one brick in the vehicle's own
  // cargo.
  v->interior = nullptr;
  EXPECT_EQ(weight(v), 1);
}

TEST_F(VehicleFuelTest, AVehicleInsideItsOwnInteriorIsRefused) {
  auto thrown = [](const rt::Ref<Vehicle>& v) {
    try {
      v->getWeight();
    } catch (...) {
      return rt::currentExceptionValue().toString().std();
    }
    return std::string("<none>");
  };
  rt::Ref<Vehicle> self = vehicle();
  interiorOf(self)->addObject(self);
  EXPECT_EQ(thrown(self), "Vehicle cannot be inside itself!");
  // Two vehicles in each other's interiors: refused, not an endless descent.
  rt::Ref<Vehicle> a = vehicle(), b = vehicle();
  rt::Ref<Area> insideA = interiorOf(a), insideB = interiorOf(b);
  insideA->addObject(b);
  insideB->addObject(a);
  EXPECT_EQ(thrown(a), "Vehicle cannot be inside itself!");
  // Asked right after the first refusal: a descent cut short must leave no mark that changes the
  // next answer.
  EXPECT_EQ(thrown(b), "Vehicle cannot be inside itself!");
  // Once apart, both weigh again.
  insideB->removeObject(a);
  a->inventory->addItems(ore, 1);
  // `b` is still inside `a` but weighs nothing, so only the ore counts.
  EXPECT_EQ(weight(a), 5);
  EXPECT_EQ(weight(b), 0);
  // Taking one object out is no weighing of the whole.
  EXPECT_EQ(self->getAddWeight(self), 0);
}

TEST_F(VehicleFuelTest, AddedWeightLeavesTheGivenObjectOut) {
  rt::Ref<Vehicle> v = vehicle();
  EXPECT_EQ(v->getAddWeight(player), 0);  // no interior
  rt::Ref<Area> hold = interiorOf(v);
  rt::Ref<mining::Player> a = passenger(hold, 6);
  rt::Ref<mining::Player> b = passenger(hold, 9);
  EXPECT_EQ(v->getAddWeight(a), 9);
  EXPECT_EQ(v->getAddWeight(b), 6);
  // The player is not in the interior, so nothing is left out and both passengers count: 6 + 9.
  EXPECT_EQ(v->getAddWeight(player), 15);
}

TEST_F(VehicleFuelTest, NewCargoIsFoundOnceByTheLocalRider) {
  struct Case {
    const char* name;
    const char* popupAttr;
    bool discover, local, ridden;
    bool popup, seen;
  } cases[] = {
      {"local rider", "true", true, true, true, true, true},
      {"popups off in the type", "false", true, true, true, false, true},
      {"discovery off", "true", false, true, true, false, true},
      {"remote rider", "true", true, false, true, false, true},
      {"parked", "true", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so popups of an earlier one are not counted again.
    mining::ui::ItemFound::shown = rt::make<rt::Array<rt::Ref<mining::item::ItemInfo>>>();
    mining::Player::ITEM_DISCOVER = c.discover;
    auto hero = type(kSlots, std::string("foundItemPopup='") + c.popupAttr + "'");
    rt::Ref<mining::Player> rider = c.local ? local(hero) : remote(hero);
    rt::Ref<Vehicle> v = vehicle();
    if (c.ridden) v->player = rider;
    v->inventory->addItems(ore, 2);
    v->inventory->addItems(ore, 1);  // more of a stack already there
    // Popup and memory are separate: with popups or discovery off, or with a remote rider, the
    // item still counts as seen. Only the parked vehicle, which has no rider to tell, leaves it
    // unseen.
    EXPECT_EQ(mining::ui::ItemFound::shown->length(), c.popup ? 1 : 0) << c.name;
    EXPECT_EQ(rider->hasSeenItem(ore->id), c.seen) << c.name;
  }
  // The switch is static and the last case's value would otherwise stay in force; the check below
  // needs discovery on, so that only the category can hold the popup back.
  mining::Player::ITEM_DISCOVER = true;
  // Items of the category "none" are never found.
  mining::ui::ItemFound::shown = rt::make<rt::Array<rt::Ref<mining::item::ItemInfo>>>();
  rt::Ref<mining::item::ItemInfo> hidden = def(R"(<item id="ghost" type="none"/>)");
  rt::Ref<Vehicle> v = vehicle();
  v->player = player;
  v->inventory->addItems(hidden, 1);
  EXPECT_EQ(mining::ui::ItemFound::shown->length(), 0);
  EXPECT_FALSE(player->hasSeenItem(hidden->id));
}

TEST_F(VehicleFuelTest, TheCargoWindowOpensForTheAskingPlayerOrTheRider) {
  rt::Ref<Vehicle> parked = vehicle();
  parked->manageInventory(nullptr);
  EXPECT_FALSE(topWindow());  // nobody asked, nobody rides
  parked->manageInventory(player);
  EXPECT_TRUE(rt::as<mining::ui::VehicleInventory>(topWindow()));
  rt::Ref<Vehicle> drone = vehicle("fuel='10' drone='true'");
  drone->player = player;
  // Nobody is named here, so the rider is taken as the one asking, and a drone opens a different
  // kind of window.
  drone->manageInventory(nullptr);
  EXPECT_TRUE(rt::as<mining::ui::WeightInventoryWindow>(topWindow()));
  // The cargo faces: the whole reach for users, the cargo for the watchers.
  EXPECT_EQ(parked->getInventory().as<rt::Object>().get(), parked->fullInventory.get());
  // Pointers are compared, not contents: the same inventory object must come back, not an equal
  // copy.
  EXPECT_EQ(parked->getBaseInventory().as<rt::Object>().get(), parked->inventory.get());
  EXPECT_EQ(parked->getWatchInventory().as<rt::Object>().get(), parked->inventory.get());
}

}  // namespace
