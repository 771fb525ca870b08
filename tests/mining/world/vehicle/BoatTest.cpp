// The boat's rules: it keeps to the water surface, reaches half a tile into
// the sea, operates only objects of layer value 0, lets its rider off at
// the end of the hull it faces, and scripts move its hull.
#include "mining/world/vehicle/Boat.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "mining/world/vehicle/VehicleKindFixture.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "platform/display/Sprite.hpp"

using mining::world::vehicle::Boat;

namespace {

class BoatTest : public vehicle_kinds_test::VehicleKindFixture {};

TEST_F(BoatTest, ABoatIsDrawnInFrontAndNeverFliesOrClimbs) {
  auto b = make<Boat>();
  EXPECT_FALSE(b->vertical);
  EXPECT_EQ(b->getLayer(), 0);
  EXPECT_FALSE(b->isBack());
  EXPECT_FALSE(b->isFlying(0, -1000));
}

// The verdict on a cell depends on what lies under it as well as on its depth, so each column of
// row 1 gets a different floor, while column 5 stays open and is followed down into the sea.
TEST_F(BoatTest, ItKeepsToTheWaterSurface) {
  // The sea from row 3. Row 2 holds what lies under the cells of row 1:
  // ground, a back wall, the tile named "empty" alone and over a wall.
  auto a = cells({"          ",
                  "          ",
                  " F.Ee     ",
                  "          ",
                  "          "},
                 3);
  auto b = make<Boat>();
  place(b, a, 0, 16);
  struct Case {
    int32_t column, row;
    bool blocks;
  };
  // Down the open column 5, rows 2 and 3 let the hull through and row 4, one below the surface
  // row, stops it. Column 200 lies outside the ten-column map and keeps the same rule: row 1 is
  // open, row 5 is blocked.
  for (const Case& c : {Case{0, 1, false}, Case{1, 1, true}, Case{2, 1, true}, Case{3, 1, false},
                        Case{4, 1, true}, Case{5, 2, false}, Case{5, 3, false}, Case{5, 4, true},
                        Case{200, 1, false}, Case{200, 5, true}}) {
    // Counted rather than flagged, so that a cell reported twice fails as well.
    int calls = 0;
    rt::Ref<platform::geom::Rectangle> seen;
    auto report = rt::nativeFunction([&](rt::Args args) {
      ++calls;
      EXPECT_TRUE(args[0].isNull());
      seen = args[1].as<platform::geom::Rectangle>();
      return rt::Dynamic();
    });
    // The return value is false for blocked cells too; a block is told only through the callback,
    // whose second argument is the cell's rectangle in pixels. Column 4, row 1 gives x 64, y 16,
    // 16 by 16.
    EXPECT_FALSE(b->hitTile(1.0, report, 0, c.column, c.row)) << c.column << "," << c.row;
    EXPECT_EQ(calls, c.blocks ? 1 : 0) << c.column << "," << c.row;
    // A missing report already fails the count above; testing the pointer keeps that failure from
    // becoming a null dereference.
    if (c.blocks && seen) {
      EXPECT_EQ(seen->x, c.column * 16);
      EXPECT_EQ(seen->y, c.row * 16);
      EXPECT_EQ(seen->width, 16);
      EXPECT_EQ(seen->height, 16);
    }
  }
}

TEST_F(BoatTest, ItsOverlapReachesHalfATileBelowTheHull) {
  // The hull covers y 0 to 16, its overlap box y 0 to 24; a box 16 x 8 needs
  // an overlap of 64 square pixels at fraction 0.5.
  auto b = make<Boat>("", 0, 0);
  // At y 18 the box is wholly below the hull, yet 6 of its rows lie above 24, so it hits. At y 25
  // nothing overlaps. With fraction 0.5, y 16 shares 8 rows, 128 square pixels, and passes, while
  // y 21 shares 3 rows, 48 square pixels, and falls short of 64.
  for (auto [y, fraction, hit] : {std::tuple{18.0, 0.0, true}, std::tuple{25.0, 0.0, false},
                                  std::tuple{16.0, 0.5, true}, std::tuple{21.0, 0.5, false}}) {
    auto r = rt::make<platform::geom::Rectangle>(0, y, 16, 8);
    EXPECT_EQ(b->intersects(r, fraction), hit) << y << " " << fraction;
  }
}

TEST_F(BoatTest, ItOperatesOnlyVisibleObjectsOfLayerZero) {
  auto b = make<Boat>();
  EXPECT_TRUE(b->canInteract(thing(), 0));
  EXPECT_FALSE(b->canInteract(thing(), 3));
  EXPECT_FALSE(b->canInteract(thing(), -100));
  // Layer 0 is accepted for other objects, so this refusal comes from the object being the boat
  // itself.
  EXPECT_FALSE(b->canInteract(b, 0));
  auto hidden = thing();
  hide(*hidden);
  EXPECT_FALSE(b->canInteract(hidden, 0));
}

TEST_F(BoatTest, TheRiderStepsOffAtTheEndOfTheHullItFaces) {
  // The hull covers columns 2-3 of row 2; a jetty under one of them.
  struct Case {
    const char* row2;
    const char* row3;
    bool facingRight;
    // Column and row of the expected spot; empty when the rider must stay aboard.
    std::optional<std::pair<int32_t, int32_t>> spot;
  };
  // The first four cases pair each facing with a jetty under the left or the right end, and only
  // the matching end gives a spot. In the last one the jetty is under the correct end, but ground
  // fills the cell the rider would stand in.
  for (const Case& c : {Case{"      ", "  #   ", false, std::pair{2, 2}}, Case{"      ", "  #   ", true, {}},
                        Case{"      ", "   #  ", true, std::pair{3, 2}}, Case{"      ", "   #  ", false, {}},
                        Case{"  F   ", "  #   ", false, {}}}) {
    SCOPED_TRACE(testing::Message() << c.row2 << "/" << c.row3 << (c.facingRight ? " right" : " left"));
    auto a = cells({"      ", "      ", c.row2, c.row3}, 4);
    auto b = make<Boat>();
    // At x 32 a width of 32 puts the two ends in different columns, 2 and 3. With a hull one
    // column wide both facings would give the same spot.
    b->_width = 32;
    place(b, a, 32, 32);
    // Facing is set through the sprite's scale alone: 1 faces left, and the mirrored -1 faces
    // right. It has to be set before checkDismount, which picks the end from it.
    sprite(*b)->set_scaleX(c.facingRight ? -1 : 1);
    seat(b, 'l');
    b->checkDismount();
    if (c.spot) {
      ASSERT_TRUE(b->pos);
      EXPECT_EQ(b->pos->x, c.spot->first);
      EXPECT_EQ(b->pos->y, c.spot->second);
      EXPECT_TRUE(b->canDismount());
      EXPECT_TRUE(shows(b, "vehicle", "dismount"));
      auto rider = localRider();
      b->dismountPos(rider);
      // The spot is kept in tiles and the rider is placed in pixels: spot (3, 2) becomes x 48, y
      // 32.
      EXPECT_EQ(rider->xPos, c.spot->first * 16);
      EXPECT_EQ(rider->yTile, c.spot->second * 16);
    } else {
      EXPECT_FALSE(b->pos);
      EXPECT_FALSE(b->canDismount());
      EXPECT_FALSE(b->tooltip);
    }
    EXPECT_FALSE(localRider()->get_area()) << "the rider was only asked, not moved in";
    seat(b, '-');
  }
}

TEST_F(BoatTest, AskingForASpotLeavesTheRiderWhereItWas) {
  auto a = cells({"      ", "  #   "}, 4);
  auto b = make<Boat>();
  place(b, a, 32, 0);
  seat(b, 'l');
  auto rider = localRider();
  // The riders of the test above had no area; this one has, and the same area must still be set
  // after both an accepted and a refused cell.
  rider->area = field;
  EXPECT_TRUE(b->canPlacePlayer(2, 0));
  EXPECT_FALSE(b->canPlacePlayer(3, 0));
  EXPECT_EQ(rider->get_area().get(), field.get());
  seat(b, '-');
}

TEST_F(BoatTest, ARemoteRiderGetsNoSpot) {
  auto a = cells({"      ", "      ", "      ", "  #   "}, 4);
  auto b = make<Boat>();
  place(b, a, 32, 32);
  sprite(*b);
  // A spot left from earlier is planted first, so the check has to clear it; starting from null, a
  // check that did nothing would pass too.
  b->pos = rt::make<orvex::display::IPoint2D>(1, 1);
  seat(b, 'r');
  b->checkDismount();
  EXPECT_FALSE(b->pos);
}

TEST_F(BoatTest, OverFishableWaterARiderWithARodIsOfferedToFish) {
  areatest::AreaFixture::defineArea("<area id='bay'><fishing/></area>");
  ascii_area::AsciiArea map{{"      ", "      ", "      ", "      "}};
  // The name ties the map to the area defined above, whose fishing entry makes its water fishable.
  auto a = map.named("bay").water(3).build();
  auto rod = rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='rod' slot='weapon' fishing='2'><action id='equip'/></item>")),
      rt::String("data/core/"));
  mining::item::ItemInfo::loadItem(rod);
  for (bool holdsRod : {true, false}) {
    SCOPED_TRACE(holdsRod);
    auto b = make<Boat>();
    place(b, a, 32, 32);  // no jetty: the rider cannot leave here
    auto controller = rt::as<mining::world::vehicle::VehicleRenderer>(sprite(*b));
    ASSERT_TRUE(controller);
    if (!controller->player) controller->player = rt::make<platform::display::Sprite>();
    controller->player->addChild(rt::make<platform::display::Sprite>());
    auto rider = local(type("<slot id='weapon' priority='9'/>"));
    if (holdsRod) rider->inventory->addItems(mining::item::ItemInfo::_get(rt::String("rod")), 1, 0, rt::String());
    b->player = rider;
    b->checkDismount();
    EXPECT_FALSE(b->canDismount());
    if (!holdsRod) {
      EXPECT_FALSE(b->tooltip);
      continue;
    }
    ASSERT_TRUE(b->tooltip);
    // A hint is showing, but it is not the one for leaving, since no spot was found.
    EXPECT_FALSE(shows(b, "vehicle", "dismount"));
    // Compared by identity below: a new tooltip with the same text would fail.
    auto offered = b->tooltip;
    b->checkTooltip();
    EXPECT_EQ(b->tooltip.get(), offered.get()) << "the hint showing stays";
    b->player = nullptr;
  }
}

