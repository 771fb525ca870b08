// Flight: which worn item flies (usable, highest, area permitting), the
// footing and flying tests at the ceiling, the list of flight gear kept by
// equipment changes, and the warning for a refused climb.

#include "mining/support/RulesFixture.hpp"

#include "mining/support/LocalPlayerFixture.hpp"

#include "mining/item/Storage.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Reflect.hpp"

#include <functional>

using namespace rules_test;
using mining::item::Equipment;

namespace {

// A player that counts the position hook's runs.
class Watcher : public Player {
 public:
  RT_CLASS(Watcher)
  explicit Watcher(const rt::Ref<mining::PlayerInfo>& info) : Player(nullptr, info, rt::Dynamic(), rt::Dynamic()) {}
  explicit Watcher(rt::EmptyTag) : Player(rt::EmptyTag{}) {}
  int32_t changes = 0;
  // Counts the call and then runs the real hook, so the watched player behaves like a plain one.
  void onPositionChanged() override {
    ++changes;
    Player::onPositionChanged();
  }
};

class PlayerFlightTest : public RulesFixture {
 protected:
  // The cast gives a null reference when no item can fly, which lets the tests check the result as
  // true or false.
  static rt::Ref<Equipment> chosen(const rt::Ref<Player>& p) { return p->getFlight().as<Equipment>(); }
  // Warning texts arrive as mutable values that have to be read out. Anything else, null included,
  // becomes "-".
  static std::string text(const rt::Dynamic& t) {
    auto m = t.as<orvex::common::mutables::Mutable>();
    return m ? m->get().toString().std() : "-";
  }
};

// The heights are 4, 6 and 6. The head item wins first and the neck item of equal height takes
// over once the head is bare, while the lower item on the back is passed over both times.
TEST_F(PlayerFlightTest, TheHighestUsableItemFliesWhereverItIsWornTheFirstOfEqualOnes) {
  auto area = AsciiArea{{"   "}}.build();
  auto p = place(player(), area, 1, 0);
  EXPECT_FALSE(chosen(p));
  auto low = wings("low", 4, "", "back");
  auto high = wings("high", 6, "", "head");
  auto same = wings("same", 6, "", "neck");
  wear(p, "back", low);
  wear(p, "head", high);
  wear(p, "neck", same);
  ASSERT_EQ(p->flight->length(), 3);  // the equipment change rebuilt the list
  EXPECT_EQ(chosen(p).get(), high.get());
  // _flight remembers the last item chosen, apart from what getFlight returns at the moment. The
  // next test depends on that difference.
  EXPECT_EQ(p->_flight.get(), high.get());
  p->equipment->unequip(rt::String("head"), rt::Dynamic(p), false);
  EXPECT_EQ(chosen(p).get(), same.get());
}

// getFlight asks the area as well as the gear, so moving to the closed area gives no item although
// the pack is still worn. _flight and hasFlightEquip do not follow the area and keep reporting the
// pack.
TEST_F(PlayerFlightTest, AnAreaThatForbidsFlightGivesNoneAndKeepsTheLastChoice) {
  auto open = AsciiArea{{"   "}}.named("sky").build();
  auto closed = AsciiArea{{"   "}}.named("vault", R"(canFly="false")").build();
  auto p = place(player(), open, 1, 0);
  auto pack = wings("pack", 3);
  wear(p, "back", pack);
  EXPECT_EQ(p->_flight.get(), pack.get());
  open->removeObject(p);
  place(p, closed, 1, 0);
  EXPECT_FALSE(chosen(p));
  EXPECT_FALSE(p->canFly());
  EXPECT_FALSE(p->isFlying());
  EXPECT_FALSE(p->canStandOn(nullptr, 1, 1));  // no flight footing
  EXPECT_EQ(p->_flight.get(), pack.get());
  EXPECT_TRUE(p->hasFlightEquip());
}

TEST_F(PlayerFlightTest, AnAreaIdWithoutADefinitionIsReportedAndAllowsFlight) {
  auto area = AsciiArea{{"   "}}.build();
  // Renamed after building, so the lookup by id fails while the area itself still works. The
  // result is a log line and permission to fly, not a refusal.
  area->id = rt::String("lost");
  auto p = place(player(), area, 1, 0);
  wear(p, "back", wings("pack", 3));
  EXPECT_TRUE(chosen(p));
  EXPECT_TRUE(loggedPrefix("No Area found: lost"));
}

// Both conditions must hold. The load limit is inclusive: 20 passes for maxWeight 20 and 21 does
// not. Slot states 0 and 1 count as on, 2 and 3 as off. hasFlightEquip stays true throughout
// because it asks what is worn, not whether it works.
TEST_F(PlayerFlightTest, AnItemIsUsableOnlyWithItsSlotOnAndALoadWithinItsLimit) {
  auto area = AsciiArea{{"   "}}.build();
  auto p = place(player(), area, 1, 0);
  auto pack = wings("pack", 3, "maxWeight='20'");
  wear(p, "back", pack);
  struct Case {
    int32_t weight, state;
    bool flies;
  } cases[] = {{20, 0, true}, {21, 0, false}, {0, 2, false}, {0, 1, true}, {0, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weight " << c.weight << " state " << c.state);
    // The weight is written directly, so no items are needed to reach an exact load.
    p->inventory->weight = c.weight;
    p->equipment->getState(rt::String("back"))->set(rt::Dynamic(c.state));
    EXPECT_EQ(chosen(p).get() == pack.get(), c.flies);
    EXPECT_TRUE(p->hasFlightEquip());
  }
  // The limit of an item without maxWeight under the plain curve.
  EXPECT_EQ(Equipment::curve(wings("plain", 1)->flight->maxWeight), 100000);
}

// With a flight height of 3 the highest row that holds is -2, and -3 is already out of reach. The
// bound is the same as in the warning test, where an item of height 8 no longer reaches row -8.
TEST_F(PlayerFlightTest, FlightFootingAndTheFlyingTestsStopAtTheCeiling) {
  // Rows -5 to 0 of open air over a floor at row 1.
  auto area = AsciiArea{{"   ", "   ", "   ", "   ", "   ", "   ", "###"}}.at(0, -5).build();
  auto p = place(player(), area, 1, 0);
  wear(p, "back", wings("pack", 3));
  struct Case {
    int32_t row;
    bool holds;
  } cases[] = {{-3, false}, {-2, true}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(p->canStandOn(nullptr, 1, c.row), c.holds);
    // canFly and isFlying take a vertical position in pixels while canStandOn takes a tile row,
    // hence the factor 16.
    EXPECT_EQ(p->canFly(rt::Dynamic(c.row * 16)), c.holds);
    EXPECT_EQ(p->isFlying(rt::Dynamic(c.row * 16)), c.holds);
  }
  // Standing in open air right on the floor still counts as flying.
  EXPECT_TRUE(p->isFlying());
  // Held in a row whose row below is under the ceiling.
  EXPECT_FALSE(p->canFall(1, -3));
  // Here the row below is -3, which is out of reach and gives no footing, so the player drops
  // until flight can hold it.
  EXPECT_TRUE(p->canFall(1, -4));
}

// The map's first row has open air in columns 0 and 3, a back wall in 1 and water in 2. The pack
// is worn throughout, so the place alone decides the answer.
TEST_F(PlayerFlightTest, ThePlayerDoesNotFlyInWaterNorWhereItCanWalkOrClimb) {
  auto area = AsciiArea{{" .~ ", "    ", "####"}}.build();
  auto p = place(player(), area, 0, 0);
  wear(p, "back", wings("pack", 3));
  struct Case {
    int32_t column;
    bool flying;
    const char* why;
  } cases[] = {{0, true, "open air"}, {1, false, "a back wall"}, {2, false, "water"}, {3, true, "open air"}};
  for (const Case& c : cases) {
    p->setPosition(c.column * 16, 0, true);
    EXPECT_EQ(p->isFlying(), c.flying) << c.why;
  }
}

// What counts is the step between no flight gear and some. The number of worn flight items goes 0
// to 1, 1 to 1, 1 to 2, 2 to 1 and 1 to 0, and just the first and last of these run the hook. The
// steps build on each other, so their order matters.
TEST_F(PlayerFlightTest, TheSurroundingsAreReevaluatedWhenFlightGearComesOrGoesNotWhenSwapped) {
  auto area = AsciiArea{{"   "}}.build();
  auto p = rt::make<Watcher>(type());
  place(p, area, 1, 0);
  struct Step {
    const char* what;
    std::function<void()> change;
    int32_t calls;
  } steps[] = {
      {"first item on", [&] { wear(p, "back", wings("a", 3)); }, 1},
      {"swapped in one change",
       [&] {
         // Writing the slot's value replaces a with b in a single change, so there is no moment
         // without flight gear. Taking a off first would be two changes and would run the hook.
         p->equipment->get(rt::String("back"))
             ->set(rt::Dynamic(rt::make<mining::item::Item>(wings("b", 5), 0, rt::String())));
       },
       0},
      {"a second one", [&] { wear(p, "head", wings("c", 2, "", "head")); }, 0},
      {"one of two off", [&] { p->equipment->unequip(rt::String("head"), rt::Dynamic(p), false); }, 0},
      {"last item off", [&] { p->equipment->unequip(rt::String("back"), rt::Dynamic(p), false); }, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Cleared before each step, because entering the area and the earlier steps may have counted
    // too.
    p->changes = 0;
    s.change();
    EXPECT_EQ(p->changes, s.calls);
  }
  // Outside an area nothing is re-evaluated.
  area->removeObject(p);
  // Reset after leaving the area, so a run caused by the removal itself is not held against the
  // equip below.
  p->changes = 0;
  wear(p, "back", wings("d", 3));
  EXPECT_EQ(p->changes, 0);
}

// Unlike flight, nothing is compared here: the stamina values play no part, and the ring wins
// because its item comes after the one on the back. Taking it off brings the earlier pump back.
TEST_F(PlayerFlightTest, ThePumpIsTheLastWornItemWithAPumpRecord) {
  auto p = player();
  auto first = gear("<item id='p1' slot='back'><pump stamina='1'/></item>");
  auto second = gear("<item id='p2' slot='ring'><pump stamina='2'/></item>");
  wear(p, "back", first);
  wear(p, "ring", second);
  EXPECT_EQ(p->_pump.get(), second.get());
  p->equipment->unequip(rt::String("ring"), rt::Dynamic(p), false);
  EXPECT_EQ(p->_pump.get(), first.get());
  EXPECT_TRUE(Player::isEquip(first));
  EXPECT_FALSE(Player::isEquip(rt::make<mining::item::ItemInfo>(view("<item id='rock'/>"))));
}

// A warning needs an item that would reach the row but is refused for its load or its storage. One
// usable item that reaches the row silences the warning, whatever the others lack.
TEST_F(PlayerFlightTest, TheWarningNamesTheHighestOverloadedItemOrTheEmptyStorage) {
  orvex::common::Lang::loadLanguage(*areatest::xml(
      R"(<lang id="en"><section id="warning"><text id="flight_weight">Too heavy for {item}</text>)"
      R"(<text id="fuel">No fuel</text></section><section id="item.names"><text id="big">Big pack</text>)"
      R"(<text id="small">Small pack</text></section></lang>)"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  auto area = AsciiArea{{"   "}}.build();
  auto p = place(player(), area, 1, 2);
  auto small = wings("small", 4, "maxWeight='10'", "back");
  auto big = wings("big", 8, "maxWeight='10'", "head");
  auto fuelled = wings("fuelled", 6, "", "neck", "<equipCost storage='fuel' cost='2'/>");
  auto free = wings("free", 6, "", "ring", "<equipCost storage='fuel' cost='0'/>");
  wear(p, "back", small);
  wear(p, "head", big);
  // One above the limit of 10, so both packs are refused. The height of 8 against 4 decides which
  // of them is named.
  p->inventory->weight = 11;
  const std::string heavy = text(p->flightWarningText(0));
  EXPECT_NE(heavy.find("Too heavy for"), std::string::npos) << heavy;
  EXPECT_NE(heavy.find("Big pack"), std::string::npos) << heavy;
  EXPECT_NE(heavy.find("[color=ff2222]"), std::string::npos) << heavy;
  // Above the ceiling of the big pack nothing reaches: no warning.
  EXPECT_TRUE(p->flightWarningText(-8).isNull());
  // A reaching item that is usable: no warning at all.
  wear(p, "ring", free);
  EXPECT_TRUE(p->flightWarningText(0).isNull());
  p->equipment->unequip(rt::String("ring"), rt::Dynamic(p), false);
  // The storage pool of a fuelled candidate, made on first use.
  p->inventory->weight = 0;
  // With the load back at 0 both packs would be usable again and would suppress the message, so
  // they come off before the fuelled item is tested.
  p->equipment->unequip(rt::String("back"), rt::Dynamic(p), false);
  p->equipment->unequip(rt::String("head"), rt::Dynamic(p), false);
  wear(p, "neck", fuelled);
  // The item asks for 2 units of fuel and the pool holds none, so the storage's own text appears.
  EXPECT_EQ(text(p->flightWarningText(0)), "No fuel");
  EXPECT_TRUE(p->storage->exists(rt::String("fuel")));
}

class PlayerFlightWarningTest : public playertest::LocalPlayerFixture {};

TEST_F(PlayerFlightWarningTest, TheLocalPlayerSeesTheWarningOnlyWhenThereIsOne) {
  auto p = local(type("<slot id='back'/>"));
  p->setPosition(0, 0, true);
  field->addObject(p);
  auto pack = rt::make<mining::item::Equipment>(rt::make<orvexfl::XmlPath>(
      areatest::xml("<item id='pack' slot='back'><flight height='5'><equipCost storage='fuel' cost='2'/></flight></item>"),
      rt::String("data/core/")));
  p->equipment->forceEquip(rt::String("back"), rt::Dynamic(p), rt::make<mining::item::Item>(pack, 0, rt::String()));
  // The argument is a row, and an item of height 5 does not reach row -5, so the empty fuel pool
  // is not even mentioned.
  p->showFlightWarning(-5);  // above the ceiling: nothing reaches
  EXPECT_FALSE(p->warning);
  p->showFlightWarning(0);
  EXPECT_TRUE(p->warning);
}

// A slot that is switched off is the player's own choice and gives no message. The storage item
// costs 0, so the missing fuel is no reason to warn either.
TEST_F(PlayerFlightTest, AFreeStorageCostNeverWarns) {
  auto p = player();
  auto free = wings("free", 6, "", "ring", "<equipCost storage='fuel' cost='0'/>");
  auto off = wings("off", 6, "", "back");
  wear(p, "ring", free);
  wear(p, "back", off);
  // State 2 is one of the off states from the usability test.
  p->equipment->getState(rt::String("back"))->set(rt::Dynamic(2));
  p->equipment->getState(rt::String("ring"))->set(rt::Dynamic(2));
  // Both are refused only because their slots are off: no warning.
  EXPECT_TRUE(p->flightWarningText(0).isNull());
}

}  // namespace

// Tells the runtime's type system that Player is the base class. The empty __reflect below means
// the counter is not offered through reflection.
RT_REGISTER(Watcher, "tests.mining.FlightWatcher", mining::Player)
void Watcher::__reflect(rt::ClassBuilder<Watcher>&) {}
