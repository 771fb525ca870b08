// Tilesheets: tile numbers in order of addition, the record layout of a
// drawTiles batch for each flag combination, counts and partial records,
// and what a batch covers (centre point and 2 x 2 transform).
#include <gtest/gtest.h>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Tilesheet.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using namespace platform;
using namespace platform::display;
using rt::Ref;

namespace {

Ref<rt::Array<double>> values(std::initializer_list<double> v) { return rt::make<rt::Array<double>>(v); }

TEST(TilesheetTest, AddTileRectNumbersTilesInOrder) {
  auto sheet = rt::make<Tilesheet>(rt::make<BitmapData>(64, 32));
  EXPECT_EQ(sheet->addTileRect(rt::make<geom::Rectangle>(0, 0, 16, 16)), 0);
  EXPECT_EQ(sheet->addTileRect(rt::make<geom::Rectangle>(16, 0, 16, 16), rt::make<geom::Point>(8, 8)), 1);
  EXPECT_EQ(sheet->addTileRect(rt::make<geom::Rectangle>(32, 16, 8, 4)), 2);
  EXPECT_EQ(sheet->get_numTiles(), 3);
  EXPECT_EQ(sheet->getTileRect(2)->x, 32);
  EXPECT_EQ(sheet->getTileCenter(1)->x, 8);
  EXPECT_EQ(sheet->getTileRect(3), nullptr);
  EXPECT_EQ(sheet->tile(-1), nullptr);
}

TEST(TilesheetTest, DrawTilesRecordsTheLayoutTheFlagsAskFor) {
  auto sheet = rt::make<Tilesheet>(rt::make<BitmapData>(32, 32));
  sheet->addTileRect(rt::make<geom::Rectangle>(0, 0, 16, 16));
  struct Case {
    int32_t flags;
    int32_t stride;
  } cases[] = {{0, 3}, {Tilesheet::TILE_ALPHA, 4}, {Tilesheet::TILE_TRANS_2x2, 7}, {24, 8}, {1, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(Tilesheet::stride(c.flags), c.stride);
    auto g = rt::make<Graphics>();
    auto data = rt::make<rt::Array<double>>();
    for (int i = 0; i < 2 * c.stride + 1; ++i) data->push(i);  // two records and a stray value
    sheet->drawTiles(g, data, true, c.flags);
    ASSERT_EQ(g->__commands().size(), 1u);
    const Graphics::Command& cmd = g->__commands()[0];
    EXPECT_EQ(cmd.op, Graphics::Op::DrawTiles);
    EXPECT_EQ(cmd.sheet.get(), sheet.get());
    EXPECT_EQ(cmd.flags, c.flags);
    EXPECT_TRUE(cmd.smooth);
    ASSERT_EQ(cmd.tiles.size(), static_cast<size_t>(2 * c.stride)) << c.flags;
    EXPECT_EQ(cmd.tiles[static_cast<size_t>(c.stride)], c.stride);  // the second record starts there
  }
  // The count limits the values used.
  auto g = rt::make<Graphics>();
  sheet->drawTiles(g, values({1, 2, 0, 3, 4, 0, 5, 6, 0}), false, 0, 6);
  EXPECT_EQ(g->__commands()[0].tiles.size(), 6u);
  EXPECT_FALSE(g->__commands()[0].smooth);
}

TEST(TilesheetTest, GlyphRecordsOfSevenValuesWithScaleAndTheirBounds) {
  auto sheet = rt::make<Tilesheet>(rt::make<BitmapData>(32, 32));
  sheet->addTileRect(rt::make<geom::Rectangle>(0, 0, 4, 6));
  sheet->addTileRect(rt::make<geom::Rectangle>(4, 0, 10, 10), rt::make<geom::Point>(5, 5));
  auto g = rt::make<Graphics>();
  // A glyph at (10, 20) scaled 2 x 3 (x, y, tile, a, b, c, d) and a centred
  // tile turned a quarter (a = 0, b = 1, c = -1, d = 0) with alpha.
  sheet->drawTiles(g, values({10, 20, 0, 2, 0, 0, 3}), false, Tilesheet::TILE_TRANS_2x2);
  sheet->drawTiles(g, values({100, 100, 1, 0, 1, -1, 0, 0.5}), false, 24);
  sheet->drawTiles(g, values({0, 0, 7}), false, 0);  // no such tile: nothing
  Bounds b;
  g->__bounds(b);
  EXPECT_DOUBLE_EQ(b.minX, 10);
  EXPECT_DOUBLE_EQ(b.minY, 20);
  EXPECT_DOUBLE_EQ(b.maxX, 105);
  EXPECT_DOUBLE_EQ(b.maxY, 105);
  EXPECT_TRUE(g->__hitTest(17, 37, true));  // inside the scaled glyph (8 x 18)
  EXPECT_FALSE(g->__hitTest(19, 20, true));
  EXPECT_TRUE(g->__hitTest(96, 96, true));
}

TEST(TilesheetTest, ScriptsDrawWithPlainArrays) {
  auto sheet = rt::make<Tilesheet>(rt::make<BitmapData>(8, 8));
  sheet->addTileRect(rt::make<geom::Rectangle>(0, 0, 8, 8));
  auto g = rt::make<Graphics>();
  auto data = rt::make<rt::Array<rt::Dynamic>>(std::vector<rt::Dynamic>{rt::Dynamic(1), rt::Dynamic(2.5), rt::Dynamic(0)});
  rt::Reflect::callField(rt::Dynamic(sheet), "drawTiles", {rt::Dynamic(g), rt::Dynamic(data)});
  ASSERT_EQ(g->__commands().size(), 1u);
  EXPECT_EQ(g->__commands()[0].tiles[1], 2.5);
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(rt::ClassInfo::byName("platform.display.Tilesheet")->value()),
                               "TILE_TRANS_2x2")
                .toInt(),
            16);
}

}  // namespace
