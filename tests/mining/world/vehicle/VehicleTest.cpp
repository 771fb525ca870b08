// The vehicle object: what construction takes from the definition, names,
// which writes keep a vehicle, and the action flag around script events.
#include <gtest/gtest.h>

#include <vector>

#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Event.hpp"

using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

namespace {

// Parses short XML texts into VehicleInfo objects, constructs vehicles from them and checks the
// resulting fields, answers and events. Several tests walk a table of cases and stream the case
// into the failure message, so a failing row can be told apart. A built vehicle belongs to no area
// until a test adds it to the field. Tests that need a rider take the local or remote player from
// the fixture. Two statics outlive a test, TouchAdapter::__is_action_key and Area::__WRITE_IDS, so
// the tests that write them set them back by hand.
class VehicleTest : public playertest::LocalPlayerFixture {
 protected:
  static rt::Ref<VehicleInfo> define(const std::string& attrs, const std::string& inner = "",
                                     const std::string& id = "v1") {
    // Attributes are pasted into the tag as text: values need single quotes, and attrs must not
    // repeat id or health, since XML allows an attribute once per element.
    return rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='" + id + "' health='10' " + attrs + ">" + inner + "</vehicle>")),
        rt::String("")));
  }
  static rt::Ref<Vehicle> build(const std::string& attrs, const std::string& inner = "", const std::string& id = "v1") {
    return rt::make<Vehicle>(define(attrs, inner, id), 16, 32);
  }
  // A limit holds its number in the second half of a Pair. When the Mutable holds something else
  // the cast gives null, and a null Dynamic is returned instead of dereferencing it.
  static rt::Dynamic pairValue(const rt::Ref<orvex::common::mutables::Mutable>& m) {
    rt::Ref<orvex::common::Pair> p = m->get().as<orvex::common::Pair>();
    return p ? p->second : rt::Dynamic();
  }
};

TEST_F(VehicleTest, SwitchesComparedWithTheirExactText) {
  struct Case {
    const char* attrs;
    bool vertical, aboveGround, addExp, canDismount, allowFamiliar, hasO2;
  };
  // A switch leaves its default for one exact spelling: type='car' clears vertical, 'CAR' does
  // not. An absent allowFamiliar follows canDismount, so canDismount='false' alone turns both off,
  // while 'yes' keeps familiars allowed. The drone row ends with familiars off although the
  // attribute says 'true'.
  const Case cases[] = {
      {"", true, false, true, true, true, false},
      {"type='car'", false, false, true, true, true, false},
      {"type='CAR'", true, false, true, true, true, false},
      {"underground='false' addExp='false'", true, true, false, true, true, false},
      {"underground='FALSE' addExp='no'", true, false, true, true, true, false},
      {"canDismount='false'", true, false, true, false, false, false},
      {"canDismount='false' allowFamiliar='yes'", true, false, true, false, true, false},
      {"allowFamiliar='false'", true, false, true, true, false, false},
      {"drone='true' allowFamiliar='true'", true, false, true, true, false, true},
  };
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = build(c.attrs);
    EXPECT_EQ(v->vertical, c.vertical) << c.attrs;
    EXPECT_EQ(v->aboveGround, c.aboveGround) << c.attrs;
    EXPECT_EQ(v->addExp, c.addExp) << c.attrs;
    EXPECT_EQ(v->_canDismount, c.canDismount) << c.attrs;
    EXPECT_EQ(v->_allowFamiliar, c.allowFamiliar) << c.attrs;
    EXPECT_EQ(v->hasO2, c.hasO2) << c.attrs;
    EXPECT_TRUE(v->horizontal);
  }
}