TEST_F(BoatTest, OutOfFuelTheRiderMayLeaveAnywhere) {
  struct Case {
    const char* attrs;
    int32_t fuel;
    bool spot;
    bool leave;
  };
  // A boat without a tank is not out of fuel at 0, so it still needs a spot. With a tank of 5,
  // fuel 0 lets the rider leave without one, and fuel 2 does not. canDismount='false' overrides
  // both the spot and the empty tank.
  for (const Case& c : {Case{"", 0, false, false}, Case{"", 0, true, true},
                        Case{"fuel='5' useBatteries='false'", 0, false, true},
                        Case{"fuel='5' useBatteries='false'", 2, false, false},
                        Case{"canDismount='false' fuel='5' useBatteries='false'", 0, true, false}}) {
    auto b = make<Boat>(c.attrs);
    b->fuel = c.fuel;
    // Set directly, so canDismount is tried without a map or a search. Tile (0, 0) counts as a
    // spot like any other.
    if (c.spot) b->pos = rt::make<orvex::display::IPoint2D>(0, 0);
    EXPECT_EQ(b->canDismount(), c.leave) << c.attrs << " fuel " << c.fuel << " spot " << c.spot;
  }
}

TEST_F(BoatTest, ScriptsSetMoveAndResetTheHullOffset) {
  auto b = make<Boat>("", 32, 48);
  auto hull = sprite(*b);
  // The sprite stands at the middle of the bounds plus the offset, here 56 plus the offset.
  const double centre = 48 + 8;  // bounds y 48, height 16
  // Duration 0 applies the move at once, and moves add up: 8 and 8 give offset 16 and a sprite at
  // y 72.
  b->moveY(8, 0, nullptr);
  b->moveY(8, 0, nullptr);
  EXPECT_EQ(b->_offsetY, 16);
  EXPECT_EQ(hull->get_y(), centre + 16);
  b->resetY(0, nullptr);
  EXPECT_EQ(b->_offsetY, 0);
  EXPECT_EQ(hull->get_y(), centre);
  // Unlike moveY this sets the offset outright, and the sprite follows without a frame step: y 53.
  b->setOffsetY(-3);
  EXPECT_EQ(hull->get_y(), centre - 3);

  auto bare = make<Boat>();
  bare->moveY(5, 10, nullptr);  // no hull sprite: an animated move does nothing
  EXPECT_EQ(bare->_offsetY, 0);
}

}  // namespace
