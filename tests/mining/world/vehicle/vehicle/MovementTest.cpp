// The vehicle's movement rules on small maps drawn as text (caves whose sky
// rows lie above row 0, open sea, areas that forbid flying, an orbit), the
// contact of a driven step with closed cells, and digging: the crack's
// progress, the break with its costs and gains, and digging from inside the
// area's spatial query while the dig changes the cells it walks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using ascii_area::AsciiArea;
using mining::world::Area;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

// A map of these rows (the first at cell (0, 0) until `at` moves it).
AsciiArea map(const std::vector<std::string>& rows) {
  AsciiArea plan;
  plan.rows = rows;
  return plan;
}

// Holds the area and, for the tests that dig, the renderer that shows it. The camera stays null
// until show() runs, so movement tests work on an area without a renderer.
class VehicleMovementTest : public playertest::LocalPlayerFixture {
 protected:
  // The camera hangs on the library's current display object, which outlives the test, so it is
  // taken off there before the references are dropped. The base teardown runs last.
  void TearDown() override {
    if (camera && camera->get_parent()) camera->get_parent()->removeChild(camera);
    camera = nullptr;
    area = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // The attributes are pasted into the element as text, so they must be well-formed XML and must
  // not repeat id or health. The health of 50 is what the ore damage of 500 is measured against
  // further down.
  static rt::Ref<VehicleInfo> definition(const std::string& attrs = "") {
    return rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='digger' health='50' " + attrs + "/>")), rt::String("")));
  }
  // A vehicle of the definition standing in `area` with its lowest row at
  // `row` and its left edge at `column`.
  rt::Ref<Vehicle> park(int32_t column, int32_t row, const std::string& attrs = "", int32_t width = 16) {
    // The width is set on the vehicle itself and decides how many columns it covers: 16 is one
    // cell, 48 is three. Cells become pixels by a factor of 16, so row -1 puts the vehicle at y =
    // -16.
    auto v = rt::make<Vehicle>(definition(attrs));
    v->_width = width;
    area->addObject(v);
    v->setPosition(column * 16, row * 16);
    return v;
  }
  static void ceiling(const rt::Ref<Vehicle>& v, double tiles) {
    // The ceiling is the second value of the pair, counted in tiles above row 0; the first value
    // stays null here.
    v->flight_height->set(rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(), rt::Dynamic(tiles))));
  }
  // Shows the area, so that vehicles in it may dig.
  void show() {
    // Both links are needed: the area must know its renderer for a dig to start, and the camera
    // must have a parent, which TearDown later uses to detach it.
    camera = rt::make<mining::renderer::AreaRenderer>(area);
    area->renderer = camera;
    platform::Lib::current()->addChild(camera);
  }

  rt::Ref<Area> area;
  rt::Ref<mining::renderer::AreaRenderer> camera;
};

// Row -3 is the first row of the picture: the sky lies above row 0.
const std::vector<std::string> kCave = {
    "        ",  // -3
    "    ~   ",  // -2
    "  .     ",  // -1
    "##..#F##",  //  0
    "########",  //  1
};

// Whether a cell may be entered depends on what carries the vehicle there: ground, a back wall or,
// with a ceiling set, the air. Water is refused, and so is the cell above it.
TEST_F(VehicleMovementTest, CellRulesInACaveWithSkyRows) {
  struct Case {
    int32_t c, r;
    double ceiling;  // 0: none
    bool enter;
  };
  // The three ceiling cases fit a rule in which a vehicle in row r is carried by row r + 1, and
  // the air carries strictly below the ceiling. With ceiling 2, row -2 rests on row -1 and is
  // open, while row -3 would rest on row -2, the ceiling row itself. Ceiling 3 opens row -3.
  const Case cases[] = {
      {0, -1, 0, true},   // on the ground
      {0, -2, 0, false},  // in the air
      {2, -1, 0, true},   // before a back wall, over a tunnel with its back wall
      {3, 0, 0, true},    // in the dug tunnel
      {4, -2, 0, false},  // water
      {4, -3, 0, false},  // over water
      {5, -1, 0, true},   // on a front tile without back wall
      {0, -2, 2, true},   // the air carries it below row -2
      {0, -3, 2, false},  // ... not at the ceiling
      {0, -3, 3, true},
  };
  // The picture has three sky rows, so its first row is moved to -3 and the ground line lands on
  // row 0.
  area = map(kCave).at(0, -3).named("cave").build();
  for (const Case& k : cases) {
    // A new vehicle for each case keeps a ceiling set by one case from reaching the next. It is
    // parked in column 7, away from the cells asked about.
    auto v = park(7, -1);
    if (k.ceiling > 0) ceiling(v, k.ceiling);
    EXPECT_EQ(v->canEnterTile(k.c, k.r), k.enter) << k.c << "," << k.r << " ceiling " << k.ceiling;
  }
  auto v = park(7, -1);
  // With ceiling 5, row -1 is well inside the flying range, so the refusal in column 4 comes from
  // the water at row -2 above it. Column 3 has no water above and is carried by the air.
  ceiling(v, 5);
  EXPECT_FALSE(v->canStandOn(nullptr, 4, -1)) << "no air support under water";
  EXPECT_TRUE(v->canStandOn(nullptr, 3, -1));
  EXPECT_TRUE(v->canStandOn(rt::Ref<tiles::Tile>(area->tileAt(0, 0, 0)), 0, 0));
}