TEST_F(VehicleTest, NumbersFromTheDefinition) {
  struct Case {
    const char* attrs;
    int32_t power, speed, fuelPerCost, hit, offX, offY;
  };
  // Absent and unreadable differ: without mine_speed and mine_fuel both are 1, but an empty or
  // non-numeric text gives 0. Offsets may be negative.
  const Case cases[] = {
      {"", 0, 1, 1, 0, 0, 0},
      {"mine='3' mine_speed='2' mine_fuel='4' hitDamage='9' offsetX='-2' offsetY='5'", 3, 2, 4, 9, -2, 5},
      {"mine='x' mine_speed='' mine_fuel='y' hitDamage='z' offsetX='q'", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = build(c.attrs);
    EXPECT_EQ(v->mine_power, c.power) << c.attrs;
    EXPECT_EQ(v->mine_speed, c.speed) << c.attrs;
    EXPECT_EQ(v->mine_fuel, c.fuelPerCost) << c.attrs;
    EXPECT_EQ(v->hitDamage, c.hit) << c.attrs;
    EXPECT_EQ(v->offX, c.offX) << c.attrs;
    EXPECT_EQ(v->offY, c.offY) << c.attrs;
  }
}

TEST_F(VehicleTest, BatteryVehiclesStartFullAndFuelVehiclesEmpty) {
  struct Case {
    const char* attrs;
    const char* inner;
    int32_t fuel;
    const char* fuelName;
  };
  // A vehicle starts at its full capacity, under the name "power", when it has fuel='5', lists
  // neither fuel nor recipe elements and does not set useBatteries='false'. Breaking any of these
  // gives an empty tank named "fuel". An explicit fuelName changes the name and leaves the start
  // at 5.
  const Case cases[] = {
      {"fuel='5'", "", 5, "power"},
      {"fuel='5'", "<fuel id='coal' fuel='2'/>", 0, "fuel"},
      {"fuel='5'", "<recipe id='r'/>", 0, "fuel"},
      {"fuel='5' useBatteries='false'", "", 0, "fuel"},
      {"fuel='5' fuelName='steam'", "", 5, "steam"},
      {"", "", 0, "fuel"},
  };
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = build(c.attrs, c.inner);
    EXPECT_EQ(v->fuel, c.fuel) << c.attrs << c.inner;
    EXPECT_EQ(v->fuelName, rt::String(c.fuelName)) << c.attrs << c.inner;
  }
}

TEST_F(VehicleTest, SizeIsRaisedToOneTileUnlessExempt) {
  struct Case {
    const char* id;
    const char* attrs;
    bool fixed;
  };
  // Two things exempt a vehicle: the id kv.warrior, or allowUndersize spelled exactly 'true'.
  // 'TRUE' does not count, so that row is still raised.
  for (const Case c : {Case{"v1", "", true}, Case{"kv.warrior", "", false}, Case{"v1", "allowUndersize='true'", false},
                       Case{"v1", "allowUndersize='TRUE'", true}}) {
    rt::Ref<Vehicle> v = build(c.attrs, "", c.id);
    EXPECT_EQ(v->fixSize(), c.fixed) << c.id << c.attrs;
    // Only a lower bound is checked here; the exact width follows once resetShape has run.
    if (c.fixed) { EXPECT_TRUE(v->_width >= 16 && v->_height >= 16) << c.id << c.attrs; }
    v->resetShape();
    // The definition gives no size, so an exempt vehicle stays at width 0 while a raised one ends
    // at exactly 16.
    EXPECT_EQ(v->_width, c.fixed ? 16 : 0) << c.id << c.attrs;
  }
}

TEST_F(VehicleTest, LimitsStartAtTheDefinitionsValues) {
  rt::Ref<Vehicle> v = build("flight_height='6' max_depth='20' efficiency='1.5'");
  EXPECT_EQ(pairValue(v->flight_height).toInt(), 6);
  EXPECT_EQ(pairValue(v->max_depth).toInt(), 20);
  EXPECT_EQ(pairValue(v->efficiency).toFloat(), 1.5);
  // The pair that comes from the definition has a null first half; only the second carries the
  // limit.
  EXPECT_TRUE(v->flight_height->get().as<orvex::common::Pair>()->first.isNull());
  rt::Ref<Vehicle> plain = build("");
  // An absent flight_height leaves the Mutable itself null, with no Pair inside, unlike max_depth
  // and efficiency, which fall back to 80 and 1.0.
  EXPECT_TRUE(plain->flight_height->get().isNull());
  EXPECT_EQ(pairValue(plain->max_depth).toInt(), 80);
  EXPECT_EQ(pairValue(plain->efficiency).toFloat(), 1.0);
  // Zero, a negative number and a non-number all fall back to an efficiency of 1.0.
  for (const char* bad : {"0", "-2", "fast"}) {
    rt::Ref<Vehicle> odd = build(std::string("efficiency='") + bad + "'");
    EXPECT_EQ(pairValue(odd->efficiency).toFloat(), 1.0) << bad;
  }
}

