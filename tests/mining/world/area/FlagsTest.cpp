// The flag byte operations, the blocking flags, blocking objects and custom
// flags of the area definition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

using mining::world::Area;

namespace {

// Checks the flag byte kept for each cell, the tests for blocked cells and objects built on it,
// and the custom flags of an area definition. The flag operations read the byte, change their bits
// and write it back, and a real change is announced as a "set_tile" event, which the fixture
// counts. Objects block separately from the cell flags: they are asked one by one, and only when
// they cover enough of the queried box. Static registries are reset around each test.
class AreaFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ClassInfo::resetAllStatics(); }
  void TearDown() override { rt::ClassInfo::resetAllStatics(); }
  // Counts the "set_tile" events of the area.
  int* countWrites(const rt::Ref<Area>& a) {
    // The listener captures the fixture and adds to its counter, so it must not be called after
    // the test has ended.
    a->addEventListener(rt::Atom(Area::SET_TILE), rt::fn([this](rt::Ref<rt::Event>) {
                          ++writes;
                        }));
    return &writes;
  }
  int writes = 0;
};

TEST_F(AreaFlagsTest, ReadingAnAbsentChunkCreatesNothing) {
  auto a = rt::make<Area>(rt::String());
  EXPECT_EQ(a->getFlags(-100, -100), 0);
  EXPECT_FALSE(a->isBlockNPC(-100, -100));
  EXPECT_FALSE(a->isBlockPlayer(-100, -100));
  EXPECT_FALSE(a->isBlockVehicle(-100, -100));
  // An empty mask asks for no bit, so it is met even where nothing is stored.
  EXPECT_TRUE(a->hasFlags(-100, -100, 0));
  // The reads above must not have created the chunk that holds the cell.
  EXPECT_FALSE(a->floor->findChunk(-7, -7));
}

TEST_F(AreaFlagsTest, OperationsChangeOnlyTheirOwnBits) {
  auto a = rt::make<Area>(rt::String());
  countWrites(a);
  // The tile set here must survive the flag changes to the same cell.
  a->setTile(-1, -2, Area::BASE_LAYER, 4);
  a->setFlags(-1, -2, Area::FLAG_WATER | Area::FLAG_TRUE_WATER);
  // setFlags replaces the whole byte, while this adds one bit to the two already there.
  a->setBlockNPC(-1, -2);
  EXPECT_EQ(a->getFlags(-1, -2), Area::FLAG_WATER | Area::FLAG_TRUE_WATER | Area::FLAG_BLOCK_NPC);
  EXPECT_EQ(a->getTileId(-1, -2, Area::BASE_LAYER), 4);
  EXPECT_TRUE(a->hasFlags(-1, -2, Area::FLAG_WATER | Area::FLAG_BLOCK_NPC));
  // A mask of several bits needs them all; one of the two is not enough.
  EXPECT_FALSE(a->hasFlags(-1, -2, Area::FLAG_BLOCK_NPC | Area::FLAG_BLOCK_PLAYER));
  // Clearing a bit that is not set writes the same byte: no change, no event.
  const int before = writes;
  a->unsetBlockVehicle(-1, -2);
  EXPECT_EQ(writes, before);
  a->unsetBlockNPC(-1, -2);
  EXPECT_EQ(a->getFlags(-1, -2), Area::FLAG_WATER | Area::FLAG_TRUE_WATER);
  a->setFlags(-1, -2, 0);
  EXPECT_EQ(a->getFlags(-1, -2), 0);
  // Bits above the byte are cut off: 0x1FF becomes 0xFF, and 0x102 below becomes 0x02.
  a->addFlags(-1, -2, 0x1FF);
  EXPECT_EQ(a->getFlags(-1, -2), 0xFF);
  a->setFlags(-1, -2, 0x102);
  EXPECT_EQ(a->getFlags(-1, -2), Area::FLAG_INVIS_BLOCK);
}

