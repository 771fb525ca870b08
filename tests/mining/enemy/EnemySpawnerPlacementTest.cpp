// Where a spawner puts what it spawns, on small drawn maps: ground, air,
// ceilings, back walls, water, required tiles, tall and wide bodies,
// blocking objects and structures over the whole body, and the spawn loop
// (region, count, the search after the random tries, definitions that make
// nothing, the local-action flag).
#include "mining/enemy/EnemySpawner.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"

namespace spawn_test {

// An object that blocks every other object.
class Wall : public mining::world::Object {
 public:
  RT_CLASS(Wall)
  Wall() = default;
  int32_t getLayer() override { return 0; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return true; }
};

// Makes walls of one tile at the spawn position.
class WallInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(WallInfo)
  explicit WallInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) {}
  explicit WallInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    auto w = rt::make<Wall>();
    w->info = rt::Ref<ObjectInfo>(this);
    w->xPos = x.toInt();
    w->yTile = y.toInt();
    w->_width = 16;
    w->_height = 16;
    return w;
  }
  rt::Dynamic createIcon() override { return rt::Dynamic(); }
};

// A definition whose objects cannot be made.
class BrokenInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(BrokenInfo)
  explicit BrokenInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) {}
  explicit BrokenInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic, rt::Dynamic) override {
    ++made;
    return nullptr;
  }
  rt::Dynamic createIcon() override { return rt::Dynamic(); }
  int32_t made = 0;
};

}  // namespace spawn_test

RT_REGISTER(spawn_test::Wall, "spawn_test.Wall", mining::world::Object)
void spawn_test::Wall::__reflect(rt::ClassBuilder<Wall>& b) { b.ctor<>(); }
RT_REGISTER(spawn_test::WallInfo, "spawn_test.WallInfo", mining::world::ObjectInfo)
void spawn_test::WallInfo::__reflect(rt::ClassBuilder<WallInfo>&) {}
RT_REGISTER(spawn_test::BrokenInfo, "spawn_test.BrokenInfo", mining::world::ObjectInfo)
void spawn_test::BrokenInfo::__reflect(rt::ClassBuilder<BrokenInfo>&) {}

namespace {

using ascii_area::AsciiArea;
using mining::enemy::EnemySpawner;
using mining::world::Area;

class EnemySpawnerPlacementTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    objects_test::thingInfo(R"(<object id="imp" layer="4"/>)");
    mining::world::ObjectInfo::loadInfo(rt::make<spawn_test::WallInfo>(
        rt::make<orvexfl::XmlPath>(areatest::xml(R"(<object id="wall"/>)"), rt::String(""))));
    // Columns 0 .. 11, rows -5 .. 1: a ceiling, open air, a back wall at
    // (3, -1), a pocket of water at columns 7 .. 9, ground with its surface
    // at row 0 (front only at columns 1 .. 3 and 11) and a cell of dirt with
    // an ore at (11, -1).
    area = AsciiArea{{"############",
                      "            ",
                      "            ",
                      "       ~~~  ",
                      "   .   ~~~ o",
                      "#FFF#######F",
                      "############"}}
               .at(0, -5)
               .with('o', ascii_area::Cell{"dirt", nullptr, 0, "copper"})
               .named("den")
               .build();
  }
  static rt::Ref<EnemySpawner> spawner(const std::string& attrs, const char* id = "imp") {
    return rt::make<EnemySpawner>(
        rt::Dynamic(areatest::xml(std::string("<spawner id=\"") + id + "\" count=\"9\" " + attrs + "/>")), 0, 0);
  }
  int32_t walls() const { return area->objects->getLiveCount(rt::String("wall")); }
  // The tile cells of the objects of the area, as (column, row) of their base.
  std::set<std::pair<int32_t, int32_t>> cells() const {
    std::set<std::pair<int32_t, int32_t>> out;
    for (const auto& b : area->objects->objectList->items())
      if (auto o = rt::as<mining::world::Object>(b)) out.insert({o->xPos / 16, o->yTile / 16});
    return out;
  }
  rt::Ref<Area> area;
};

