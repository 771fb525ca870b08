// The structure operation events: a new custom name, a change of fuel, a
// change of a smelter's queue, an elevator call and a door's new target.
// Their bodies, what leaves them invalid, and what they do to the receiving
// game's copy of the structure, each sent through the session's framing and
// run by the host as it comes from bob's game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/network/event/CallElevator.hpp"
#include "mining/network/event/DoorLocation.hpp"
#include "mining/network/event/RefuelStructure.hpp"
#include "mining/network/event/RenameStructure.hpp"
#include "mining/network/event/SmelterQueueChange.hpp"
#include "mining/network/support/StructureEventFixture.hpp"
#include "mining/structure/Door.hpp"
#include "mining/structure/Elevator.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/structure/Smelter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Subscription.hpp"

namespace {

namespace ev = mining::network::event;
using mining::item::Recipe;
using mining::item::SmeltQueue;
using mining::structure::Door;
using mining::structure::Elevator;
using mining::structure::Fuelable;
using mining::structure::Smelter;
using mining::structure::Structure;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
using Strings = std::vector<std::string>;

const char* kPost = "<structure id='post' width='16' height='16'/>";
const char* kBurner = "<structure id='burner' type='fuelable' width='32' height='32'/>";
const char* kFurnace = "<structure id='furnace' type='smelter' width='32' height='32'/>";
const char* kLift = R"(<structure id="lift" type="elevator" width="32" height="32" speed="2">
  <chain offsetY="8"/><lift floor="40"/></structure>)";
const char* kDoor = "<structure id='door' type='door' width='16' height='32'/>";
// Lowest byte first: 0x05 + 0x00 * 256 + 0x01 * 65536 = 65541 = 0x010005. Keep it in step with
// kIdValue.
const Bytes kId = {0x05, 0, 0x01};  // structure id 0x010005
constexpr int32_t kIdValue = 0x010005;

// Besides the recipes, the fixture keeps a log of announcements: hear adds subscriptions to subs,
// and their callbacks append to heard. Tests clear heard just before the delivery they want to
// judge.
class StructureOperationEventsTest : public nettest::StructureEventFixture {
 protected:
  void SetUp() override {
    StructureEventFixture::SetUp();
    // One bar costs 4 fuel units of 10 work units each, 40 work units in all. The fuel sums in the
    // queue tests rest on these two numbers.
    bar = recipe("<recipe id='bar' fuel_cost='4' fuel_speed='10'/>");
    pie = recipe("<recipe id='pie'/>");
  }
  // The subscriptions go first because their callbacks capture the fixture. The recipes are
  // dropped next, so that the ids bar and pie are free for the next test.
  void TearDown() override {
    subs.clear();
    Recipe::reset();
    StructureEventFixture::TearDown();
  }
  // Records the structure's announcements of these types (an IntEvent's
  // value after a colon).
  void hear(const rt::Ref<rt::EventDispatcher>& target, std::initializer_list<const char*> types) {
    // The callback keeps the bare pointer to the type name, so callers must pass string literals
    // or other text that outlives the subscription.
    for (const char* type : types)
      subs.emplace_back(target, rt::Atom(type), rt::fn([this, type](rt::Ref<rt::Event> e) {
                          // The cast gives null for an event that is not an IntEvent, and then the
                          // type is logged alone: "update_fuel:20" but "remove_items".
                          auto ie = rt::as<orvexfl::events::IntEvent>(e);
                          heard.push_back(std::string(type) + (ie ? ":" + std::to_string(ie->value) : ""));
                        }));
  }
  // A smelter whose queue holds `pending` items of `r` waiting, `done` finished
  // and, when `work` is not negative, a current unit of `r` with that much
  // work left; its fuel is `fuel` of 100.
  rt::Ref<Smelter> furnace(const rt::Ref<Recipe>& r, int32_t pending, int32_t done, int32_t work, int32_t fuel) {
    auto s = make<Smelter>(kFurnace);
    s->max_fuel = 100;
    s->fuel = fuel;
    rt::Ref<SmeltQueue> q = s->queue;
    // Adding one item to an idle queue makes it the current unit at once, so current can be used
    // on the next line. Its remaining work is then overwritten to put the unit partway through.
    if (work >= 0) {
      q->addSmeltItem(r, 1);
      q->current->fuel = work;
    }
    // Set after the current unit was made, so that these counts are exact and not altered by the
    // item added above.
    q->queue->set(r, pending);
    q->complete->set(r, done);
    return s;
  }

