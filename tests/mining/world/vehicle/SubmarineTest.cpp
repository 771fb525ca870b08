// The submarine's rules: its oxygen store, the cells it may be in, when its
// rider may leave and where, what it operates, and its record.
#include "mining/world/vehicle/Submarine.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/vehicle/VehicleKindFixture.hpp"
#include "runtime/Reflect.hpp"

using mining::world::vehicle::Submarine;

namespace {

class SubmarineTest : public vehicle_kinds_test::VehicleKindFixture {
 protected:
  // The listener holds the counter by reference, so the counter must outlive every event the
  // submarine sends. The return value is a constant and carries no result.
  static int countEvents(const rt::Ref<Submarine>& s, int& counter) {
    s->addEventListener(Submarine::CHANGE_OXYGEN, rt::nativeFunction([&counter](rt::Args) {
                          ++counter;
                          return rt::Dynamic();
                        }));
    return 0;
  }
};

TEST_F(SubmarineTest, TheStoreHoldsTheDefinitionsCapacityAndStartsFull) {
  struct Case {
    const char* attrs;
    int32_t capacity;
    bool air;
  };
  // Unreadable and negative capacities become 0, and 100000 is cut to 0xFFFF, the largest value
  // the record's two bytes hold. Air normally depends on a store being there, but hasO2='true'
  // grants it even with a capacity of 0.
  for (const Case& c : {Case{"", 100, true}, Case{"oxygen='250'", 250, true}, Case{"oxygen='abc'", 0, false},
                        Case{"oxygen='0'", 0, false}, Case{"oxygen='-5'", 0, false},
                        Case{"oxygen='100000'", 0xFFFF, true}, Case{"oxygen='0' hasO2='true'", 0, true}}) {
    auto s = make<Submarine>(c.attrs);
    EXPECT_EQ(s->max_oxygen, c.capacity) << c.attrs;
    EXPECT_EQ(s->oxygen, c.capacity) << c.attrs;
    EXPECT_EQ(s->hasO2, c.air) << c.attrs;
    EXPECT_TRUE(s->oxygenWarning) << c.attrs;
  }
}

TEST_F(SubmarineTest, AddingLosingAndSettingOxygen) {
  enum Op { Add, Lose, Set };
  struct Case {
    int32_t before;
    Op op;
    int32_t amount;
    int32_t after;
    int events;
    bool air;
    bool warning;
  };
  // A call that changes nothing, such as adding to a full store, losing 0 or setting the present
  // value, sends no event and leaves air and warning alone. Losing from an already empty store
  // still sends one. Results are clamped: 98 + 5 stops at 100 and 10 - 30 at 0. The warning is
  // raised by adding, even a negative amount, and by setting a higher value, but not by a fall to
  // 40.
  for (const Case& c : {Case{100, Add, 5, 100, 0, false, false}, Case{98, Add, 5, 100, 1, true, true},
                        Case{2, Lose, 3, 0, 1, false, false}, Case{0, Lose, 1, 0, 1, false, false},
                        Case{50, Lose, 0, 50, 0, false, false}, Case{50, Lose, 10, 40, 1, true, false},
                        Case{60, Set, 40, 40, 1, true, false}, Case{60, Set, 500, 100, 1, true, true},
                        Case{60, Set, 60, 60, 0, false, false}, Case{10, Add, -30, 0, 1, false, true}}) {
    auto s = make<Submarine>();
    s->set_oxygen(c.before);
    // Both flags are lowered after the starting level is written, so a flag found up below was
    // raised by the operation under test.
    s->hasO2 = false;
    s->oxygenWarning = false;
    int events = 0;
    countEvents(s, events);
    if (c.op == Add) s->addOxygen(c.amount);
    if (c.op == Lose) s->loseOxygen(c.amount);
    if (c.op == Set) s->setOxygen(c.amount);
    SCOPED_TRACE(testing::Message() << c.before << " op " << c.op << " " << c.amount);
    EXPECT_EQ(s->oxygen, c.after);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(s->hasO2, c.air);
    EXPECT_EQ(s->oxygenWarning, c.warning);
  }
  auto empty = make<Submarine>("oxygen='0'");
  // A capacity of 0 must give 0 rather than a division by zero.
  EXPECT_EQ(empty->getOxygenPercent(), 0.0);
  auto half = make<Submarine>("oxygen='80'");
  // 80 - 20 leaves 60, and 60 / 80 is 0.75.
  half->loseOxygen(20);
  EXPECT_DOUBLE_EQ(half->getOxygenPercent(), 0.75);
}

TEST_F(SubmarineTest, ScriptsWritingTheFieldsStayWithinTheStore) {
  auto s = make<Submarine>("oxygen='50'");
  rt::Dynamic self{s};
  // Writes by name go through the same limits as calls: 900 is cut to the capacity of 50, and -4
  // to 0.
  rt::Reflect::setProperty(self, rt::Atom("oxygen"), rt::Dynamic(900));
  EXPECT_EQ(s->oxygen, 50);
  rt::Reflect::setProperty(self, rt::Atom("oxygen"), rt::Dynamic(-4));
  EXPECT_EQ(s->oxygen, 0);
  rt::Reflect::setProperty(self, rt::Atom("max_oxygen"), rt::Dynamic(70000));
  EXPECT_EQ(s->max_oxygen, 0xFFFF);
  // 300 fits only because the capacity was just raised to 0xFFFF. Lowering the capacity to 120
  // must then pull the content down with it, or the store would hold more than it can.
  s->set_oxygen(300);
  rt::Reflect::setProperty(self, rt::Atom("max_oxygen"), rt::Dynamic(120));
  EXPECT_EQ(s->max_oxygen, 120);
  EXPECT_EQ(s->oxygen, 120);
  EXPECT_EQ(rt::Reflect::getProperty(self, rt::Atom("oxygen")).toInt(), 120);
  // Not-a-number has no place in the range and ends as an empty store.
  s->setOxygen(std::nan(""));
  EXPECT_EQ(s->oxygen, 0);
}

TEST_F(SubmarineTest, TheRecordCarriesTheOxygenFromVersion55) {
  auto s = make<Submarine>("oxygen='300'");
  s->setOxygen(37);
  auto out = rt::make<rt::io::BytesOutput>();
  s->writeInner(out, false);
  std::vector<uint8_t> bytes = model_test::bytesOf(out);
  ASSERT_GE(bytes.size(), 2u);
  // The oxygen is the last field of the record, two bytes with the low one first: 37 is written as
  // 37, 0.
  EXPECT_EQ(bytes[bytes.size() - 2], 37);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);

