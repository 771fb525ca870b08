// The HUD bars' art comes with the game's data: the user interface file
// registers the "bar" frame tile on its 52 x 5 sheet and the bar and counter
// icons on their 8 x 8 sheet, at the start and after a data reload.
#include <gtest/gtest.h>

#include <string>

#include "mining/MainFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/geom/Rectangle.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileData.hpp"

namespace {

class BarSheetDataTest : public minetest::MainFixture {};

TEST_F(BarSheetDataTest, TheUserInterfaceFileRegistersTheBarTiles) {
  start();
  struct Case {
    const char* id;
    int x, y, w, h;
  } cases[] = {{"bar", 0, 0, 52, 5},     {"health", 0, 0, 8, 8},         {"stamina", 8, 0, 8, 8},
               {"oxygen", 16, 0, 8, 8}, {"fuel", 24, 0, 8, 8},          {"vehicle_health", 32, 0, 8, 8},
               {"coin", 40, 0, 8, 8},   {"power", 48, 0, 8, 8},         {"achievement_flash", 0, 0, 32, 32}};
  for (int load = 0; load < 2; ++load) {  // the start, then a data reload
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.id) + " load " + std::to_string(load));
      ASSERT_TRUE(tiles::Tile::exists(rt::String(c.id)));
      rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String(c.id));
      ASSERT_TRUE(tile && tile->base && tile->base->sheet && tile->base->sheet->bitmap);
      rt::Ref<platform::geom::Rectangle> cell = tile->getInnerBounds();
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->x, c.x);
      EXPECT_EQ(cell->y, c.y);
      EXPECT_EQ(cell->width, c.w);
      EXPECT_EQ(cell->height, c.h);
    }
    // The flash plays its burst once after the glow of its own cell.
    ASSERT_TRUE(tiles::TileAnimation::anims && tiles::TileAnimation::anims->exists(rt::String("achievement_flash")));
    EXPECT_EQ(tiles::TileAnimation::get(rt::String("achievement_flash"))->frames->length(), 5);
    orvexfl::adv::ModHandler::reloadData();
  }
}

}  // namespace