TEST_F(VehicleMovementTest, AnAreaThatForbidsFlyingAndAnOrbit) {
  // Registers an orbit under the id 'high'. An area of that name then counts as an orbit, where
  // flying takes a vehicle with flyOrbit.
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<orbit id='high'/>")), rt::String("")));
  struct Case {
    const char* area;
    const char* attrs;
    const char* vehicle;
    bool fly;
  };
  // The area's canFly="false" wins over the vehicle's flyOrbit, as the third case shows. An area
  // without a definition does not restrict flying.
  const Case cases[] = {
      {"open", "", "", true},
      {"nofly", "canFly=\"false\"", "", false},
      {"nofly", "canFly=\"false\"", "flyOrbit='true'", false},
      {"high", "", "", false},
      {"high", "", "flyOrbit='true'", true},
      {"", "", "", true},  // no definition at all
  };
  for (const Case& k : cases) {
    area = map(kCave).at(0, -3).named(k.area, k.attrs).build();
    auto v = park(0, -1, k.vehicle);
    // A ceiling of 20 is far above rows -1 and -2, so the three answers below differ only through
    // the permission to fly.
    ceiling(v, 20);
    EXPECT_EQ(v->canFly(), k.fly) << k.area << " " << k.vehicle;
    EXPECT_EQ(v->canEnterTile(0, -2), k.fly) << k.area;
    // Where flying is forbidden, every height counts as too high: the vehicle stands at row -1
    // under a ceiling of 20 and is still reported as above it.
    EXPECT_EQ(v->isAboveFlightHeight(true, 0), !k.fly) << k.area;
  }
}

// A missing ceiling and a ceiling without a value both mean that the vehicle may not fly at all,
// not that it may fly without limit.
TEST_F(VehicleMovementTest, TheFlightCeiling) {
  area = map(kCave).at(0, -3).named("cave").build();
  auto v = park(0, -1);
  EXPECT_TRUE(v->isAboveFlightHeight(true, 0)) << "no ceiling at all";
  v->flight_height->set(rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(), rt::Dynamic())));
  EXPECT_TRUE(v->isAboveFlightHeight(true, 0)) << "a ceiling of no value";
  EXPECT_FALSE(v->canStandOn(nullptr, 0, -1));
  ceiling(v, 20);
  struct Case {
    int32_t row;
    bool ignoreOffset;
    int32_t offset;
    bool above;
  };
  // The offset is added to the height unless it is ignored. Row -16 with offset 5 counts as 21
  // tiles and is above the ceiling of 20; row -15 counts as 20, which is still allowed because the
  // limit itself is included.
  for (const Case& k : {Case{-21, true, 0, true}, Case{-20, true, 0, false}, Case{-16, false, 5, true},
                        Case{-15, false, 5, false}, Case{-15, true, 5, false}}) {
    v->setPosition(0, k.row * 16);
    EXPECT_EQ(v->isAboveFlightHeight(k.ignoreOffset, k.offset), k.above) << k.row << " offset " << k.offset;
  }
  // Support from the air is stricter by one row than the height check: row -20 equals the ceiling
  // and does not carry, row -19 does. A vehicle resting on row -19 is itself in row -20, the
  // highest one permitted.
  EXPECT_FALSE(v->canStandOn(nullptr, 0, -20));
  EXPECT_TRUE(v->canStandOn(nullptr, 0, -19));
}

