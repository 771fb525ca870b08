// The spaceship: its own air, where it may fly and jump, when its rider may
// leave, what it operates, and its hint.
#include "mining/world/vehicle/Spaceship.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleKindFixture.hpp"

using mining::world::vehicle::Spaceship;
using mining::world::vehicle::Vehicle;

namespace {

// A ship that counts how often its hint is worked out again.
class CountingShip : public Spaceship {
 public:
  using Spaceship::Spaceship;
  int checks = 0;
  void checkTooltip() override { ++checks; }
};

class SpaceshipTest : public vehicle_kinds_test::VehicleKindFixture {};

TEST_F(SpaceshipTest, ItGivesAirUnlessTheDefinitionNamesIt) {
  for (auto [attrs, air] : {std::pair{"", true}, std::pair{"hasO2='true'", true}, std::pair{"hasO2='false'", false},
                            std::pair{"hasO2=''", false}})
    EXPECT_EQ(make<Spaceship>(attrs)->hasO2, air) << attrs;
  EXPECT_FALSE(make<Vehicle>()->hasO2);
}

TEST_F(SpaceshipTest, ItFliesWhereTheAreaDoesNotForbidIt) {
  struct Case {
    const char* area;       // the area's id ("" none)
    const char* attributes; // of its definition (null: none registered)
    bool fly;
  };
  for (const Case& c : {Case{"", nullptr, true}, Case{"deck", "", true}, Case{"hangar", "canFly='false'", false},
                        Case{"vault", "canFly='FALSE'", true}}) {
    ascii_area::AsciiArea map{{" "}};
    if (c.attributes) map.named(c.area, c.attributes);
    auto a = map.build();
    auto s = make<Spaceship>();
    place(s, a, 0, 0);
    EXPECT_EQ(s->canFly(), c.fly) << c.area;
  }
}

TEST_F(SpaceshipTest, ItJumpsUnlessTheDefinitionSaysNot) {
  for (auto [attrs, jump] : {std::pair{"", true}, std::pair{"canJump='false'", false},
                             std::pair{"canJump='true'", true}, std::pair{"canJump='no'", true}})
    EXPECT_EQ(make<Spaceship>(attrs)->canJump(), jump) << attrs;
}

TEST_F(SpaceshipTest, TheRiderMayLeaveWhereverLeavingIsAllowed) {
  for (auto [attrs, landed, leave] : {std::tuple{"", false, true}, std::tuple{"", true, true},
                                      std::tuple{"canDismount='false'", true, false}}) {
    auto s = make<Spaceship>(attrs);
    s->_dismount = landed;
    EXPECT_EQ(s->canDismount(), leave) << attrs;
  }
}

TEST_F(SpaceshipTest, ItsHintIsTheShipsOwn) {
  EXPECT_EQ(make<Spaceship>()->getDefaultTooltip().get(), text("structure.tooltip", "spaceship").get());
}

TEST_F(SpaceshipTest, MarkedObjectsAndStructuresAreOperable) {
  auto s = make<Spaceship>();
  for (auto [attrs, operable] : {std::pair{"spaceship='true'", true}, std::pair{"spaceship='TRUE'", false},
                                 std::pair{"", false}}) {
    EXPECT_EQ(s->canInteract(thing(attrs), 0), operable) << attrs;
    auto info = rt::make<mining::structure::StructureInfo>(
        model_test::view(std::string("<structure id='pad' width='16' height='16' ") + attrs + "/>"));
    auto pad = rt::as<mining::structure::Structure>(info->create(0, 0));
    ASSERT_TRUE(pad);
    EXPECT_EQ(s->canInteractStructure(pad), operable) << attrs;
  }
  auto hidden = thing("spaceship='true'");
  hide(*hidden);
  EXPECT_FALSE(s->canInteract(hidden, 0));
}

TEST_F(SpaceshipTest, AboveGroundItLeavesPlaceableThingsOnTheGround) {
  // Column 0 has ground under row 0, column 2 a back wall, column 4 the tile
  // "empty" only; column 6 is open. Where the ship's own rule does not
  // exclude an item, it answers what every vehicle's rule answers.
  auto a = cells({"       ", "# . E  "});
  struct Case {
    const char* attrs;    // the ship's
    const char* element;  // the item lying there
    int32_t column;
    bool excluded;        // only a spaceship mark makes it operable
  };
  const char* brick = "<item id='brick'><action id='place'/></item>";
  const char* markedBrick = "<item id='mbrick' spaceship='true'><action id='place'/></item>";
  // The default item kind places its items; a kind of none does not.
  const char* coin = "<item id='coin' type='none'/>";
  for (const Case& c : {Case{"underground='false'", brick, 0, true}, Case{"underground='false'", brick, 2, true},
                        Case{"underground='false'", brick, 4, false}, Case{"underground='false'", brick, 6, false},
                        Case{"underground='false'", markedBrick, 0, true}, Case{"underground='false'", coin, 0, false},
                        Case{"", brick, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.attrs << " " << c.element << " column " << c.column);
    auto def = definition(std::string(c.attrs) + " accessObject='true'", "<collectBounds/>");
    auto s = rt::make<Spaceship>(def, 0, 0);
    auto plain = rt::make<Vehicle>(def, 0, 0);
    place(s, a, 64, 0);
    place(plain, a, 80, 0);
    seat(s, 'l');
    plain->player = localRider();
    auto lying = item(c.element);
    ASSERT_TRUE(lying);
    place(lying, a, c.column * 16, 0);
    const bool marked = c.element == markedBrick;
    const bool expected = marked || (!c.excluded && plain->canInteract(lying, 0));
    EXPECT_EQ(s->canInteract(lying, 0), expected);
    seat(s, '-');
    plain->player = nullptr;
  }
}

TEST_F(SpaceshipTest, OnlyTheLocalRidersHintFollowsTheShip) {
  auto a = cells({"    "});
  for (auto [who, refreshed] : {std::pair{'l', true}, std::pair{'r', false}, std::pair{'-', false}}) {
    auto s = rt::make<CountingShip>(definition(), 0, 0);
    place(s, a, 0, 0);
    seat(s, who);
    s->checks = 0;
    s->setPosition(16, 0);
    s->onFlip();
    s->onMount();
    EXPECT_EQ(s->checks, refreshed ? 3 : 0) << who;
    seat(s, '-');
  }
}

}  // namespace
