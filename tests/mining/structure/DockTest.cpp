// Docks: the cells they fill with "empty" while they stand, the cells they
// give back (only those still holding the fill), the vehicles a built dock
// pushes aside, and their bounds.

#include "mining/structure/Dock.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Function.hpp"
#include "tiles/Tile.hpp"

using mining::structure::Dock;
using mining::structure::Structure;
using mining::world::Area;

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

class DockTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    Structure::resetIds();
    tiles::Tile::setTile(rt::String("empty"), rt::String(""), areatest::xml("<tile id='empty'/>"));
    area = rt::make<Area>(rt::String(), -1);
  }
  void TearDown() override {
    area = nullptr;
    AreaFixture::TearDown();
  }
  static rt::Ref<Dock> dock(const std::string& attrs, int32_t x, int32_t y) {
    auto d = rt::as<Dock>(objects_test::structureInfo("<structure id='dock' type='dock' width='48' height='16' " +
                                                       attrs + "/>")
                              ->create(x, y));
    EXPECT_TRUE(d);
    return d;
  }
  // The cells whose front layer holds the area's "empty" tile, sorted.
  Cells filled() {
    Cells out;
    const int32_t* t = area->tile_index_map ? area->tile_index_map->find(rt::String("empty")) : nullptr;
    if (!t) return out;
    for (int32_t y = -4; y < 16; ++y)
      for (int32_t x = -4; x < 16; ++x)
        if (area->getTileId(x, y, 0) == *t) out.emplace_back(x, y);
    return out;
  }
  static Cells sorted(Cells c) {
    std::sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    return c;
  }
  rt::Ref<Area> area;
};

TEST_F(DockTest, TheFilledCellsFollowTheDefinition) {
  struct Case {
    const char* name;
    const char* attrs;
    Cells cells;  // in fill order
  };
  const Case cases[] = {
      {"three wide, two deep", "dockWidth='3' dockHeight='2'", {{2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}}},
      {"a narrow top row stands right", "dockWidth='3' dockTopWidth='1' dockHeight='2'", {{4, 5}, {2, 6}, {3, 6}, {4, 6}}},
      {"flipped, it stands left", "dockWidth='3' dockTopWidth='1' dockHeight='2' flip='true'",
       {{2, 5}, {2, 6}, {3, 6}, {4, 6}}},
      {"no height: the top row only", "dockWidth='2' dockHeight='0'", {{2, 5}, {3, 5}}},
      {"a top width that is no number is 0", "dockWidth='2' dockTopWidth='wide' dockHeight='3'",
       {{2, 6}, {3, 6}, {2, 7}, {3, 7}}},
      {"no sizes: no cell", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    area = rt::make<Area>(rt::String(), -1);
    auto d = dock(c.attrs, 32, 64);
    rt::Ref<rt::Array<int32_t>> order = d->getDockCells();
    Cells got;
    for (int32_t i = 0; i + 1 < order->length(); i += 2) got.emplace_back(order->get(i), order->get(i + 1));
    EXPECT_EQ(got, c.cells);
    area->addStructure(d, nullptr);
    EXPECT_EQ(filled(), sorted(c.cells));
    area->removeStructure(d, nullptr);
    EXPECT_EQ(filled(), Cells());
  }
}

TEST_F(DockTest, LeavingGivesBackOnlyTheCellsStillHoldingTheFill) {
  auto d = dock("dockWidth='3' dockHeight='2'", 32, 64);
  area->addStructure(d, nullptr);
  const int32_t stone = area->addTileIndex(rt::String("stone"));
  area->setTile(3, 6, 0, stone);  // a block put into the dock since
  area->removeStructure(d, nullptr);
  EXPECT_EQ(filled(), Cells());
  EXPECT_EQ(area->getTileId(3, 6, 0), stone);
  for (const auto& [x, y] : Cells{{2, 5}, {3, 5}, {4, 5}, {2, 6}, {4, 6}}) EXPECT_EQ(area->getTileId(x, y, 0), -1);
  // A dock leaving an area that never had the fill touches nothing.
  auto other = rt::make<Area>(rt::String(), -1);
  auto lone = dock("dockWidth='3' dockHeight='2'", 32, 64);
  lone->removedFromArea(other);
  EXPECT_FALSE(other->tile_index_map && other->tile_index_map->exists(rt::String("empty")));
}

TEST_F(DockTest, ABuiltDockPushesTheVehiclesBelowItAside) {
  auto boat = [&](int32_t x, int32_t y) {
    auto v = rt::make<mining::world::vehicle::Vehicle>(
        rt::make<mining::world::vehicle::VehicleInfo>(model_test::view("<vehicle id='boat'/>")));
    v->_width = 16;
    v->_height = 16;
    v->setPosition(x, y, true);
    area->addObject(v);
    return v;
  };
  // The dock at (32, 64) covers x 32..80 and y 48..80 (one tile over its picture).
  auto level = boat(48, 64);   // at the dock's own row: stays
  auto below = boat(48, 66);   // lower: pushed
  auto away = boat(160, 66);   // not under the dock: stays
  area->addStructure(dock("dockWidth='3' dockHeight='2'", 32, 64), nullptr);
  EXPECT_EQ(level->xPos, 48);
  EXPECT_EQ(below->xPos, 32 - 16);  // just left of the dock
  EXPECT_EQ(below->yTile, 66);
  EXPECT_EQ(away->xPos, 160);

  // Flipped, the vehicle goes just right of the widest row.
  area = rt::make<Area>(rt::String(), -1);
  auto right = boat(48, 66);
  area->addStructure(dock("dockWidth='3' dockTopWidth='4' dockHeight='2' flip='true'", 32, 64), nullptr);
  EXPECT_EQ(right->xPos, (4 + 2) * 16);

  // A dock loaded from a record fills its cells but moves nothing.
  area = rt::make<Area>(rt::String(), -1);
  auto stays = boat(48, 66);
  auto loaded = dock("dockWidth='3' dockHeight='2'", 32, 64);
  area->__addStructure(loaded, false);
  EXPECT_EQ(stays->xPos, 48);
  EXPECT_EQ(filled().size(), 6u);
}

TEST_F(DockTest, TheBoundsReachOneTileAboveThePicture) {
  auto d = dock("dockWidth='3' dockHeight='2' offsetY='4'", 32, 64);
  for (bool full : {false, true}) {
    rt::Ref<platform::geom::Rectangle> r = d->getInnerBounds(full);
    EXPECT_EQ(r->x, 32);
    EXPECT_EQ(r->y, 64 + 4 - 16);
    EXPECT_EQ(r->width, 48);
    EXPECT_EQ(r->height, 32);
  }
  // The structure index files it under the same rectangle.
  rt::Ref<platform::geom::Rectangle> b = d->getBounds();
  EXPECT_EQ(b->y, 52);
  EXPECT_EQ(b->height, 32);
}

}  // namespace