  rt::Ref<Recipe> bar, pie;
  std::vector<rt::Subscription> subs;
  Strings heard;
};

TEST_F(StructureOperationEventsTest, BodiesAreTheStructureIdThenTheFieldsAndReadBackWhole) {
  // Only one structure can hold the id at a time, so the others are made without it and get it in
  // the loop when their row comes up.
  auto post = make(kPost, kIdValue);
  auto burner = make<Fuelable>(kBurner);
  auto smelter = make<Smelter>(kFurnace);
  auto lift = make<Elevator>(kLift);
  auto door = make<Door>(kDoor);
  door->set_area_id(rt::String("cave"));
  // A negative and a many-byted coordinate show both sign and order: -16 is written as F0 FF FF FF
  // and 0x01020304 as 04 03 02 01. The flag byte after them is 2 when return is not allowed and 0
  // when it is.
  door->set_x(-16);
  door->set_y(0x01020304);
  door->set_allowReturn(false);
  auto open = make<Door>(kDoor);
  open->set_area_id(rt::String("mine"));
  open->set_allowReturn(true);
  // A door without an area id. Its body stops after the null string, with no coordinates and no
  // flags.
  auto nowhere = make<Door>(kDoor);
  // The fuel change is a signed 24-bit number, so -2 becomes FE FF FF. A queue count has 16 bits
  // and is capped: 70000 goes out as FD FF, 65533, followed by the type byte, 2 for REM_DONE.
  const struct {
    const char* what;
    rt::Ref<Structure> structure;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"a name", post, rt::make<ev::RenameStructure>(post, rt::String("Depot")), 48, cat({kId, str("Depot")}),
       [] { return rt::make<ev::RenameStructure>(); }},
      {"no name", post, rt::make<ev::RenameStructure>(post, rt::String()), 48, cat({kId, {0xFF, 0xFF}}),
       [] { return rt::make<ev::RenameStructure>(); }},
      {"fuel added", burner, rt::make<ev::RefuelStructure>(burner, 0x030201), 49, cat({kId, {1, 2, 3}}),
       [] { return rt::make<ev::RefuelStructure>(); }},
      {"fuel used", burner, rt::make<ev::RefuelStructure>(burner, -2), 49, cat({kId, {0xFE, 0xFF, 0xFF}}),
       [] { return rt::make<ev::RefuelStructure>(); }},
      {"items queued", smelter, rt::make<ev::SmelterQueueChange>(smelter, bar, 3, ev::SmelterQueueChange::ADD), 50,
       cat({kId, str("bar"), {3, 0, 0}}), [] { return rt::make<ev::SmelterQueueChange>(); }},
      {"a count over the cap", smelter,
       rt::make<ev::SmelterQueueChange>(smelter, bar, 70000, ev::SmelterQueueChange::REM_DONE), 50,
       cat({kId, str("bar"), {0xFD, 0xFF, 2}}), [] { return rt::make<ev::SmelterQueueChange>(); }},
      {"a call", lift, rt::make<ev::CallElevator>(lift, 0x0A0B0C), 55, cat({kId, {0x0C, 0x0B, 0x0A}}),
       [] { return rt::make<ev::CallElevator>(); }},
      {"a target without return", door, rt::make<ev::DoorLocation>(door), 63,
       cat({kId, str("cave"), {0xF0, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 2}}), [] { return rt::make<ev::DoorLocation>(); }},
      {"a target with return", open, rt::make<ev::DoorLocation>(open), 63,
       cat({kId, str("mine"), {0, 0, 0, 0, 0, 0, 0, 0, 0}}), [] { return rt::make<ev::DoorLocation>(); }},
      {"no target: three bytes of header and two of body", nowhere, rt::make<ev::DoorLocation>(nowhere), 63,
       cat({kId, {0xFF, 0xFF}}), [] { return rt::make<ev::DoorLocation>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Frees the id from the previous row's structure and gives it to this one. The events were
    // made earlier, most of them about a structure without an id, and still have to be written
    // with the one loaded here.
    Structure::resetIds();
    c.structure->__loadId(kIdValue);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.blank()->getCode(), c.code);
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
    EXPECT_EQ(rt::as<ev::StructureNetworkEvent>(back)->structure, c.structure);
    EXPECT_TRUE(c.event->sendTo(rt::String("cid")));
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->compress());
    EXPECT_FALSE(c.event->blockSendEvents());
    EXPECT_EQ(c.event->getChannel(rt::String("bob"), list), 0);
  }
  EXPECT_EQ(ev::RenameStructure::CODE, 48);
  EXPECT_EQ(ev::RefuelStructure::CODE, 49);
  EXPECT_EQ(ev::SmelterQueueChange::CODE, 50);
  EXPECT_EQ(ev::CallElevator::CODE, 55);
  EXPECT_EQ(ev::DoorLocation::CODE, 63);

  // Rows are picked by position here and below: 5 is the capped count, 3 the fuel used, 7 the
  // target without return, 9 no target. A row inserted above them shifts the indexes.
  auto change = nettest::readBody<ev::SmelterQueueChange>(cases[5].body, list);
  EXPECT_EQ(change->recipe, bar);
  EXPECT_EQ(change->count, 65533);
  EXPECT_EQ(change->type, ev::SmelterQueueChange::REM_DONE);
  // The sign must be carried over from the third byte; read as unsigned, FE FF FF would be
  // 16777214.
  EXPECT_EQ(nettest::readBody<ev::RefuelStructure>(cases[3].body, list)->fuel, -2);
  auto target = nettest::readBody<ev::DoorLocation>(cases[7].body, list);
  EXPECT_EQ(target->area_id.std(), "cave");
  EXPECT_EQ(target->x, -16);
  EXPECT_EQ(target->y, 0x01020304);
  EXPECT_FALSE(target->allowReturn);
  // Only bit 1 of the flags counts.
  for (const auto& [flags, allowed] : std::vector<std::pair<uint8_t, bool>>{{0xFD, true}, {0x02, false}, {0xFF, false}})
    EXPECT_EQ(nettest::readBody<ev::DoorLocation>(cat({kId, str("cave"), {0, 0, 0, 0, 0, 0, 0, 0, flags}}), list)
                  ->allowReturn,
              allowed)
        << int(flags);
  // The body ends after the null area id, so the remaining fields must come from the reader
  // itself: 0, 0 and false.
  auto none = nettest::readBody<ev::DoorLocation>(cases[9].body, list);
  EXPECT_TRUE(none->area_id.isNull());
  EXPECT_EQ(none->x, 0);
  EXPECT_EQ(none->y, 0);
  EXPECT_FALSE(none->allowReturn);
}