// The sea's surface carries a vehicle like ground, but its inside does not. What decides is the
// cell above the support: row 1 has air above it and carries, row 2 has sea above it and does not.
TEST_F(VehicleMovementTest, OpenSeaCarriesAndSoaks) {
  area = map({"      ",    // 0
                    "#    #",    // 1: sea below the water level
                    "######"})   // 2
             .named("sea")
             .water(1)
             .build();
  auto v = park(1, 0);
  ceiling(v, 20);
  EXPECT_FALSE(v->isFlying(16, 0)) << "water carries a vehicle that does not fly over it";
  EXPECT_FALSE(v->isUnderwater());
  EXPECT_TRUE(v->canStandOn(nullptr, 1, 1));
  EXPECT_FALSE(v->canStandOn(nullptr, 1, 2)) << "the cell above is sea";
  // Row 1 is the first row at or below the water level, so moving down by one cell is enough to
  // count as underwater.
  v->setPosition(16, 16);
  EXPECT_TRUE(v->isUnderwater());
  EXPECT_FALSE(v->canEnterTile(2, 1)) << "a vehicle that cannot dive stays out of the sea";
}

// The vehicle is 48 pixels wide, and a single column without support under it is enough to make it
// fly.
TEST_F(VehicleMovementTest, OneOpenColumnUnderAWideVehicleMakesItFly) {
  struct Case {
    const char* ground;
    int32_t x;
    bool flying;
  };
  // At x = 0 the vehicle covers columns 0 to 2. At x = 8 it reaches from pixel 8 to 56 and so
  // touches column 3, which starts at 48; over "### " that column is open, and the vehicle flies.
  // A back wall, as in "#.##", counts as support.
  for (const Case& k : {Case{"####", 0, false}, Case{"# ##", 0, true}, Case{"#.##", 0, false},
                        Case{"### ", 0, false}, Case{"### ", 8, true}, Case{"    ", 0, true}}) {
    area = map({"    ", k.ground}).at(0, -1).build();
    auto v = park(0, -1, "", 48);
    EXPECT_EQ(v->isFlying(k.x, -16), k.flying) << "'" << k.ground << "' at " << k.x;
    // isFlying tests a position handed to it, _isFlying the vehicle's own, so both must agree once
    // the vehicle has been moved there.
    v->setPosition(k.x, -16);
    EXPECT_EQ(v->_isFlying(), k.flying);
  }
  // A vehicle in no area has no cells to ask about; both questions answer false instead of
  // failing.
  auto loose = rt::make<Vehicle>(definition());
  EXPECT_FALSE(loose->isFlying(0, 0)) << "no area";
  EXPECT_FALSE(loose->isUnderwater());
}

// For a vehicle above ground a back wall is an obstacle, while an underground one drives in front
// of it. The back tile named "empty" is the exception: it is a back tile to the digger but no wall
// to the other vehicle.
TEST_F(VehicleMovementTest, AVehicleAboveGroundMeetsBackWalls) {
  area = map({" .e ", "####"}).at(0, -1).with('e', {nullptr, "empty", 0, nullptr, false}).build();
  auto ground = park(0, -1, "underground='false'");
  ground->aboveGround = true;
  auto digger = park(0, -1);
  EXPECT_TRUE(ground->hasBackTile(1, -1));
  EXPECT_FALSE(ground->hasBackTile(2, -1)) << "the empty back tile is no wall";
  EXPECT_FALSE(ground->hasBackTile(0, -1));
  EXPECT_TRUE(digger->hasBackTile(2, -1));
  std::vector<std::string> blocked;
  auto report = rt::fn([&](rt::Dynamic o, rt::Dynamic r) {
    EXPECT_TRUE(o.isNull());
    auto rect = r.as<platform::geom::Rectangle>();
    blocked.push_back(std::to_string(rt::floatToInt(rect->x)) + "," + std::to_string(rt::floatToInt(rect->y)));
  });
  // _checkTile returns false even for the blocked cell, so the contact shows up only through the
  // report callback. Of the three columns, only column 1 is reported, as the rectangle at (16,
  // -16).
  for (int32_t c = 0; c < 3; ++c) EXPECT_FALSE(ground->_checkTile(report, -1, c, -1));
  EXPECT_EQ(blocked, std::vector<std::string>{"16,-16"});
  blocked.clear();
  for (int32_t c = 0; c < 3; ++c) digger->_checkTile(report, -1, c, -1);
  EXPECT_TRUE(blocked.empty());
}