  struct Case {
    int32_t version;
    std::optional<int32_t> stored;  // the oxygen field (none: not written)
    int32_t oxygen;
    bool air;
  };
  // The stored value is limited by the definition's capacity on reading, so 0xFFFF comes back as
  // 300. A version 54 record has no such field, and the store then ends up empty although a new
  // submarine starts full.
  for (const Case& c : {Case{81, 37, 37, true}, Case{76, 37, 37, true}, Case{61, 37, 37, true},
                        Case{55, 299, 299, true}, Case{81, 0, 0, false}, Case{81, 0xFFFF, 300, true},
                        Case{54, std::nullopt, 0, false}}) {
    SCOPED_TRACE(c.version);
    auto back = make<Submarine>("oxygen='300'");
    // The vehicle's part of an empty tank, no cargo, no equipment, no name
    // and no interior as that version wrote it, then the oxygen field.
    model_test::RecordWriter record;
    if (c.version >= 55) {
      record.u8(0).u8(0).u8(0).end().end();
      // Versions 61 and 76 each put two more bytes ahead of the oxygen. A reader that skipped the
      // wrong number would take 0xFFFF for the oxygen or leave bytes over.
      if (c.version >= 76) record.u16(0xFFFF);
      if (c.version >= 61) record.u16(0xFFFF);
      // The optional may be read here only because every case from version 55 on gives a value;
      // keep that when adding cases.
      record.u16(*c.stored);
    }
    auto in = record.input();
    back->readInner(in, c.version, false);
    EXPECT_EQ(back->oxygen, c.oxygen);
    EXPECT_EQ(back->hasO2, c.air);
    // Nothing may remain, since whatever follows in a longer stream would be read from the wrong
    // place.
    EXPECT_EQ(in->bytesAvailable(), 0);
  }
}