TEST_F(AreaFlagsTest, BlockingTests) {
  struct Case {
    void (Area::*set)(int32_t, int32_t);
    bool npc, player, vehicle;
  };
  const Case cases[] = {
      {&Area::setBlockNPC, true, false, false},
      {&Area::setBlockPlayer, false, true, true},  // the player's block closes the cell to vehicles too
      {&Area::setBlockVehicle, false, false, true},
  };
  for (const Case& c : cases) {
    auto a = rt::make<Area>(rt::String());
    (a.get()->*c.set)(-3, 5);
    EXPECT_EQ(a->isBlockNPC(-3, 5), c.npc);
    EXPECT_EQ(a->isBlockPlayer(-3, 5), c.player);
    EXPECT_EQ(a->isBlockVehicle(-3, 5), c.vehicle);
  }
  auto a = rt::make<Area>(rt::String());
  a->setBlockPlayer(0, 0);
  a->setBlockVehicle(0, 0);
  // The vehicle flag is a bit of its own, so removing the player's block does not open the cell to
  // vehicles.
  a->unsetBlockPlayer(0, 0);
  EXPECT_TRUE(a->isBlockVehicle(0, 0));
  a->unsetBlockVehicle(0, 0);
  EXPECT_FALSE(a->isBlockVehicle(0, 0));
}

TEST_F(AreaFlagsTest, FlagsReachTheSeamCopy) {
  auto a = rt::make<Area>(rt::String(), 100);
  a->setBlockPlayer(-2, -4);
  // In an area 100 wide, column -2 and column 98 are the same place, so the flag must appear in
  // both.
  EXPECT_TRUE(a->isBlockPlayer(98, -4));
}

TEST_F(AreaFlagsTest, CustomFlagsAreExactlyTrue) {
  // The definition is registered before the area, whose construction looks it up.
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<area id='cave' dark='true' deep='TRUE' wet='1'/>")),
                                 rt::String("data/")));
  auto a = rt::make<Area>(rt::String("cave"));
  EXPECT_TRUE(a->getCustomFlag(rt::String("dark")));
  EXPECT_FALSE(a->getCustomFlag(rt::String("deep")));
  EXPECT_FALSE(a->getCustomFlag(rt::String("wet")));
  EXPECT_FALSE(a->getCustomFlag(rt::String("none")));
  // Once the definition is gone, no flag is set.
  mining::world::Generate::reset();
  EXPECT_FALSE(a->getCustomFlag(rt::String("dark")));
}

// An object that blocks or not, counting how often it is asked.
class Blocker : public objects_test::Thing {
 public:
  bool blocks = false;
  int asked = 0;
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override {
    ++asked;
    return blocks;
  }
};

rt::Ref<Blocker> blocker(const rt::Ref<mining::world::ObjectInfo>& info, double x, double y, bool blocks) {
  auto b = rt::make<Blocker>();
  b->info = info;
  b->xPos = x;
  b->yTile = y;
  b->_width = 16;
  b->_height = 16;
  b->blocks = blocks;
  return b;
}

TEST_F(AreaFlagsTest, BlockersMustBlockAndCoverHalfTheSmallerBox) {
  auto info = objects_test::thingInfo("<object id='crate'/>");
  auto a = rt::make<Area>(rt::String());
  // A query without width finds nothing.
  EXPECT_FALSE(a->hasBlocker(0, 0, 0, 16, info));
  EXPECT_FALSE(a->hasBlocker(-32, -32, 64, 64, info));
  auto open = blocker(info, -32, -32, false);
  // The query spans -32 to -16 and this object starts at -20, so 4 columns overlap where 8 are
  // needed.
  auto thin = blocker(info, -20, -32, true);  // covers 4 of 16 columns of the query below
  a->addObject(open);
  a->addObject(thin);
  EXPECT_FALSE(a->hasBlocker(-32, -32, 16, 16, info));
  EXPECT_EQ(open->asked, 1);
  // The overlap is tested first, so an object that covers too little is not even asked.
  EXPECT_EQ(thin->asked, 0);
  // Half the box counts; the query ends at the first blocker.
  auto wall = blocker(info, -8, -32, true);
  a->addObject(wall);
  // The wall covers -8 to 0, exactly 8 of the 16 columns. The thin object covers -16 to -4, which
  // is 12, so either may be the first one found.
  EXPECT_TRUE(a->hasBlocker(-16, -32, 16, 16, info));
  EXPECT_EQ(thin->asked + wall->asked, 1);
  // The query leaves its box in a rectangle shared by all objects, so a later query overwrites it.
  EXPECT_DOUBLE_EQ(mining::world::BaseObject::rectangle->x, -16);
}

}  // namespace
