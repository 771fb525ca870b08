// Drawing tiles into a tile layer: pixel positions, the weighted layer
// chosen per block, block-local offsets, and icons.
#include <gtest/gtest.h>

#include <set>

#include "platform/display/Sprite.hpp"
#include "runtime/Anon.hpp"
#include "tiles/TileDataFixture.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"

namespace {

using tiletest::Drawn;
using tiletest::drawnTiles;
using tiletest::xml;

// Each test defines a throwaway tile from XML and compares what it draws as sheet indices or full
// tile records, so an expectation depends on the definition beside it and on the fixture's
// "ground" sheet, which is 4 tiles wide: the tile at column x, row y has index x + 4 * y.
class TileRender : public tiletest::TileDataTest {
 protected:
  // Every call registers under the same id "t", so a later call in one test replaces the
  // registered tile. The reference returned earlier keeps its own object.
  rt::Ref<tiles::Tile> define(const std::string& text) {
    tiles::Tile::setTile(rt::String("t"), rt::String(""), xml(text));
    return tile("t");
  }
  // The sheet indices drawn for one cell.
  static std::vector<int32_t> indicesAt(tiles::Tile& t, int32_t cx, int32_t cy, int32_t subCol = 0, int32_t subRow = 0) {
    // A new layer for each call keeps the tiles of one cell from mixing with those of the cell
    // before. The pixel position stays 0, 0, since just the indices are read back.
    auto layer = rt::make<orvexfl::TileLayer>();
    layer->beginDraw();
    t._render(nullptr, layer.get(), 0, 0, subCol, subRow, cx, cy);
    layer->endDraw();
    std::vector<int32_t> out;
    for (const Drawn& d : drawnTiles(*layer)) out.push_back(d.index);
    return out;
  }
};

// Three layers in blocks of 2 x 2 cells: two of weight 1 compete for each block, and the one
// without p has weight 0 and is drawn in addition. A cell therefore draws exactly two tiles, the
// pick first.
TEST_F(TileRender, OneWeightedLayerPerBlockAndWeightZeroEverywhere) {
  auto t = define(R"(<tile id="t" stride="2">
      <tile sheet="ground" x="0" y="0" p="1"/>
      <tile sheet="ground" x="2" y="0" p="1"/>
      <tile sheet="ground" x="0" y="3"/>
    </tile>)");
  std::set<int32_t> choices;
  // Blocks -3 to 2 cover cells -6 to 5 on both axes, so the pick and the offsets are also checked
  // left of and above the origin.
  for (int32_t by = -3; by < 3; ++by)
    for (int32_t bx = -3; bx < 3; ++bx) {
      // -1 means that no cell of the block has been read yet; it cannot clash with a real choice,
      // which is 0 or 2.
      int32_t blockChoice = -1;
      for (int32_t ly = 0; ly < 2; ++ly)
        for (int32_t lx = 0; lx < 2; ++lx) {
          const std::vector<int32_t> idx = indicesAt(*t, 2 * bx + lx, 2 * by + ly);
          ASSERT_EQ(idx.size(), 2u);
          // The weighted pick, then the weight-0 overlay, both at the block-local offsets.
          const int32_t local = lx + 4 * ly;
          // Taking the block-local offset away leaves the index at which the picked layer starts.
          // At lx = 1, ly = 1 the offset is 5, so a drawn index of 7 gives 2, the second layer,
          // and 5 gives 0, the first.
          const int32_t choice = idx[0] - local;
          EXPECT_TRUE(choice == 0 || choice == 2) << idx[0];
          EXPECT_EQ(idx[1], 12 + local);
          if (blockChoice < 0) blockChoice = choice;
          EXPECT_EQ(choice, blockChoice) << "block " << bx << "," << by;
        }
      choices.insert(blockChoice);
    }
  // Both layers must turn up somewhere among the 36 blocks; a pick that ignored the block position
  // would leave one entry here.
  EXPECT_EQ(choices.size(), 2u);
}

TEST_F(TileRender, AllWeightsZeroDrawsEveryLayer) {
  auto t = define(R"(<tile id="t"><tile sheet="ground" x="1"/><tile sheet="ground" x="2"/></tile>)");
  // Without a stride the cell does not shift the index: at (7, -3) the layers still draw their own
  // columns 1 and 2, in the order of definition.
  EXPECT_EQ(indicesAt(*t, 7, -3), (std::vector<int32_t>{1, 2}));
}

// The weight "x" reads as not a number and makes the sum of the weights so too. The valid weight
// of 1 beside it is then not picked either, while the weight-0 layer is still drawn.
TEST_F(TileRender, ANotANumberWeightDrawsNoWeightedLayer) {
  auto t = define(R"(<tile id="t"><tile sheet="ground" x="1" p="x"/><tile sheet="ground" x="2" p="1"/>
      <tile sheet="ground" x="3"/></tile>)");
  EXPECT_EQ(indicesAt(*t, 0, 0), (std::vector<int32_t>{3}));
}

TEST_F(TileRender, BlockLocalOffsets) {
  auto negative = define(R"(<tile id="t" stride="2"><tile sheet="ground"/></tile>)");
  EXPECT_EQ(indicesAt(*negative, -2, 0), (std::vector<int32_t>{0}));
  // Cell -1 is the second column of its block, where the plain C++ remainder would give -1. At
  // (-1, -1) both axes wrap to 1, hence 1 + 4 * 1 = 5.
  EXPECT_EQ(indicesAt(*negative, -1, 0), (std::vector<int32_t>{1}));
  EXPECT_EQ(indicesAt(*negative, -1, -1), (std::vector<int32_t>{5}));
  // With strideWidth 2 the offset wraps after two sheet columns instead of following the sheet's
  // 4: cell (0, 1) draws index 2, not 4, so a 2 x 2 block takes four tiles lying side by side.
  auto folded = define(R"(<tile id="t" stride="2" strideWidth="2"><tile sheet="ground"/></tile>)");
  EXPECT_EQ(indicesAt(*folded, 0, 0), (std::vector<int32_t>{0}));
  EXPECT_EQ(indicesAt(*folded, 1, 0), (std::vector<int32_t>{1}));
  EXPECT_EQ(indicesAt(*folded, 0, 1), (std::vector<int32_t>{2}));
  EXPECT_EQ(indicesAt(*folded, 1, 1), (std::vector<int32_t>{3}));
}

// The sub column 1 moves the base from index 1 to 2 in both tiles. The layer at index 0 follows to
// 1 only where animateSub is set.
TEST_F(TileRender, SubOffsetsMoveTheBaseAndTheLayersOnlyWithAnimateSub) {
  auto still = define(R"(<tile id="t" sheet="ground" x="1"><tile sheet="ground"/></tile>)");
  EXPECT_EQ(indicesAt(*still, 0, 0, 1, 0), (std::vector<int32_t>{2, 0}));
  auto moving = define(R"(<tile id="t" sheet="ground" x="1" animateSub="true"><tile sheet="ground"/></tile>)");
  EXPECT_EQ(indicesAt(*moving, 0, 0, 1, 0), (std::vector<int32_t>{2, 1}));
}

TEST_F(TileRender, PixelPositionAndTheDefaultCell) {
  auto t = define(R"(<tile id="t" sheet="ground" offsetX="1" stride="4"><tile sheet="ground" offsetY="2"/></tile>)");
  auto layer = rt::make<orvexfl::TileLayer>();
  layer->beginDraw();
  // Positions are in cells of 16 pixels: the base lands at 2.5 * 16 + 1 = 41 and 0.25 * 16 = 4,
  // the layer at 40 and 4 + 2 = 6. The stride moves the layer's index alone; the base stays at 0.
  t->render(nullptr, layer.get(), 2.5, 0.25);
  layer->endDraw();
  const auto* g = sheet("ground");
  // Cell column floor(2.5 + 0.5) = 3: the layer is drawn 3 columns into its block.
  EXPECT_EQ(drawnTiles(*layer), (std::vector<Drawn>{{g, 41, 4, 0}, {g, 40, 6, 3}}));
}

TEST_F(TileRender, Icons) {
  auto none = tiles::Tile::makeIcon(rt::Dynamic());
  EXPECT_TRUE(dynamic_cast<platform::display::Sprite*>(none.get()));
  // A tile layer is itself a sprite, so the cast above would also accept one; this line proves
  // that a null source gives a plain sprite.
  EXPECT_FALSE(dynamic_cast<orvexfl::TileLayer*>(none.get()));

  tiles::Tile::setTile(rt::String("air"), rt::String(""), xml("<tile id='air'/>"));
  auto empty = tiles::Tile::makeIcon(rt::Dynamic(tile("air")));
  auto* emptyLayer = dynamic_cast<orvexfl::TileLayer*>(empty.get());
  ASSERT_TRUE(emptyLayer);
  EXPECT_TRUE(emptyLayer->get_graphics()->__commands().empty());

  // The icon position is in cells too: (1, 2) becomes pixel (16, 32).
  auto icon = tiles::Tile::makeIcon(rt::Dynamic(tile("stone")), 1, 2, 0, 0, true, 8);
  auto* l = dynamic_cast<orvexfl::TileLayer*>(icon.get());
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->handler->smooth);
  EXPECT_EQ(l->get_graphics()->__commands()[0].flags, 8);
  EXPECT_EQ(drawnTiles(*l), (std::vector<Drawn>{{sheet("ground"), 16, 32, 1}}));