TEST_F(VehicleTest, TheShownNameFollowsTheFirstAmpersand) {
  struct Case {
    const char* name;  // null: none
    const char* shown;
  };
  // Only the first ampersand splits: "m=a,b&Blue&Jay" shows "Blue&Jay". When nothing is left to
  // show, as in "Red&" or an empty name, the shown name is null and not an empty string.
  const Case cases[] = {{"Red&Rover", "Rover"}, {"Rover", "Rover"}, {"Red&", nullptr}, {"m=a,b&Blue&Jay", "Blue&Jay"},
                        {"", nullptr},          {nullptr, nullptr}};
  rt::Ref<Vehicle> v = build("");
  for (const Case& c : cases) {
    v->set_name(c.name ? rt::String(c.name) : rt::String());
    EXPECT_EQ(v->getName(), c.shown ? rt::String(c.shown) : rt::String()) << (c.name ? c.name : "null");
    // The label keeps the whole text, prefix and ampersand included, and keeps empty apart from
    // null.
    EXPECT_EQ(v->getLabel(), c.name ? rt::String(c.name) : rt::String());
  }
}

TEST_F(VehicleTest, ANewNameIsAnnouncedOnce) {
  rt::Ref<Vehicle> v = build("");
  int32_t changes = 0;
  v->addEventListener(rt::Atom("change_label"), rt::fn([&](rt::Dynamic) { ++changes; }));
  EXPECT_EQ(v->set_name(rt::String("Kit")), rt::String("Kit"));
  // Setting the same name again still returns it but sends no event, so the count stays at 1.
  EXPECT_EQ(v->set_name(rt::String("Kit")), rt::String("Kit"));
  EXPECT_EQ(changes, 1);
  // setLabel writes the same name and announces it too; null is a real change from "Kit".
  v->setLabel(rt::String());
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(v->name.isNull());
}

TEST_F(VehicleTest, WhichWritesKeepTheVehicle) {
  rt::Ref<mining::Player> me = local();
  rt::Ref<mining::Player> other = remote();
  struct Case {
    rt::Ref<mining::Player> rider;
    bool network;
    bool kept;
  };
  // A parked vehicle is kept in both modes and one ridden by the local player in neither. With a
  // remote rider the flag decides: kept while __WRITE_IDS is false, left out when it is true.
  const Case cases[] = {
      {nullptr, false, true}, {nullptr, true, true},  {me, false, false},
      {me, true, false},      {other, false, true},   {other, true, false},
  };
  const bool saved = mining::world::Area::__WRITE_IDS;
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = build("");
    v->player = c.rider;
    mining::world::Area::__WRITE_IDS = c.network;
    EXPECT_EQ(v->canSave(), c.kept) << (c.rider == me ? "local" : c.rider ? "remote" : "parked") << c.network;
  }
  mining::world::Area::__WRITE_IDS = saved;
}

TEST_F(VehicleTest, FixedAnswersOfTheObject) {
  rt::Ref<Vehicle> v = build("");
  EXPECT_EQ(v->getLayer(), 3);
  EXPECT_TRUE(v->isBack());
  EXPECT_FALSE(v->canFlip());
  EXPECT_EQ(v->getDefaultBlood(), rt::String("vehicle.death"));
  EXPECT_FALSE(v->hasPriority(nullptr, true));
  EXPECT_FALSE(v->isPlayer(false));
  // Compares pointers: the vehicle hands out the definition's own XML object, not a copy.
  EXPECT_EQ(v->getXml().get(), v->info->xml.get());
  EXPECT_FALSE(v->light);
}

TEST_F(VehicleTest, ScriptEventsRunWithTheActionFlagOfTheirActor) {
  rt::Ref<mining::Player> me = local();
  rt::Ref<mining::Player> other = remote();
  rt::Ref<Vehicle> v = build("");
  struct Case {
    rt::Ref<mining::Player> actor;
    bool before;
  };
  // The flag starts opposite to what the script should see: false for the local player, true for
  // the remote one and for no actor. An event that left it alone would fail each row.
  for (const Case& c : {Case{me, false}, Case{other, true}, Case{nullptr, true}}) {
    orvexfl::TouchAdapter::__is_action_key = c.before;
    bool during = !c.before;
    bool ran = false;
    v->runEvent(c.actor, rt::String("nothing"), rt::fn([&]() {
                  during = orvexfl::TouchAdapter::__is_action_key;
                  ran = true;
                  return rt::Dynamic();
                }));
    // during already starts at the expected value, so only ran proves that the callback was
    // called.
    ASSERT_TRUE(ran);
    EXPECT_EQ(during, c.actor && c.actor == me);
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, c.before);
  }
  orvexfl::TouchAdapter::__is_action_key = false;
}

TEST_F(VehicleTest, APlayAnimWithoutAControllerCompletesAtOnce) {
  rt::Ref<Vehicle> v = build("");
  int32_t done = 0;
  // The callback has to run before playAnim returns, since nothing here advances a frame. The
  // second call shows that it may be left out.
  v->playAnim(rt::String("dig"), rt::fn([&]() { ++done; }));
  v->playAnim(rt::String("dig"));
  EXPECT_EQ(done, 1);
}