TEST_F(SubmarineTest, AStoreOfTheLargestCapacityIsWrittenWhole) {
  // The capacity is cut to 0xFFFF before writing. An uncut 100000 would lose its upper bits in two
  // bytes and come back as 34464.
  auto s = make<Submarine>("oxygen='100000'");
  auto out = rt::make<rt::io::BytesOutput>();
  s->writeInner(out, true);
  std::vector<uint8_t> bytes = model_test::bytesOf(out);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xFF);
}

TEST_F(SubmarineTest, ItMovesOnlyThroughWater) {
  auto a = cells({"  ~~  ",
                  "  ~F  "});
  auto s = make<Submarine>();
  // Without an area there is no water to ask about, so the answer is no.
  EXPECT_FALSE(s->canEnterTile(2, 0));
  place(s, a, 32, 0);
  EXPECT_TRUE(s->canEnterTile(2, 0));
  EXPECT_TRUE(s->canEnterTile(3, 0));
  EXPECT_FALSE(s->canEnterTile(1, 0));
  // The row below has water in column 2 but a front tile in column 3, which keeps the hull out
  // just as open air does in column 1.
  EXPECT_FALSE(s->canEnterTile(3, 1));
  EXPECT_FALSE(s->isFlying(32, 0));
  EXPECT_FALSE(s->isBack());
}

TEST_F(SubmarineTest, ADownwardStepStopsOnlyAtFrontTiles) {
  auto a = cells({" F. ~"});
  auto s = make<Submarine>();
  place(s, a, 0, 0);
  int calls = 0;
  rt::Ref<platform::geom::Rectangle> seen;
  auto report = rt::nativeFunction([&](rt::Args args) {
    ++calls;
    EXPECT_TRUE(args[0].isNull());
    seen = args[1].as<platform::geom::Rectangle>();
    return rt::Dynamic();
  });
  // Open cells, a back wall, water and a column far outside the map all let the hull pass without
  // a report.
  for (int32_t column : {0, 2, 3, 4, 100}) EXPECT_FALSE(s->hitTileFall(1.0, report, 0, column, 0)) << column;
  EXPECT_EQ(calls, 0);
  // The return value is false even on a hit. The obstacle is made known only through the callback,
  // which gets null and the tile's rectangle, here column 1 at x 16.
  EXPECT_FALSE(s->hitTileFall(1.0, report, 0, 1, 0));
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->x, 16);
  EXPECT_EQ(seen->y, 0);
  EXPECT_EQ(seen->width, 16);
  EXPECT_EQ(seen->height, 16);
}

TEST_F(SubmarineTest, TheSurfaceAndTheHatch) {
  // Rows 0-1 air, the sea from row 2; a roof over column 5.
  auto a = cells({"      ",
                  "     F",
                  "      ",
                  "      "},
                 2);
  struct Case {
    int32_t x, y;  // xPos, yTile
    bool atSurface, isSurface;
  };
  // The hull is one row high here, so hatch and bottom share a row. In row 2 it is on the water
  // line with the hatch wet; in row 1 the hatch is open to the air but the hull is above the line.
  // At x 80 (column 5) the front tile in row 1 closes the hatch.
  for (const Case& c : {Case{16, 32, true, false}, Case{16, 16, false, true}, Case{16, 48, false, false},
                        Case{80, 16, false, false}}) {
    auto s = make<Submarine>();
    EXPECT_FALSE(s->atSurface());
    EXPECT_FALSE(s->isSurface());
    place(s, a, c.x, c.y);
    EXPECT_EQ(s->atSurface(), c.atSurface) << c.x << "," << c.y;
    EXPECT_EQ(s->isSurface(), c.isSurface) << c.x << "," << c.y;
    // An open hatch is not enough for refilling: the area itself must have oxygen as well.
    EXPECT_EQ(s->hasOxygen(), c.isSurface && a->hasOxygen()) << c.x << "," << c.y;
  }
}