TEST_F(StructureOperationEventsTest, ValuesOutsideTheirFieldsAreRefusedByTheWriter) {
  auto burner = make<Fuelable>(kBurner, kIdValue);
  auto lift = make<Elevator>(kLift);
  // One step past each end. A fuel change may run from -8388608 to 8388607 and a call from 0 to
  // 16777215. Unlike the queue count, these are not capped.
  const rt::Ref<ev::NetworkEvent> events[] = {
      rt::make<ev::RefuelStructure>(burner, 1 << 23),
      rt::make<ev::RefuelStructure>(burner, -(1 << 23) - 1),
      rt::make<ev::CallElevator>(lift, -1),
      rt::make<ev::CallElevator>(lift, 1 << 24),
  };
  for (const auto& e : events) {
    // Writing the body throws, while frame reports the same failure by returning false.
    EXPECT_THROW(nettest::bodyOf(e, list), rt::Throw);
    std::vector<uint8_t> m;
    EXPECT_FALSE(mining::network::Server::frame(e, list, 0, m)) << "nothing goes out";
  }
  // The lowest allowed value still fits: -8388608 is 0x800000 in 24 bits, written as 00 00 80.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::RefuelStructure>(burner, -(1 << 23)), list), cat({kId, {0, 0, 0x80}}));
}

TEST_F(StructureOperationEventsTest, ARenameStoresADifferentNameAndAnnouncesIt) {
  auto theirs = make(kPost, kIdValue);
  auto copy = make(kPost);
  hear(copy, {"update_name"});
  const struct {
    const char* name;
    // The steps build on each other, as the copy keeps its name from one to the next. Repeating a
    // name is silent, null counts as a name like any other, and going from null to an empty string
    // is a change.
    int32_t announcements;
  } steps[] = {{"Depot", 1}, {"Depot", 0}, {nullptr, 1}, {nullptr, 0}, {"", 1}};
  for (const auto& s : steps) {
    heard.clear();
    const rt::String name = s.name ? rt::String(s.name) : rt::String();
    ASSERT_TRUE(deliver(rt::make<ev::RenameStructure>(theirs, name), copy, kIdValue));
    // Null is compared separately so that a null and an empty name cannot pass for each other.
    EXPECT_EQ(copy->name.isNull(), name.isNull()) << (s.name ? s.name : "null");
    EXPECT_EQ(copy->name, name);
    EXPECT_EQ(static_cast<int32_t>(heard.size()), s.announcements) << (s.name ? s.name : "null");
  }
}