TEST_F(EnemySpawnerPlacementTest, TheBlockOfABodyMustFitItsGroundWaterAndTile) {
  struct Case {
    const char* attrs;
    int32_t x, y;
    bool fits;
  } cases[] = {
      {"", 1, -1, true},                                  // on the ground
      {"", 1, -2, false},                                 // nothing below
      {"ground=\"false\"", 1, -2, true},                  // a flyer needs no ground
      {"spawnHeight=\"48\"", 1, -1, true},                // rows -3 .. -1
      {"spawnHeight=\"64\"", 1, -1, true},                // rows -4 .. -1
      {"spawnHeight=\"80\"", 1, -1, false},               // reaches into the ceiling
      {"spawnHeight=\"33\"", 1, -4, false},               // a part row counts whole: rows -6 .. -4
      {"spawnWidth=\"32\"", 2, -1, true},                 // columns 2 and 3, over the back wall
      {"spawnWidth=\"48\"", 5, -1, false},                // columns 5 .. 7 reach into the water
      {"bottom=\"true\"", 1, -1, true},
      {"bottom=\"true\"", 3, -1, false},                  // a back wall behind
      {"bottom=\"back\"", 3, -1, true},                   // allowed with "back"
      {"bottom=\"true\"", 1, -2, false},                  // not on the ground
      {"top=\"true\" ground=\"false\"", 1, -4, true},     // under the ceiling
      {"top=\"true\"", 1, -4, false},                     // ... still asking for ground unless it flies
      {"top=\"true\" ground=\"false\"", 1, -3, false},
      {"top=\"true\" ground=\"false\" spawnHeight=\"32\"", 1, -3, true},  // its top row -4 is under it
      {"underwater=\"true\"", 8, -1, true},
      {"underwater=\"true\"", 8, -2, true},               // a swimmer needs no ground
      {"underwater=\"true\" spawnWidth=\"48\"", 7, -1, true},
      {"underwater=\"true\" spawnWidth=\"48\"", 8, -1, false},  // column 10 is dry
      {"", 8, -1, false},                                 // a walker stays out of water
      {"underwater=\"true\"", 5, -1, false},
      {"tile=\"dirt\"", 1, 0, true},                      // the front tile is the one asked for
      {"tile=\"stone\"", 1, 0, false},
      {"tile=\"stone\"", 3, -1, true},                    // no front tile: the back wall counts
      {"tile=\"dirt\"", 11, -1, false},                   // a front tile with an ore never
      {"spawnWidth=\"wide\"", 1, 0, false},              // a box of no size keeps one tile: the
      {"spawnHeight=\"0\"", 1, 0, false},                 // ... dirt cell still fails it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(spawner(c.attrs)->canPlace(area, c.x, c.y), c.fits);
  }
}

TEST_F(EnemySpawnerPlacementTest, BlockersAndStructuresAreLookedForOverEveryRowOfTheBody) {
  // A wall in row -3 of column 1: a body of two rows standing at (1, -1) is
  // clear of it, one of three rows is not.
  auto wall = rt::make<spawn_test::Wall>();
  wall->info = mining::world::ObjectInfo::get(rt::String("imp"));
  wall->xPos = 16;
  wall->yTile = -48;
  wall->_width = 16;
  wall->_height = 16;
  area->addObject(wall);
  EXPECT_TRUE(spawner("spawnHeight=\"32\"")->canPlace(area, 1, -1));
  EXPECT_FALSE(spawner("spawnHeight=\"48\"")->canPlace(area, 1, -1));
  area->removeObject(wall);
  EXPECT_TRUE(spawner("spawnHeight=\"48\"")->canPlace(area, 1, -1));

  // A structure two rows up in the next column: only the tall body is beside
  // it. One on the ground beside any body counts; one that allows spawns
  // does not.
  auto hut = objects_test::structureInfo(R"(<structure id="hut" width="16" height="16"/>)");
  auto open = objects_test::structureInfo(R"(<structure id="tent" width="16" height="16" allowSpawn="true"/>)");
  rt::Ref<mining::structure::Structure> s = hut->create(32, -48);
  area->_addStructure(s);
  EXPECT_TRUE(spawner("")->canPlace(area, 1, -1));
  EXPECT_FALSE(spawner("spawnHeight=\"48\"")->canPlace(area, 1, -1));
  area->removeStructure(s);
  s = hut->create(32, -16);
  area->_addStructure(s);
  EXPECT_FALSE(spawner("")->canPlace(area, 1, -1));
  EXPECT_TRUE(spawner("")->canPlace(area, 5, -1));
  area->removeStructure(s);
  area->_addStructure(open->create(32, -48));
  area->_addStructure(open->create(32, -16));
  EXPECT_TRUE(spawner("spawnHeight=\"48\"")->canPlace(area, 1, -1));
}