TEST_F(SubmarineTest, UnderWaterTheRiderLeavesOnlyThroughADryCellItCanStandIn) {
  // The hull covers columns 2-3 of row 2, under water; the hatch side is
  // column 1 facing left and column 4 facing right.
  struct Case {
    const char* row2;
    const char* row3;
    bool facingRight;
    std::optional<std::pair<int32_t, int32_t>> spot;
  };
  // The first two cases differ only in facing and find the dry cell on their own side. The next
  // three fail because that cell is water on the left, water on the right, or a front tile. In the
  // last the cell is dry, but there is no floor below column 1 to stand on.
  for (const Case& c : {Case{"  ~~  ", "######", false, std::pair{1, 2}},
                        Case{"  ~~  ", "######", true, std::pair{4, 2}}, Case{"~~~~  ", "######", false, {}},
                        Case{"  ~~~~", "######", true, {}}, Case{" F~~  ", "######", false, {}},
                        Case{"  ~~  ", "  ~~  ", false, {}}}) {
    SCOPED_TRACE(testing::Message() << c.row2 << "/" << c.row3 << (c.facingRight ? " right" : " left"));
    auto a = cells({"      ", "      ", c.row2, c.row3});
    auto s = make<Submarine>();
    s->_width = 32;
    place(s, a, 32, 32);
    // The art faces left at scale 1, so -1 turns the hatch side to the right.
    sprite(*s)->set_scaleX(c.facingRight ? -1 : 1);
    seat(s, 'l');
    s->checkDismount();
    if (c.spot) {
      ASSERT_TRUE(s->pos);
      EXPECT_EQ(s->pos->x, c.spot->first);
      EXPECT_EQ(s->pos->y, c.spot->second);
      EXPECT_TRUE(s->canDismount());
      auto rider = localRider();
      s->dismountPos(rider);
      // The spot is kept in tiles and the rider is placed in pixels: tile (1, 2) becomes (16, 32).
      EXPECT_EQ(rider->xPos, c.spot->first * 16);
      EXPECT_EQ(rider->yTile, c.spot->second * 16);
    } else {
      EXPECT_FALSE(s->pos);
      EXPECT_FALSE(s->canDismount());
    }
    EXPECT_FALSE(localRider()->get_area()) << "the rider was only asked, not moved in";
    seat(s, '-');
  }
}

TEST_F(SubmarineTest, WhenTheRiderMayLeave) {
  // The centre cell (2, 2) is water unless the hull is beached at (2, 0).
  auto a = cells({"      ", "######", "  ~~  ", "######"});
  struct Case {
    const char* attrs;
    int32_t fuel;
    int32_t y;
    bool inArea;
    bool leave;
  };
  // Under water the rider needs a special reason to leave: the definition's permission, a drone,
  // or a tank that has run dry. A definition with no tank at all does not count as run dry, so the
  // first case stays shut although its fuel is 0. canDismount='false' overrules everything, and
  // outside an area nobody may leave.
  for (const Case& c : {Case{"", 0, 32, true, false}, Case{"underwaterDismount='true'", 0, 32, true, true},
                        Case{"drone='true'", 0, 32, true, true}, Case{"fuel='5' useBatteries='false'", 0, 32, true, true},
                        Case{"fuel='5' useBatteries='false'", 3, 32, true, false}, Case{"", 0, 0, true, true},
                        Case{"canDismount='false' underwaterDismount='true'", 0, 0, true, false},
                        Case{"underwaterDismount='true'", 0, 32, false, false}}) {
    auto s = make<Submarine>(c.attrs);
    s->fuel = c.fuel;
    if (c.inArea) place(s, a, 32, c.y);
    EXPECT_EQ(s->canDismount(), c.leave) << c.attrs << " fuel " << c.fuel << " y " << c.y;
  }
  // Either mark takes the priority away, but only when written exactly 'true'.
  for (auto [attrs, priority] : {std::pair{"", true}, std::pair{"drone='true'", false},
                                 std::pair{"underwaterDismount='true'", false}, std::pair{"drone='TRUE'", true}})
    EXPECT_EQ(make<Submarine>(attrs)->dismountPriority(), priority) << attrs;
}