TEST_F(VehicleTest, ASecondWithoutRiderDoesNothing) {
  rt::Ref<Vehicle> v = build("", "<second><unknownCommand/></second>");
  orvexfl::TouchAdapter::__is_action_key = true;
  v->handleSecond();
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
  orvexfl::TouchAdapter::__is_action_key = false;
}

TEST_F(VehicleTest, FuelAndRepairItemsInElementOrder) {
  // Items must exist before the definition is built, because entries with unknown ids are dropped;
  // ghost is left undefined for that reason.
  playertest::defineItem("<item id='coal' type='material'/>");
  playertest::defineItem("<item id='patch' type='material'/>");
  rt::Ref<VehicleInfo> v = define("fuel='50'", "<fuel id='coal' fuel='3'/><fuel id='ghost' fuel='9'/>"
                                               "<fuel id='coal' fuel='5'/><repair id='patch' value='4'/>"
                                               "<repair id='patch'/>");
  ASSERT_TRUE(v->fuelItems);
  EXPECT_EQ(v->fuelItems->length(), 2);  // both coal recipes, the unknown id left out
  EXPECT_EQ(v->fuelItems->get(0)->fuel, 3);
  EXPECT_EQ(v->fuelItems->get(1)->fuel, 5);
  // The list keeps both coal entries, but the amount by id is that of the last one, 5 and not 3.
  EXPECT_EQ(v->getFuelAmount(rt::String("coal")), 5);
  EXPECT_EQ(v->getFuelAmount(rt::String("ghost")), 0);
  ASSERT_TRUE(v->repairItems);
  EXPECT_EQ(v->repairItems->length(), 2);
  EXPECT_EQ(v->repairItems->get(0)->count, 4);
  // The second patch element has no value, so its 0 replaces the 4 of the first.
  EXPECT_EQ(v->getRepairAmount(rt::String("patch")), 0);  // the last element's value
  // The vehicle burns what its definition lists.
  EXPECT_EQ(rt::make<Vehicle>(v)->fuelName, rt::String("fuel"));
}

// An object the vehicle overlaps: records, per second, who it was told of
// and the action flag then.
class Overlapped : public mining::world::Object {
 public:
  void overlapSecond(const rt::Ref<rt::Object>& p) override {
    // A raw pointer, kept for identity checks only; it does not keep the player alive. Both
    // vectors grow together, so equal indexes describe the same call.
    riders.push_back(p.get());
    flags.push_back(orvexfl::TouchAdapter::__is_action_key);
  }
  std::vector<rt::Object*> riders;
  std::vector<bool> flags;
};

TEST_F(VehicleTest, ASecondRunsWithTheRidersActionFlagAndRestoresIt) {
  rt::Ref<mining::Player> me = local();
  rt::Ref<mining::Player> other = remote();
  rt::Ref<Vehicle> v = build("");
  auto o = rt::make<Overlapped>();
  // Pushed straight into the overlap list, so the test needs no area or collision step.
  v->overObjects->push(o);
  v->handleSecond();  // parked: nothing
  EXPECT_TRUE(o->riders.empty());
  for (const rt::Ref<mining::Player>& rider : {me, other}) {
    v->player = rider;
    // Set to the opposite of what the second should use, so both the switch and the return to the
    // old value can be seen.
    orvexfl::TouchAdapter::__is_action_key = rider != me;
    v->handleSecond();
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, rider != me);
  }
  EXPECT_EQ(o->riders, (std::vector<rt::Object*>{me.get(), other.get()}));
  EXPECT_EQ(o->flags, (std::vector<bool>{true, false}));
  v->player = nullptr;
  orvexfl::TouchAdapter::__is_action_key = false;
}

TEST_F(VehicleTest, DestroyingSetsTheRiderDownThenLeavesTheArea) {
  rt::Ref<Vehicle> v = build("");
  v->destroy();  // in no area: nothing
  field->addObject(v);
  rt::Ref<mining::Player> me = local();
  v->setPlayer(me);
  int32_t removed = 0;
  bool riderOffFirst = false;
  // The listener runs while the object is being removed, so it captures the order: by then both
  // links, player to vehicle and vehicle to player, must be cleared. Checking after destroy could
  // not show which came first.
  field->objects->addEventListener(rt::Atom("rem_object"), rt::fn([&](rt::Ref<rt::Event>) {
    ++removed;
    riderOffFirst = !me->vehicle && !v->player;
  }));
  v->destroy();
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(riderOffFirst);
  EXPECT_FALSE(field->objects->contains(v.get()));
}

}  // namespace