TEST_F(EnemySpawnerPlacementTest, SpawnsFillTheFittingCellsOfTheRegionUnderTheLocalActionFlag) {
  // The region is the ground row of columns 0 .. 11: the fitting cells are
  // the open ones with ground below (columns 0 .. 6 and 10; not the back
  // wall of "bottom", the water or the ore). Walls block each other, so
  // each cell takes one.
  auto s = spawner("fromX=\"0\" toX=\"11\" fromY=\"-1\" toY=\"-1\" bottom=\"true\"", "wall");
  EXPECT_EQ(s->toX, 12);
  EXPECT_EQ(s->toY, 0);
  std::vector<bool> flags;
  orvexfl::TouchAdapter::__is_action_key = false;
  auto seen = rt::nativeFunction([&flags](rt::Args) {
    flags.push_back(orvexfl::TouchAdapter::__is_action_key);
    return rt::Dynamic();
  });
  EXPECT_EQ(s->spawn(area, false, 20, seen), 7);
  EXPECT_EQ(walls(), 7);
  EXPECT_EQ(cells(), (std::set<std::pair<int32_t, int32_t>>{{0, -1}, {1, -1}, {2, -1}, {4, -1}, {5, -1}, {6, -1},
                                                          {10, -1}}));
  EXPECT_EQ(flags, std::vector<bool>(7, true));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // Full: nothing more fits.
  EXPECT_EQ(s->spawn(area, false, 1), 0);

  // A region of one column puts every spawn into it.
  auto column = spawner("fromX=\"2\" toX=\"2\" fromY=\"-4\" toY=\"-1\" ground=\"false\"", "wall");
  EXPECT_EQ(column->spawn(area, false, 3), 3);
  int32_t inColumn = 0;
  for (const auto& b : area->objects->objectList->items())
    if (auto o = rt::as<mining::world::Object>(b); o && o->xPos == 32) ++inColumn;
  EXPECT_EQ(inColumn, 4);
}

TEST_F(EnemySpawnerPlacementTest, ABottomSpawnerSettlesOnTheGroundOfItsColumn) {
  // Rows -4 .. -1 of column 5: wherever the random row falls, the imp lands
  // on the ground row.
  auto s = spawner("fromX=\"5\" toX=\"5\" fromY=\"-4\" toY=\"-1\" bottom=\"true\"");
  EXPECT_EQ(s->spawn(area, false, 1), 1);
  EXPECT_EQ(cells(), (std::set<std::pair<int32_t, int32_t>>{{5, -1}}));
}

TEST_F(EnemySpawnerPlacementTest, ADefinitionThatMakesNothingIsAFailedTry) {
  auto broken = rt::make<spawn_test::BrokenInfo>(rt::make<orvexfl::XmlPath>(areatest::xml(R"(<object id="void"/>)"),
                                                                          rt::String("")));
  mining::world::ObjectInfo::loadInfo(broken);
  auto s = rt::make<EnemySpawner>(
      rt::Dynamic(areatest::xml(R"(<spawner id="void" count="5" fromX="0" toX="6" fromY="-1" toY="-1"/>)")), 0, 0);
  // Fifty tries, then one attempt per owed object on the search's cells.
  EXPECT_EQ(s->spawn(area, false, 2), 0);
  EXPECT_EQ(broken->made, 52);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(EnemySpawnerPlacementTest, AFullRegionIsNotSearchedAgainUntilTheAreaChanges) {
  // Column 1 of rows -4 .. -2 in the air: nothing stands there.
  auto handler = area->spawner;
  ASSERT_TRUE(handler);
  auto s = spawner("fromX=\"1\" toX=\"1\" fromY=\"-4\" toY=\"-2\"");
  EXPECT_EQ(s->spawn(area, false, 1), 0);
  EXPECT_TRUE(handler->hasNoPlace(s.get()));
  // A cell written without its event is not seen: the answer stays.
  area->tiles::TileMap::setTile(1, -3, Area::BASE_LAYER, area->addTileIndex(rt::String("dirt")));
  EXPECT_EQ(s->spawn(area, false, 1), 0);
  // Any announced tile change asks again: now (1, -4) stands on it.
  area->setTile(9, -4, Area::BACK_LAYER, area->addTileIndex(rt::String("stone")));
  EXPECT_FALSE(handler->hasNoPlace(s.get()));
  EXPECT_EQ(s->spawn(area, false, 1), 1);
  EXPECT_EQ(cells(), (std::set<std::pair<int32_t, int32_t>>{{1, -4}}));
}

}  // namespace