  // An autotiled piece in an icon has no neighbours: the fallback rule.
  auto grass = tiles::Tile::makeIcon(rt::Dynamic(tile("grass")));
  std::vector<int32_t> idx;
  for (const Drawn& d : drawnTiles(*dynamic_cast<orvexfl::TileLayer*>(grass.get()))) idx.push_back(d.index);
  EXPECT_EQ(idx, (std::vector<int32_t>{34, 35, 42, 43}));
}

// The shift is added to the sub offsets: column 1 + 2 = 3 and row 2 - 1 = 1 give index 3 + 4 * 1 =
// 7, while the pixel position stays 0, 0.
TEST_F(TileRender, OffsetRendererShiftsThePieceItDraws) {
  auto sheetOf = orvexfl::AutoTileBitmap::bitmaps->get(rt::String("ground"));
  auto wrap = rt::make<tiles::render::TileOffsetRenderer>(rt::Dynamic(sheetOf), 2, -1);
  auto icon = tiles::Tile::makeIcon(rt::Dynamic(wrap), 0, 0, 1, 2);
  EXPECT_EQ(drawnTiles(*dynamic_cast<orvexfl::TileLayer*>(icon.get())),
            (std::vector<Drawn>{{sheetOf->sheet.get(), 0, 0, 7}}));
  EXPECT_EQ(wrap->getTileWidth(10, 5), 16);
}

TEST_F(TileRender, AnyObjectAnsweringRenderByNameDrawsAnIcon) {
  std::vector<double> args;
  rt::Ref<orvexfl::TileLayer> seen;
  auto drawer = rt::anon({{"render", rt::Dynamic(rt::nativeFunction([&](rt::Args a) {
                             EXPECT_TRUE(a[0].isNull());  // icons have no neighbour function
                             seen = a[1].as<orvexfl::TileLayer>();
                             // The four numbers arrive as they were given to makeIcon, not turned
                             // into pixels, so scaling them is up to the drawing object.
                             for (size_t i = 2; i < 6; ++i) args.push_back(a[i].toFloat());
                             return rt::Dynamic();
                           }))}});
  auto icon = tiles::Tile::makeIcon(rt::Dynamic(drawer), 1.5, 2, 3, 4);
  // The layer handed to render is the very object returned as the icon.
  EXPECT_EQ(seen.get(), icon.get());
  EXPECT_EQ(args, (std::vector<double>{1.5, 2, 3, 4}));
}

}  // namespace