// A structure with allowFlying lifts the back wall for a vehicle above ground, whether it stands
// on the cell itself (column 1) or on the cell below (column 2).
TEST_F(VehicleMovementTest, StructuresThatLetAVehicleAboveGroundThrough) {
  area = map({" ... ", "#####"}).at(0, -1).build();
  auto pad = objects_test::structureInfo(R"(<structure id="pad" allowFlying="true" width="16" height="16"/>)");
  auto post = objects_test::structureInfo(R"(<structure id="post" width="16" height="16"/>)");
  area->__addStructure(pad->create(16, -16), false);  // on the cell
  area->__addStructure(pad->create(32, 0), false);    // on the cell below
  area->__addStructure(post->create(48, -16), false);
  auto v = park(0, -1, "underground='false'");
  v->aboveGround = true;
  EXPECT_FALSE(v->hasBackTile(1, -1));
  EXPECT_FALSE(v->hasBackTile(2, -1));
  EXPECT_TRUE(v->hasBackTile(3, -1)) << "a structure that does not allow flying keeps the wall";
}

// The sprite is centred on the cell, so a vehicle at y = -16 is drawn at -16 + 8 = -8, and at -12
// on the ledge with its playerY of -4. _offsetY changes at once; the sprite, read right after a
// move, still shows the offset from before it.
TEST_F(VehicleMovementTest, TheDrawOffsetOfWhatItStandsOn) {
  area = map({"      ", "######"}).at(0, -1).build();
  auto ledge = objects_test::structureInfo(R"(<structure id="ledge" playerY="-4" width="16" height="16"/>)");
  area->__addStructure(ledge->create(64, -16), false);
  auto v = park(2, -1);
  v->renderer = rt::make<lerps::LerpSprite>();
  v->moveRenderer(v->xPos, v->yTile);
  EXPECT_EQ(v->renderer->get_y(), -8) << "placed at once when nothing moved";
  v->setPosition(64, -16);
  EXPECT_EQ(v->_offsetY, -4);
  EXPECT_EQ(v->renderer->get_y(), -8) << "the sprite glides up to the offset";
  v->setPosition(96, -16);
  EXPECT_EQ(v->_offsetY, 0);
  EXPECT_EQ(v->renderer->get_y(), -12) << "... and back down";
  EXPECT_EQ(v->renderer->get_x(), 96 + 8);
  v->setPosition(112, -16);
  EXPECT_EQ(v->renderer->get_y(), -8) << "an offset that did not change does not glide";
}

// Contacts go out through the report while the return value stays false, so a caller that looks at
// the return value alone would miss them.
TEST_F(VehicleMovementTest, ClosedCellsBlockADrivenStep) {
  // '2' is closed to vehicles, 'X' to players (and so to vehicles).
  area = map({"  2X ", "#####"}).at(0, -1).with('2', {nullptr, nullptr, 0x20, nullptr, false}).build();
  auto v = park(0, -1);
  std::vector<int32_t> hits;
  auto report = rt::fn([&](rt::Dynamic o, rt::Dynamic r) {
    EXPECT_TRUE(o.isNull());
    hits.push_back(rt::floatToInt(r.as<platform::geom::Rectangle>()->x) / 16);
  });
  for (int32_t c = 1; c <= 4; ++c) EXPECT_FALSE(v->hitTile(1, report, -1, c, -1));
  EXPECT_EQ(hits, (std::vector<int32_t>{2, 3}));
  hits.clear();
  // The falling step has its own check, which must report the same closed cell.
  EXPECT_FALSE(v->hitTileFall(1, report, -1, 2, -1));
  EXPECT_EQ(hits, std::vector<int32_t>{2});
}

