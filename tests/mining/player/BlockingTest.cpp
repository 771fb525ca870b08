// What blocks the player's steps and what holds it up: the block query
// between two cells (rooms, closed cells, front tiles, missing chunks), the
// entry and walking rules, footing, the position queries, and the step gate
// and fall rule with structures that take a step over.

#include "mining/support/RulesFixture.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "lerp/LerpSprite.hpp"
#include "runtime/Reflect.hpp"

using namespace rules_test;
using mining::structure::Structure;

namespace {

// A structure that carries the player while `carrying` is set, and counts
// the steps it was asked about.
class Lift : public Structure {
 public:
  // Pairs with the registration and the __reflect definition at the end of the file, which give
  // the type its script name and fields.
  RT_CLASS(Lift)
  using Structure::Structure;
  explicit Lift(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  bool carrying = false;
  // Counts calls whether or not the step was taken over, so a test can tell a structure that
  // declined from one that was never asked.
  int32_t asked = 0;
  // Returning true takes the step over from the player: canMove and canFall then both answer
  // false.
  bool consumePlayerMove(const rt::Ref<rt::Object>&, int32_t, int32_t, double) override {
    ++asked;
    return carrying;
  }
};

class PlayerBlockingTest : public RulesFixture {};

// The cells are laid out so that each rule decides at least one case by itself, and a closed cell
// with a front tile shows that the flag is asked before the front layer.
TEST_F(PlayerBlockingTest, TheBlockQueryAsksRoomsThenTheClosedFlagThenTheFrontLayer) {
  auto area = AsciiArea{{"  F     x", " X       ", "#########"}}.build();
  // Cells are 16 wide and the y position names the lowest row, so 48 by 32 at (64, 16) covers
  // columns 4 to 6 and rows 0 and 1.
  auto hut = objects_test::structureInfo(R"(<structure id="hut" room="true" width="48" height="32"/>)")->create(64, 16);
  hut->exits = rt::make<rt::Array<int32_t>>();
  // The exits are a flat list of x and y: 3 then 1 names cell (3, 1), just outside the left wall.
  // Passing between it and (4, 1) is free in both directions.
  hut->exits->push(3);
  hut->exits->push(1);
  area->addStructure(hut, nullptr);
  // Gives the palette index already used by the painted dirt, which is what the query returns for
  // a cell that must be dug.
  const int32_t dirt = area->addTileIndex(rt::String("dirt"));
  // A step from (fx, fy) to (x, y). The answer is -1 for a free way, WALL for a closed one, and
  // otherwise the palette index of the tile in the way.
  struct Case {
    int32_t fx, fy, x, y, want;
  } cases[] = {
      {3, 1, 4, 1, -1},            // into the room from its exit
      {3, 0, 4, 0, Player::WALL},  // into the room elsewhere
      {4, 1, 3, 1, -1},            // out through the exit
      {7, 0, 6, 0, Player::WALL},  // into the room from the other side
      {5, 0, 6, 0, -1},            // within the room
      {5, 0, 5, 0, -1},            // no step: only the flag and the front layer
      {0, 1, 1, 1, Player::WALL},  // closed to the player
      {7, 0, 8, 0, Player::WALL},  // closed, whatever the front tile
      {1, 0, 2, 0, dirt},          // a tile to dig
      {2, 0, 2, 0, dirt},
      {0, 3, 0, 4, -1},            // nothing painted, chunk present
      {19, 0, 20, 0, -1},          // a chunk that was never made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fx << "," << c.fy << " -> " << c.x << "," << c.y);
    EXPECT_EQ(Player::_getTileBlockId(area, c.fx, c.fy, c.x, c.y), c.want);
  }
  // The query at column 20 must answer without creating the chunk it looks into.
  EXPECT_FALSE(area->floor->hasChunk(1, 0));
}

// Shows how the three kinds of answer from getTileBlockId turn into tiles. WALL has no palette
// entry, so it is given as the tile with the id empty, which keeps it apart from the null of a
// free cell.
TEST_F(PlayerBlockingTest, TheTileInTheWayIsEmptyForABlockedCellNullForAFreeOneElseThePalettesTile) {
  auto area = AsciiArea{{"  F ", " X  ", "####"}}.build();
  auto p = place(player(), area, 0, 1);
  EXPECT_EQ(p->getTileBlockId(1, 1), Player::WALL);
  // Must hold before the id is read, since a free cell gives null.
  ASSERT_TRUE(p->getTileBlock(1, 1));
  EXPECT_EQ(p->getTileBlock(1, 1)->id, rt::String("empty"));
  EXPECT_FALSE(p->getTileBlock(0, 0));
  ASSERT_TRUE(p->getTileBlock(2, 0));
  EXPECT_EQ(p->getTileBlock(2, 0)->id, rt::String("dirt"));
}

// A player that was never placed is refused everywhere. Here getTileBlock gives null although the
// id is WALL, so null alone does not prove that the way is free.
TEST_F(PlayerBlockingTest, WithoutAnAreaNothingCanBeEnteredOrWalkedInto) {
  auto p = player();
  EXPECT_EQ(Player::_getTileBlockId(nullptr, 0, 0, 1, 0), Player::WALL);
  EXPECT_EQ(p->getTileBlockId(1, 0), Player::WALL);
  EXPECT_FALSE(p->getTileBlock(1, 0));
  EXPECT_FALSE(p->canEnterTile(0, 0));
  EXPECT_FALSE(p->_canEnterTile(0, 0, 1));
  EXPECT_FALSE(p->enterTileWalk(0, 0));
  EXPECT_FALSE(p->canMove(1, 0, 1.0));
  EXPECT_FALSE(p->isUnderwater());
  // A given tile holds the player even without an area; with no tile there is no water to look up,
  // so the answer is no.
  EXPECT_TRUE(p->canStandOn(tiles::Tile::get(rt::String("dirt")), 0, 1));
  EXPECT_FALSE(p->canStandOn(nullptr, 0, 1));
}

// The third argument of _canEnterTile is the vertical direction. For 1 and 0 it agrees with
// canEnterTile, while -1, a climb, asks for more: a back wall or front tile in the cell itself is
// enough to enter but not to climb.
TEST_F(PlayerBlockingTest, EntryWalkingAndClimbingFollowTilesBackWallsAndWater) {
  //                       0123456789
  auto area = AsciiArea{{"       F  ",    // 0
                         "  .  ~      ",  // 1
                         "      .   ",    // 2
                         " #  . ~ ~ ",    // 3
                         "##########"}}   // 4
                  .build();
  auto p = place(player(), area, 0, 3);
  // Walking is the strictest column: cell (6, 2), a back wall over water, can be entered and
  // climbed into but not walked into. Open air over water, as at (8, 2), allows none of them.
  struct Case {
    int32_t x, y;
    bool enter, climb, walk;
    const char* why;
  } cases[] = {
      {0, 3, true, true, true, "a tile below"},
      {4, 2, true, true, true, "a back tile below"},
      {2, 1, true, false, false, "a back wall of its own, nothing below"},
      {3, 1, false, false, false, "open air"},
      {7, 0, true, false, false, "a front tile of its own"},
      {5, 1, true, true, true, "water"},
      {5, 2, true, false, false, "just under water"},
      {6, 2, true, true, false, "a back wall over water"},
      {8, 2, false, false, false, "open air over water"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(p->canEnterTile(c.x, c.y), c.enter);
    EXPECT_EQ(p->_canEnterTile(c.x, c.y, 1), c.enter);
    EXPECT_EQ(p->_canEnterTile(c.x, c.y, 0), c.enter);
    EXPECT_EQ(p->_canEnterTile(c.x, c.y, -1), c.climb);
    EXPECT_EQ(p->enterTileWalk(c.x, c.y), c.walk);
  }
  EXPECT_TRUE(p->canGoUnderwater());
}

// Passing no tile leaves water as the one thing that could hold the player. Over the same water
// the open cell at column 0 lets the player through, while the back wall at column 1 and the front
// tile at column 2 hold it.
TEST_F(PlayerBlockingTest, WaterHoldsThePlayerOnlyUnderACellThatIsNotOpen) {
  auto area = AsciiArea{{" .F", "~~~"}}.build();
  auto p = place(player(), area, 0, 0);
  EXPECT_FALSE(p->canStandOn(nullptr, 0, 1));
  EXPECT_TRUE(p->canStandOn(nullptr, 1, 1));
  EXPECT_TRUE(p->canStandOn(nullptr, 2, 1));
  EXPECT_FALSE(p->canStandOn(nullptr, 1, 0));  // no water, no tile
}

// The depth is y - max, cut off at 0: 13 - 10 = 3, and -5 - (-8) = 3 shows that a negative limit
// works the same way. The null area shows that these results need no map.
TEST_F(PlayerBlockingTest, TheCrushDepthIsTheRowsBelowTheLimitNeverNegative) {
  struct Case {
    int32_t y, max, want;
  } cases[] = {{10, 10, 0}, {9, 10, 0}, {13, 10, 3}, {-5, -8, 3}, {-100, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Player::_getCrushDepth(nullptr, 0, c.y, c.max), c.want) << c.y;
}

// Tile positions are pixels divided by 16, with fractions kept: 40 gives 2.5 and 24 gives 1.5.
TEST_F(PlayerBlockingTest, PositionQueriesFollowTheVehicleWhileRiding) {
  auto p = player();
  p->setPosition(40, 24, true);
  EXPECT_DOUBLE_EQ(p->_getTileX(), 2.5);
  EXPECT_DOUBLE_EQ(p->_getTileY(), 1.5);
  EXPECT_EQ(p->_getWidth(), p->_width);
  EXPECT_EQ(p->_getFacing(), 0);  // no sprite
  rt::Ref<platform::geom::Rectangle> b = p->getBounds();
  EXPECT_DOUBLE_EQ(p->getTileCenX(), (b->x + b->width / 2) / 16);
  EXPECT_DOUBLE_EQ(p->getTileCenY(), (b->y + b->height / 2) / 16);

  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  // Set to known sizes so that the width and centre checks below can be written as plain sums.
  car->_width = 48;
  car->_height = 32;
  car->setPosition(160, 64, true);
  // From here on the same queries answer for the car, although the player's own position is
  // unchanged.
  p->vehicle = car;
  EXPECT_DOUBLE_EQ(p->_getTileX(), 10);
  EXPECT_DOUBLE_EQ(p->_getTileY(), 4);
  EXPECT_EQ(p->_getWidth(), 48);
  EXPECT_DOUBLE_EQ(p->getTileCenX(), (160 + 24) / 16.0);
  // The box ends at the bottom of the vehicle's cell, 64 + 16 = 80, and reaches up by its height
  // to 48. Half of 32 further down is 64, so the centre is at tile 4.
  EXPECT_DOUBLE_EQ(p->getTileCenY(), (64 + 16 - 32 + 16) / 16.0);
  auto sprite = rt::make<lerps::LerpSprite>();
  car->renderer = sprite;
  // Just the sign of the scale is kept, so 2.0 gives 1 and -0.5 gives -1, and a scale of 0 gives
  // no facing.
  for (auto [scale, want] : {std::pair{2.0, 1}, {-0.5, -1}, {0.0, 0}}) {
    sprite->set_scaleX(scale);
    EXPECT_EQ(p->_getFacing(), want) << scale;
  }
}

TEST_F(PlayerBlockingTest, AStructureCarryingThePlayerTakesItsStepsAndHoldsItUp) {
  // The area is entirely open, so nothing but the lift can stop a step or a fall.
  auto area = AsciiArea{{"   ", "   ", "   "}}.build();
  auto p = place(player(), area, 1, 0);
  auto info = objects_test::structureInfo(R"(<structure id="lift" width="48" height="48"/>)");
  // Three cells wide from column 0, so it covers column 1, where the player stands.
  auto lift = rt::make<Lift>(info, 0, 0);
  // Taken before the lift is added, these answers show that the refusals at the end come from the
  // lift.
  EXPECT_TRUE(p->canMove(1, 0, 1.0));
  EXPECT_TRUE(p->canFall(1, 0));
  area->addStructure(lift, nullptr);
  EXPECT_TRUE(p->canMove(1, 0, 1.0));
  // An idle lift is asked but does not interfere. The exact number of calls is left open.
  EXPECT_GE(lift->asked, 1);
  lift->carrying = true;
  // Once it carries, the lift refuses an upward step as well as the fall.
  EXPECT_FALSE(p->canMove(0, -1, 0.5));
  EXPECT_FALSE(p->canFall(1, 0));
}

// At (1, 0) the player has a back wall behind it and still falls, because (1, 1) below is open; at
// (0, 0) the back wall in (0, 1) holds it.
TEST_F(PlayerBlockingTest, TheFallIsDecidedByTheCellBelowNotByTheOwnBackWall) {
  auto area = AsciiArea{{"..~ ", ". ~ ", "#   "}}.build();
  auto p = place(player(), area, 0, 0);
  struct Case {
    int32_t x, y;
    bool falls;
    const char* why;
  } cases[] = {
      {0, 0, false, "a back tile below"},
      {0, 1, false, "a tile below"},
      {1, 0, true, "its own back wall, nothing below"},
      {2, 0, false, "water"},
      {3, 1, true, "open air"},
  };
  for (const Case& c : cases) EXPECT_EQ(p->canFall(c.x, c.y), c.falls) << c.why;
}

// The state flag and the type attribute must both agree. A missing attribute counts as allowed, so
// with the flag set just the explicit false still refuses.
TEST_F(PlayerBlockingTest, JumpingIntoWaterNeedsTheFlagAndATypeThatAllowsIt) {
  for (const char* attrs : {"", "canJumpIntoWater='true'", "canJumpIntoWater='false'"}) {
    SCOPED_TRACE(attrs);
    auto p = player(attrs);
    EXPECT_FALSE(p->canJumpIntoWater());
    p->state->flags->set(rt::String("jump_water"), true);
    EXPECT_EQ(p->canJumpIntoWater(), std::string(attrs).find("false") == std::string::npos);
  }
}

TEST_F(PlayerBlockingTest, ScriptsReachTheRulesByName) {
  auto area = AsciiArea{{"  ", "##"}}.build();
  auto p = place(player(), area, 0, 0);
  const rt::Dynamic self(p);
  auto call = [&](const char* name, std::initializer_list<rt::Dynamic> args) {
    // Tells a method that was not found from one that returned false or nothing, which the result
    // alone could not show.
    bool found = false;
    // Args is built from the list's pointer and length; the list stays alive until the call
    // returns.
    rt::Dynamic r = rt::Reflect::callField(self, rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
    EXPECT_TRUE(found) << name;
    return r;
  };
  EXPECT_TRUE(call("canEnterTile", {rt::Dynamic(1), rt::Dynamic(0)}).toBool());
  // The cell below (0, 0) is dirt, so the player stays up.
  EXPECT_FALSE(call("canFall", {rt::Dynamic(0), rt::Dynamic(0)}).toBool());
  EXPECT_FALSE(call("isFlying", {}).toBool());
  EXPECT_DOUBLE_EQ(call("getSpeed", {}).toFloat(), 10);
  EXPECT_EQ(call("getTileBlockId", {rt::Dynamic(0), rt::Dynamic(1)}).toInt(), area->addTileIndex(rt::String("dirt")));
  // The cost here is the value false, not a number, so it is compared as text to keep it apart
  // from 0.
  EXPECT_EQ(call("getJumpCost", {}).toString(), rt::String("false"));
}

}  // namespace

// Ties the class to its script name and its base type. The field list below exposes carrying,
// while asked stays visible to C++ alone.
RT_REGISTER(Lift, "tests.mining.Lift", mining::structure::Structure)
void Lift::__reflect(rt::ClassBuilder<Lift>& b) { b.field("carrying", &Lift::carrying); }