TEST_F(StructureOperationEventsTest, AFuelChangeIsAddedUpToTheCapacityOrUsedWhenTheCopyHoldsEnough) {
  auto theirs = make<Fuelable>(kBurner, kIdValue);
  // The announcement gives what the copy really took: 80 + 50 is held at 100, so it says 20 and
  // not 50. Use is all or nothing: taking 10 from 5 leaves 5 and does not go down to 0. A change
  // that takes no effect is not announced.
  const struct {
    const char* what;
    int32_t before;
    int32_t change;
    int32_t after;
    Strings heard;
  } cases[] = {
      {"added up to the capacity", 80, 50, 100, {"update_fuel:20"}},
      {"added", 10, 5, 15, {"update_fuel:5"}},
      {"used", 10, -3, 7, {"update_fuel:-3"}},
      {"used, more than held", 5, -10, 5, {}},
      {"added when full", 100, 1, 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto copy = make<Fuelable>(kBurner);
    copy->max_fuel = 100;
    // Written straight to the field and before hear, so the starting fuel cannot end up among the
    // announcements.
    copy->fuel = c.before;
    heard.clear();
    hear(copy, {"update_fuel"});
    ASSERT_TRUE(deliver(rt::make<ev::RefuelStructure>(theirs, c.change), copy, kIdValue));
    EXPECT_EQ(copy->fuel, c.after);
    EXPECT_EQ(heard, c.heard);
    // Each row makes a new copy, so the subscription to the old one is dropped.
    subs.clear();
  }
}

TEST_F(StructureOperationEventsTest, AQueueChangeTakesTheItemsWhereverTheCopyHoldsThemAndSettlesTheirFuel) {
  // bar: 4 fuel units a unit, 10 work units per fuel unit. A current unit
  // with 25 work left owes 3 units and has burned 1.
  const struct {
    // When the current unit goes, a waiting one moves up. In the fourth row 2 wait, one is taken
    // and the other becomes current, so pendingAfter is 0 while currentAfter is true. Likewise 3
    // items queued into an idle smelter leave 2 waiting.
    const char* what;
    int32_t type;
    int32_t count;
    int32_t pending, done, work;  // before; work -1: no current unit
    int32_t pendingAfter, doneAfter;
    bool currentAfter;  // a unit of bar is being processed afterwards
    int32_t fuelAfter;  // from 50
  } cases[] = {
      {"queued", 0, 3, 0, 0, -1, 2, 0, true, 50},
      {"taken out: the waiting one, the current one, then a finished one", 1, 3, 1, 2, 25, 0, 1, false, 50 + 1 + 4},
      {"taken out, all waiting", 1, 2, 3, 0, 25, 1, 0, true, 50},
      {"finished taken out: the finished one, the current one, then a waiting one", 2, 3, 2, 1, 25, 0, 0, true,
       50 - 3 - 4},
      {"finished taken out, none current", 2, 3, 1, 1, -1, 0, 0, false, 50 - 4},
      {"the current one dropped", 3, 1, 1, 0, 25, 0, 0, true, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto theirs = make<Smelter>(kFurnace, kIdValue);
    auto copy = furnace(bar, c.pending, c.done, c.work, 50);
    // The expected rows count on waiting items moving up to be processed, so the copy's queue must
    // be one that crafts.
    ASSERT_TRUE(copy->queue->craft);
    // The sender's smelter stays empty. The event is given recipe, count and type, and the outcome
    // depends on what the copy holds.
    ASSERT_TRUE(deliver(rt::make<ev::SmelterQueueChange>(theirs, bar, c.count, c.type), copy, kIdValue));
    rt::Ref<SmeltQueue> q = copy->queue;
    EXPECT_EQ(q->queue->get(bar), c.pendingAfter);
    EXPECT_EQ(q->complete->get(bar), c.doneAfter);
    // A null current counts as not processing bar, and the test for it comes before the recipe is
    // read.
    EXPECT_EQ(q->current && q->current->recipe == bar, c.currentAfter);
    EXPECT_EQ(copy->fuel, c.fuelAfter);
  }
}

TEST_F(StructureOperationEventsTest, DroppingTheCurrentUnitOfAnotherRecipeTakesAWaitingOneAndLeavesTheUnitAlone) {
  auto theirs = make<Smelter>(kFurnace, kIdValue);
  // Bar is being processed with 25 work left while 2 pies wait, so that the recipe named in the
  // event and the current one differ.
  auto copy = furnace(bar, 0, 0, 25, 50);
  copy->queue->queue->set(pie, 2);
  heard.clear();
  hear(copy->queue, {"clear_current", "remove_items"});
  ASSERT_TRUE(deliver(rt::make<ev::SmelterQueueChange>(theirs, pie, 1, ev::SmelterQueueChange::REM_CURRENT), copy,
                      kIdValue));
  // There is no current pie to drop, so one is taken from the waiting ones, 2 - 1 = 1, and the
  // only announcement is remove_items.
  EXPECT_EQ(copy->queue->queue->get(pie), 1);
  ASSERT_TRUE(copy->queue->current);
  EXPECT_EQ(copy->queue->current->recipe, bar);
  EXPECT_EQ(copy->queue->current->fuel, 25);
  EXPECT_EQ(copy->fuel, 50);
  EXPECT_EQ(heard, Strings{"remove_items"});

  heard.clear();
  ASSERT_TRUE(deliver(rt::make<ev::SmelterQueueChange>(theirs, bar, 1, ev::SmelterQueueChange::REM_CURRENT), copy,
                      kIdValue));
  ASSERT_TRUE(copy->queue->current);
  // Now the recipe matches. The bar is cleared and the last waiting pie moves up, announced as
  // clear_current without remove_items.
  EXPECT_EQ(copy->queue->current->recipe, pie) << "the next waiting one";
  EXPECT_EQ(heard, Strings{"clear_current"});
}

TEST_F(StructureOperationEventsTest, AUnitWithoutFuelSpeedSettlesNoFuelWhenTakenOut) {
  auto theirs = make<Smelter>(kFurnace, kIdValue);
  // Both types that settle fuel for a current unit are tried, as one gives fuel back and the other
  // charges it.
  for (int32_t type : {ev::SmelterQueueChange::REM, ev::SmelterQueueChange::REM_DONE}) {
    SCOPED_TRACE(type);
    auto copy = furnace(pie, 0, 0, 5, 50);
    // Work left is turned into fuel units by the fuel speed, 25 at 10 giving 3. At a speed of 0
    // there is no such quotient, so the unit must leave the queue with the fuel still at 50.
    copy->queue->current->fuel_speed = 0;  // as a unit of a recipe with fuel_speed="0"
    ASSERT_TRUE(deliver(rt::make<ev::SmelterQueueChange>(theirs, pie, 1, type), copy, kIdValue));
    EXPECT_FALSE(copy->queue->current) << "taken out";
    EXPECT_EQ(copy->fuel, 50);
  }
}

TEST_F(StructureOperationEventsTest, ACallMovesTheCopysCarAndADoorTakesEachChangedFieldOfTheTarget) {
  auto lift = make<Elevator>(kLift, kIdValue);
  auto car = make<Elevator>(kLift);
  hear(car, {"call_elevator"});
  ASSERT_TRUE(deliver(rt::make<ev::CallElevator>(lift, 48), car, kIdValue));
  EXPECT_EQ(car->elevator_dy, 48);
  ASSERT_TRUE(deliver(rt::make<ev::CallElevator>(lift, 48), car, kIdValue));
  // The log was not cleared between the two calls, so a single entry proves that the second one
  // was silent.
  EXPECT_EQ(heard, Strings{"call_elevator:48"}) << "a car already there does not move";
  subs.clear();

  auto door = make<Door>(kDoor, kIdValue);
  door->set_area_id(rt::String("cave"));
  door->set_x(16);
  door->set_y(32);
  // The copy starts with the same area and y as the door but with x unset and return allowed, so
  // exactly two fields differ in the first step.
  auto copy = make<Door>(kDoor);
  copy->set_area_id(rt::String("cave"));
  copy->set_y(32);
  copy->set_allowReturn(true);
  hear(copy, {"update_location"});
  // One announcement is expected for each field that changes. The steps build on each other: the
  // third goes from cave, 16, 32, false to mine, 1, 2, true, which makes 4, and losing the target
  // turns all four back to null, 0, 0 and false, again 4.
  const struct {
    const char* what;
    std::function<void()> change;  // of bob's door
    int32_t announcements;
  } steps[] = {
      {"x and allowReturn changed", [] {}, 2},
      {"nothing changed", [] {}, 0},
      {"every field changed",
       [&] {
         door->set_area_id(rt::String("mine"));
         door->set_x(1);
         door->set_y(2);
         door->set_allowReturn(true);
       },
       4},
      {"the target taken away", [&] { door->set_area_id(rt::String()); }, 4},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // Runs before the event is made, because the event is built from the door.
    s.change();
    heard.clear();
    ASSERT_TRUE(deliver(rt::make<ev::DoorLocation>(door), copy, kIdValue));
    EXPECT_EQ(static_cast<int32_t>(heard.size()), s.announcements);
    EXPECT_EQ(copy->area_id, door->area_id);
    EXPECT_EQ(copy->area_id.isNull(), door->area_id.isNull());
    // Without an area id the body carries no position or flag, so the copy is held against 0, 0
    // and false and not against the door's own fields.
    if (!door->area_id.isNull()) {
      EXPECT_EQ(copy->x, door->x);
      EXPECT_EQ(copy->y, door->y);
      EXPECT_EQ(copy->allowReturn, door->allowReturn);
    } else {
      EXPECT_EQ(copy->x, 0);
      EXPECT_EQ(copy->y, 0);
      EXPECT_FALSE(copy->allowReturn);
    }
  }
}

TEST_F(StructureOperationEventsTest, WrongKindsUnknownRecipesAndBadTypesLeaveTheEventsInvalidReadToTheirEnd) {
  auto post = make(kPost);
  auto burner = make<Fuelable>(kBurner);
  // The fuel of 10, the 2 waiting bars and the post's missing name are the witnesses for all rows;
  // the bodies ask for changes that would show in one of them.
  burner->max_fuel = 100;
  burner->fuel = 10;
  auto smelter = furnace(bar, 2, 0, -1, 50);
  // A receiver can be of the wrong kind, absent, or right but given unusable fields: a refuel of
  // 0, a type above the highest one, 3, or a recipe that does not resolve. Only a recipe id that
  // is present, not empty and unknown is reported; a null or an empty one is dropped silently.
  const struct {
    const char* what;
    int32_t code;
    Bytes body;
    rt::Ref<Structure> receiver;
    const char* reported;  // logged, or null for no report
  } cases[] = {
      {"a rename for no structure", 48, cat({kId, str("Depot")}), nullptr, nullptr},
      {"a refuel of 0", 49, cat({kId, {0, 0, 0}}), burner, nullptr},
      {"a refuel of a structure burning nothing", 49, cat({kId, {5, 0, 0}}), post, nullptr},
      {"a refuel for no structure", 49, cat({kId, {5, 0, 0}}), nullptr, nullptr},
      {"a queue change for a burner", 50, cat({kId, str("bar"), {1, 0, 1}}), burner, nullptr},
      {"a queue change of an unknown recipe", 50, cat({kId, str("gold"), {1, 0, 1}}), smelter,
       "No Recipe found: gold"},
      {"a queue change without recipe", 50, cat({kId, {0xFF, 0xFF, 1, 0, 1}}), smelter, nullptr},
      {"a queue change of an empty recipe id", 50, cat({kId, str(""), {1, 0, 1}}), smelter, nullptr},
      {"a queue change of type 4", 50, cat({kId, str("bar"), {1, 0, 4}}), smelter, nullptr},
      {"a queue change for no structure", 50, cat({kId, str("bar"), {1, 0, 1}}), nullptr, nullptr},
      {"a call for a burner", 55, cat({kId, {1, 0, 0}}), burner, nullptr},
      {"a target for a burner", 63, cat({kId, str("cave"), {0, 0, 0, 0, 0, 0, 0, 0, 0}}), burner, nullptr},
      {"a target for no structure", 63, cat({kId, {0xFF, 0xFF}}), nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, since the check below also demands that no report was made where none
    // is expected.
    model_test::traces().clear();
    EXPECT_FALSE(deliverBody(c.code, c.body, c.receiver, kIdValue));
    EXPECT_FALSE(messageError()) << "read to its end: dropped, not an error";
    // Compares both ways: the report must be there in the row that names one and absent in the
    // others. The full text with the recipe id is then checked separately.
    EXPECT_EQ(logged("No Recipe found"), c.reported != nullptr);
    if (c.reported) { EXPECT_TRUE(logged(c.reported)); }
    EXPECT_EQ(burner->fuel, 10);
    EXPECT_EQ(smelter->queue->queue->get(bar), 2);
    EXPECT_TRUE(post->name.isNull());
  }
}

}  // namespace
