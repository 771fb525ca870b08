// The lit flag of area cells, the light walk and the light-related values of
// an area's definition.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/WaterGrid.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::world::Area;
using water_grid::paint;
using Rows = std::vector<std::string>;

class AreaLightTilesTest : public areatest::AreaFixture {
 protected:
  static rt::Ref<Area> make(const char* id = nullptr) { return rt::make<Area>(id ? rt::String(id) : rt::String()); }
  // The lit cells of a grid as 'L', every other cell as '-'.
  static Rows lit(const Area& a, int32_t ox, int32_t oy, int32_t w, int32_t h) {
    Rows out;
    for (int32_t y = oy; y < oy + h; ++y) {
      std::string row;
      for (int32_t x = ox; x < ox + w; ++x) row += a.isLit(x, y) ? 'L' : '-';
      out.push_back(row);
    }
    return out;
  }
};

constexpr int32_t LIGHT_TILES_OX = -19, LIGHT_TILES_OY = -19;
const Rows kBackWall(7, std::string(7, '.'));

TEST_F(AreaLightTilesTest, TheWalkReachesCellsWithinRangeMinusOneOfTheRectangle) {
  struct Case {
    int32_t r, w, h;
    Rows want;
  };
  const Case cases[] = {
      {0, 1, 1, Rows(7, "-------")},
      {-3, 1, 1, Rows(7, "-------")},
      {1, 1, 1, {"-------", "-------", "-------", "---L---", "-------", "-------", "-------"}},
      {2, 1, 1, {"-------", "-------", "---L---", "--LLL--", "---L---", "-------", "-------"}},
      {3, 1, 1, {"-------", "---L---", "--LLL--", "-LLLLL-", "--LLL--", "---L---", "-------"}},
      {1, 2, 3, {"-------", "-------", "-------", "---LL--", "---LL--", "---LL--", "-------"}},
      {2, 0, 1, Rows(7, "-------")},
      {2, 1, 0, Rows(7, "-------")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("r " + std::to_string(c.r) + " w " + std::to_string(c.w) + " h " + std::to_string(c.h));
    auto a = make();
    paint(*a, LIGHT_TILES_OX, LIGHT_TILES_OY, kBackWall);
    a->lightTiles(LIGHT_TILES_OX + 3, LIGHT_TILES_OY + 3, c.r, c.w, c.h);
    EXPECT_EQ(lit(*a, LIGHT_TILES_OX, LIGHT_TILES_OY, 7, 7), c.want);
  }
}

TEST_F(AreaLightTilesTest, WallsDoNotStopTheWalkAndEmptyCellsStayUnlitButPassIt) {
  auto a = make();
  // A wall between the seed and the cells behind it; a gap without tiles.
  paint(*a, LIGHT_TILES_OX, LIGHT_TILES_OY, {"..#.. ."});
  a->lightTiles(LIGHT_TILES_OX, LIGHT_TILES_OY, 5);
  EXPECT_EQ(lit(*a, LIGHT_TILES_OX, LIGHT_TILES_OY, 7, 1), (Rows{"LLLLL--"}));
  a->lightTiles(LIGHT_TILES_OX, LIGHT_TILES_OY, 7);
  EXPECT_EQ(lit(*a, LIGHT_TILES_OX, LIGHT_TILES_OY, 7, 1), (Rows{"LLLLL-L"}));
  // A seed in a missing chunk is not lit, yet the walk goes on from it.
  auto b = make();
  paint(*b, -1, 0, {"."});
  b->lightTiles(0, 0, 2);
  EXPECT_TRUE(b->isLit(-1, 0));
  EXPECT_FALSE(b->floor->hasChunk(0, 0));
}

TEST_F(AreaLightTilesTest, TheLitBitIsOneFlagAmongTheOthers) {
  auto a = make();
  EXPECT_FALSE(a->isLit(-40, -40));
  a->setLit(-40, -40);  // the write makes the chunk
  EXPECT_TRUE(a->isLit(-40, -40));

  paint(*a, LIGHT_TILES_OX, LIGHT_TILES_OY, {"W", " ", "."});
  a->waterLevel = LIGHT_TILES_OY;
  a->setLightTile(LIGHT_TILES_OX, LIGHT_TILES_OY + 1);  // no tile: nothing, even below the water level
  EXPECT_EQ(a->cellAt(LIGHT_TILES_OX, LIGHT_TILES_OY + 1), 0);
  a->setLightTile(LIGHT_TILES_OX, LIGHT_TILES_OY + 2);  // a back tile alone is enough
  EXPECT_TRUE(a->isLit(LIGHT_TILES_OX, LIGHT_TILES_OY + 2));

  const int32_t water = Area::FLAG_WATER | Area::FLAG_TRUE_WATER;
  a->setLit(LIGHT_TILES_OX, LIGHT_TILES_OY);
  EXPECT_EQ((a->cellAt(LIGHT_TILES_OX, LIGHT_TILES_OY) >> 16) & 0xFF, water | Area::FLAG_LIT);
  a->setUnlit(LIGHT_TILES_OX, LIGHT_TILES_OY);
  EXPECT_EQ((a->cellAt(LIGHT_TILES_OX, LIGHT_TILES_OY) >> 16) & 0xFF, water);
  EXPECT_EQ(a->cellAt(LIGHT_TILES_OX, LIGHT_TILES_OY) & 0xFF00FFFF, 1 << 24);

  // Lighting cells that are lit already announces nothing.
  a->lightTiles(LIGHT_TILES_OX, LIGHT_TILES_OY, 3);
  auto updates = std::make_shared<int>(0);
  a->addEventListener(rt::String("chunk_update"), rt::nativeFunction([updates](rt::Args) -> rt::Dynamic {
                        ++*updates;
                        return {};
                      }));
  a->lightTiles(LIGHT_TILES_OX, LIGHT_TILES_OY, 3);
  EXPECT_EQ(*updates, 0);
}

TEST_F(AreaLightTilesTest, TheDefinitionSaysWhetherUnseenCellsShowAndHowDarkTheBackIs) {
  struct Case {
    const char* attrs;
    bool show;
    double darkness;  // NaN: not a number
  };
  const Case cases[] = {
      {"", true, 0.5},
      {" lightTiles='false'", false, 0.5},
      {" lightTiles='False'", true, 0.5},
      {" lightTiles='0'", true, 0.5},
      {" backDarkness='0.25px'", true, 0.25},
      {" backDarkness='dark'", true, NAN},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    const std::string id = "cave" + std::to_string(n++);
    defineArea("<area id='" + id + "'" + c.attrs + "/>");
    auto a = make(id.c_str());
    EXPECT_EQ(a->showLightTiles(), c.show);
    if (std::isnan(c.darkness))
      EXPECT_TRUE(std::isnan(a->getBackDarkness()));
    else
      EXPECT_DOUBLE_EQ(a->getBackDarkness(), c.darkness);
  }
  // Without a definition (gone since the area was made): the defaults.
  auto none = make("cave0");
  none->id = rt::String("nowhere");
  EXPECT_TRUE(none->showLightTiles());
  EXPECT_DOUBLE_EQ(none->getBackDarkness(), 0.5);
}

}  // namespace