// Adds what a dig needs: a cost for the rock, the crack's tile and animation, a shown area and a
// rider with a state.
class VehicleDigTest : public VehicleMovementTest {
 protected:
  void SetUp() override {
    VehicleMovementTest::SetUp();
    // These definitions are registered through static setters, not held by the fixture. Tests with
    // softer rock or with ore register theirs before they build the digger.
    Area::setDig(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<dig id='vrock' cost='100'/>")),
                                            rt::String("")));
    tiles::Tile::setTile(rt::String("crack"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='crack'/>")));
    tiles::TileAnimation::setAnimation(rt::String("crack"),
                                       rt::Xml::parseElement(rt::String("<animation count='4' length='30'/>")));
    rider = local();
    // The tiles a dig yields are counted in the rider's state, so the rider needs one before the
    // first tile breaks.
    rider->state = rt::make<mining::State>();
  }
  // A digger (mine 150, speed 1, 2 fuel a unit of cost) ridden by the
  // local player at cell (0, -1), facing a rock wall.
  rt::Ref<Vehicle> digger(const std::vector<std::string>& rows = {"  RR", "####"}) {
    area = map(rows)
               .at(0, -1)
               .with('R', {"vrock", "stone", 0, nullptr, false})
               .with('S', {"vsoft", "stone", 0, nullptr, false})
               .with('O', {"vsoft", "stone", 0, "vhot", false})
               .build();
    show();
    auto v = park(0, -1, "mine='150'");
    // The mining values are set directly on the vehicle, which lets a test change one of them
    // after this helper returns.
    v->mine_power = 150;
    v->mine_speed = 1;
    v->mine_fuel = 2;
    v->fuel = 1000;
    v->setPlayer(rider);
    return v;
  }
  // Zero stands both for a cell without a crack and for a renderer that has not created its map of
  // cracks yet.
  double crack(int32_t c, int32_t r) {
    auto b = camera->break_map ? camera->break_map->get(mining::renderer::AreaRenderer::tileKey(c, r)) : nullptr;
    return b ? b->frame : 0;
  }
  // An empty string means that the cell has no front tile, which is how the tests see that a tile
  // was broken.
  std::string front(int32_t c, int32_t r) {
    rt::Ref<tiles::Tile> t = area->getTile(c, r, 0);
    return t ? t->id.std() : "";
  }
  rt::Ref<mining::Player> rider;
};

TEST_F(VehicleDigTest, TheCrackGrowsUntilTheTileBreaks) {
  auto v = digger();
  int32_t contacts = 0;
  auto report = rt::fn([&](rt::Dynamic, rt::Dynamic) { ++contacts; });
  const int32_t exp = rider->experience;
  // The length can be read only after a first hit, because that hit creates the crack. This is why
  // calls starts at 1 below.
  const double length = [&] {
    v->hitTile(1, report, -1, 2, -1);
    return camera->getBrickBreak(2, -1)->getShownLength();
  }();
  EXPECT_DOUBLE_EQ(crack(2, -1), 50) << "(150 - 100) x delta 1 x speed 1";
  EXPECT_EQ(contacts, 1) << "the rock still stands in the way";
  int32_t calls = 1;
  // The limit of 100 ends the loop if the tile never breaks; the check on the number of calls then
  // fails instead of the test hanging.
  while (front(2, -1) == "vrock" && calls < 100) {
    v->hitTile(1, report, -1, 2, -1);
    ++calls;
  }
  // Each hit adds 50, and the tile breaks once the sum reaches the length, give or take 0.001. A
  // length of 120, for example, would take three hits (50, 100, 150).
  EXPECT_EQ(calls, static_cast<int32_t>(std::ceil((length - 0.001) / 50)));
  // A break is charged as cost + 1, so a cost of 100 takes 101 x 2 = 202 fuel and gives 101
  // experience.
  EXPECT_EQ(v->fuel, 1000 - 2 * 101);
  EXPECT_EQ(rider->experience - exp, 101);
  ASSERT_TRUE(rider->state->tiles);
  EXPECT_EQ(*rider->state->tiles->find(rt::String("vrock")), 1);
  EXPECT_EQ(contacts, calls - 1) << "the step that breaks the tile drives on";
}

TEST_F(VehicleDigTest, WhatStopsADig) {
  struct Case {
    const char* what;
    int32_t power;
    int32_t fuel;
    double delta;
    bool shown;
    bool ridden;
  };
  // Power 100 against cost 100 leaves no progress. Fuel 201 is one short of the 202 a break takes,
  // and the dig then does not even start a crack. A delta that is zero, negative or not a number
  // must not move the crack either way.
  const Case cases[] = {
      {"power equal to the cost", 100, 1000, 1, true, true},
      {"too little fuel", 150, 201, 1, true, true},
      {"a hidden area", 150, 1000, 1, false, true},
      {"no rider", 150, 1000, 1, true, false},
      {"no time", 150, 1000, 0, true, true},
      {"a broken delta", 150, 1000, std::nan(""), true, true},
      {"a negative delta", 150, 1000, -3, true, true},
  };
  for (const Case& k : cases) {
    auto v = digger();
    v->mine_power = k.power;
    v->fuel = k.fuel;
    // The area loses its renderer, but the fixture keeps the camera, so crack() can still look for
    // a crack afterwards.
    if (!k.shown) area->renderer = nullptr;
    if (!k.ridden) v->fakeDismount();
    int32_t contacts = 0;
    auto report = rt::fn([&](rt::Dynamic, rt::Dynamic) { ++contacts; });
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(v->hitTile(k.delta, report, -1, 2, -1)) << k.what;
    EXPECT_EQ(front(2, -1), "vrock") << k.what;
    EXPECT_EQ(crack(2, -1), 0) << k.what;
    EXPECT_EQ(contacts, 10) << k.what << ": the rock is still a contact";
    EXPECT_EQ(v->fuel, k.fuel) << k.what;
    // digger() shows a new camera for each case, and TearDown knows just the last one, so the
    // others are detached here.
    if (camera && camera->get_parent()) camera->get_parent()->removeChild(camera);
    camera = nullptr;
  }
}

TEST_F(VehicleDigTest, DiggingFromInsideTheSpatialQuery) {
  // A soft wall of three rocks in the box a step sweeps: each cell the walk
  // reaches breaks at the first hit and stops being a contact.
  Area::setDig(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<dig id='vsoft' cost='1'/>")),
                                          rt::String("")));
  auto v = digger({"  SSS", "#####"});
  // One hit adds 10000 - 1 to the crack, far more than its length, so each rock breaks at first
  // contact.
  v->mine_power = 10000;
  platform::geom::Rectangle box;
  box.setTo(32, -16, 48, 16);
  std::vector<int32_t> walked;
  int32_t contacts = 0;
  auto report = rt::fn([&](rt::Dynamic, rt::Dynamic) { ++contacts; });
  // The box spans x 32 to 80, which is columns 2 to 4 of row -1. Objects are passed over by
  // returning false. The tile callback breaks the very cell the walk is on, and the walk must
  // still reach the next one.
  area->objects->getObjects(
      box, [](const rt::Ref<orvex::pack::Boundable>&, const rt::Ref<platform::geom::Rectangle>&) { return false; },
      [&](int32_t tx, int32_t ty) {
        walked.push_back(tx);
        return v->hitTile(1, report, -1, tx, ty);
      });
  EXPECT_EQ(walked, (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(contacts, 0);
  for (int32_t c = 2; c <= 4; ++c) EXPECT_EQ(front(c, -1), "") << c;
  // Three rocks of cost 1 are charged (1 + 1) x 2 fuel each, 12 in total.
  EXPECT_EQ(v->fuel, 1000 - 3 * 2 * 2);
}

// Breaking the first rock sets off its ore, whose damage of 500 exceeds the health of 50. The
// result of hitTile has to stop the query there, or a destroyed vehicle would go on digging
// columns 3 and 4.
TEST_F(VehicleDigTest, OreThatDestroysTheDiggerEndsTheWalk) {
  Area::setDig(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<dig id='vsoft' cost='1'/>")),
                                          rt::String("")));
  Area::setOre(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<ore id='vhot' damage='500'/>")),
                                          rt::String("")));
  auto v = digger({"  OSS", "#####"});
  v->mine_power = 10000;
  platform::geom::Rectangle box;
  box.setTo(32, -16, 48, 16);
  std::vector<int32_t> walked;
  auto report = rt::fn([&](rt::Dynamic, rt::Dynamic) {});
  area->objects->getObjects(box, nullptr, [&](int32_t tx, int32_t ty) {
    walked.push_back(tx);
    return v->hitTile(1, report, -1, tx, ty);
  });
  EXPECT_EQ(walked, std::vector<int32_t>{2}) << "the walk ends with the vehicle";
  EXPECT_LE(v->health, 0);
  EXPECT_EQ(front(3, -1), "vsoft");
}

}  // namespace