TEST_F(SubmarineTest, AnEmptyTankLetsTheRiderOutAndShowsTheHint) {
  // Submerged with no dry cell beside the hatch: the rider may leave only
  // once the tank is empty.
  auto a = cells({"      ", "      ", "~~~~~~", "######"});
  auto s = make<Submarine>("fuel='5' useBatteries='false'");
  s->_width = 32;
  place(s, a, 32, 32);
  sprite(*s);
  seat(s, 'l');
  s->fuel = 2;
  s->showTooltip(rt::String("select"), text("vehicle", "dismount"));
  // Two units are left, so an update that adds nothing still has to judge the hint again and take
  // it down.
  s->updateFuel(0);
  EXPECT_FALSE(s->tooltip) << "leaving is not possible: the hint goes";
  // The empty tank alone now allows leaving, as the hull has not moved and there is still no dry
  // cell.
  s->fuel = 0;
  s->updateFuel(-2);
  EXPECT_TRUE(shows(s, "vehicle", "dismount"));
  seat(s, 'r');
  // With fuel back in the tank a local rider would lose the hint again, so its staying shows that
  // the remote rider made the difference.
  s->fuel = 2;
  s->updateFuel(2);
  EXPECT_TRUE(s->tooltip) << "a remote rider's fuel changes leave the hint alone";
  seat(s, '-');
}

TEST_F(SubmarineTest, WhatItOperates) {
  auto s = make<Submarine>();
  for (auto [attrs, operable] : {std::pair{"submarine='true'", true}, std::pair{"submarine='TRUE'", false},
                                 std::pair{"submarine='1'", false}, std::pair{"", false}}) {
    EXPECT_EQ(s->canInteract(thing(attrs), 0), operable) << attrs;
    auto info = rt::make<mining::structure::StructureInfo>(
        model_test::view(std::string("<structure id='dock' width='16' height='16' ") + attrs + "/>"));
    auto dock = rt::as<mining::structure::Structure>(info->create(0, 0));
    ASSERT_TRUE(dock);
    EXPECT_EQ(s->canInteractStructure(dock), operable) << attrs;
  }
  auto hidden = thing("submarine='true'");
  hide(*hidden);
  EXPECT_FALSE(s->canInteract(hidden, 0));
  // The submarine does not count itself among the things it can operate.
  EXPECT_FALSE(s->canInteract(s, 0));
}

TEST_F(SubmarineTest, ItReachesOneTileTowardsItsFacing) {
  auto s = make<Submarine>("", 64, 32);
  // No sprite is attached yet, so there is no facing and the bounds stay at the hull's own x.
  EXPECT_EQ(s->getInteractBounds()->x, 64);
  // Scale 1 faces left and shifts the bounds by one tile, 64 - 16 = 48; -1 shifts them to 80. A
  // scale of 0 has no direction and shifts nothing. Only x moves; row and width stay the hull's.
  for (auto [scale, x] : {std::pair{1.0, 48.0}, std::pair{-1.0, 80.0}, std::pair{0.0, 64.0}}) {
    sprite(*s)->set_scaleX(scale);
    auto r = s->getInteractBounds();
    EXPECT_EQ(r->x, x) << scale;
    EXPECT_EQ(r->y, 32);
    EXPECT_EQ(r->width, s->_width);
  }
}

TEST_F(SubmarineTest, AParkedSubmarineCountsAnyOverlap) {
  auto s = make<Submarine>("", 0, 0);
  // A sliver two pixels wide over the hull's right edge.
  auto sliver = rt::make<platform::geom::Rectangle>(14, 0, 16, 16);
  // With nobody aboard the threshold of 0.5 is disregarded and two pixels are enough.
  EXPECT_TRUE(s->intersects(sliver, 0.5));
  seat(s, 'r');
  // Once a rider is seated the threshold applies: the same sliver is too small for 0.5 but still
  // counts at 0.
  EXPECT_FALSE(s->intersects(sliver, 0.5));
  EXPECT_TRUE(s->intersects(sliver, 0));
}

}  // namespace
