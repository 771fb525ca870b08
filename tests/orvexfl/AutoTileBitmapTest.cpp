// Tilesheets: grid cutting, image frames, tile numbering, the caches, and
// the refusals of bad cell sizes and frames.
#include <gtest/gtest.h>

#include "orvexfl/ArchiveWriter.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"
#include "tiles/TileTestSupport.hpp"

namespace {

using orvexfl::AutoTileBitmap;
using tiletest::Drawn;
using tiletest::drawnTiles;
using tiletest::xml;

// Adds nothing to the shared fixture; writeSheet, folder, logged and loggedCount are inherited
// from it.
class AutoTileBitmapTest : public tiletest::TileTest {};

// Lists the sheet's rectangles as x, y, width, height in tile index order, so a comparison checks
// the numbering as well as the cutting.
std::vector<std::array<double, 4>> rects(const AutoTileBitmap& s) {
  std::vector<std::array<double, 4>> out;
  for (int32_t i = 0; i < s.sheet->get_numTiles(); ++i) {
    const auto* t = s.sheet->tile(i);
    out.push_back({t->x, t->y, t->width, t->height});
  }
  return out;
}

// A 40 x 20 image in 16 x 16 cells has two full columns with 8 pixels left over, and one full row
// with 4 left over. The remainders become narrower or lower tiles, but the 8 x 4 corner at (32,
// 16) gets none, which leaves five.
TEST_F(AutoTileBitmapTest, GridCutsFullCellsThenEdgePiecesWithoutTheCorner) {
  auto s = AutoTileBitmap::get(rt::String(writeSheet("g.png", 40, 20)), 16, 16);
  ASSERT_TRUE(s);
  // The partial column counts: two full columns and the 8-pixel one make three.
  EXPECT_EQ(s->tiles_width, 3);
  EXPECT_EQ(rects(*s), (std::vector<std::array<double, 4>>{
                           {0, 0, 16, 16}, {16, 0, 16, 16}, {32, 0, 8, 16}, {0, 16, 16, 4}, {16, 16, 16, 4}}));
  auto layer = rt::make<orvexfl::TileLayer>();
  layer->beginDraw();
  // The index is the column plus tiles_width times the row: column 0 in row 1 gives 0 + 3 * 1 = 3.
  // Column 7 in row 0 gives 7, which is recorded as it is although the sheet holds only five
  // rectangles.
  s->addTile(*layer->handler, 0, 1, 0, 0);  // the bottom-left piece
  s->addTile(*layer->handler, 7, 0, 0, 0);  // wraps to tile 1 of row 2
  layer->endDraw();
  auto d = drawnTiles(*layer);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].index, 3);
  EXPECT_EQ(d[1].index, 7);
}

TEST_F(AutoTileBitmapTest, SizeRulesAndTheCacheById) {
  const std::string p = writeSheet("s.png", 32, 48);
  // A width of -1 with the height left out takes the whole image as a single tile.
  auto whole = AutoTileBitmap::get(rt::String(p), -1);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->tileWidth, 32);
  EXPECT_EQ(whole->tileHeight, 48);
  EXPECT_EQ(whole->sheet->get_numTiles(), 1);
  // The id alone is the cache key, so asking for 8 x 8 cells still returns the 32 x 48 sheet built
  // first.
  EXPECT_EQ(AutoTileBitmap::get(rt::String(p), 8, 8).get(), whole.get());  // cached, arguments ignored

  const std::string q = writeSheet("q.png", 32, 32);
  // With the height left out the cells are square: 32 x 32 pixels in cells of 16 give four tiles.
  auto square = AutoTileBitmap::get(rt::String(q), 16);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->tileHeight, 16);
  EXPECT_EQ(square->sheet->get_numTiles(), 4);
}

TEST_F(AutoTileBitmapTest, CellSizeOfZeroOrLessIsRefusedAndNotCached) {
  const std::string p = writeSheet("z.png", 16, 16);
  // Zero is tried once as the width and once as the height. A refusal must leave no entry under
  // the id, or the valid request at the end would find it instead of building the sheet.
  for (auto [w, h] : {std::pair{0, 16}, {16, 0}}) {
    EXPECT_EQ(AutoTileBitmap::get(rt::String(p), w, h), nullptr);
    EXPECT_FALSE(AutoTileBitmap::bitmaps->exists(rt::String(p)));
  }
  EXPECT_FALSE(tiletest::logLines().empty());
  EXPECT_TRUE(AutoTileBitmap::get(rt::String(p), 16, 16));
}

TEST_F(AutoTileBitmapTest, MissingImageLogsAndCachesNothing) {
  const std::string p = folder() + "none.png";
  EXPECT_EQ(AutoTileBitmap::get(rt::String(p), 16), nullptr);
  EXPECT_TRUE(logged("Warning: Image '" + p + "' does not exist!"));
  EXPECT_FALSE(AutoTileBitmap::bitmaps->exists(rt::String(p)));
}

TEST_F(AutoTileBitmapTest, SheetAttributeIsLoadedFromTheIdsFolderOncePerFile) {
  writeSheet("art.png", 32, 16);
  auto def = xml(R"(<tilesheet id="a" name="base" sheet="art.png"/>)");
  // The ids a and b lie in the same folder and share one definition. Each gets its own tilesheet,
  // but the image is stored under its full path, so both point to the same bitmap.
  auto a = AutoTileBitmap::get(rt::String(folder() + "a"), 16, 16, nullptr, def);
  auto b = AutoTileBitmap::get(rt::String(folder() + "b"), 16, 16, nullptr, def);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->bitmap.get(), b->bitmap.get());
  EXPECT_TRUE(AutoTileBitmap::sheets->exists(rt::String(folder() + "art.png")));
  // The lookup goes by the definition's name attribute, not by its id attribute or the ids the
  // sheets were requested under.
  EXPECT_EQ(AutoTileBitmap::getXml(rt::String("base")).get(), def.get());
  EXPECT_EQ(AutoTileBitmap::getXml(rt::String("other")), nullptr);
  // With an explicit path the id's folder is not used.
  auto c = AutoTileBitmap::get(rt::String("plain"), 16, 16, nullptr, def, rt::String(folder()));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->bitmap.get(), a->bitmap.get());
}

TEST_F(AutoTileBitmapTest, ImagesMakeFramesWithOffsetsGapsAndEquals) {
  const std::string p = writeSheet("img.png", 64, 64);
  // The root's dx and dy shift the rectangles: x 16, y 0 becomes 18, 3, and x 0, y 16 becomes 2,
  // 19. An image without a size takes the 16 x 16 cell. Frame 3 reuses the tile of frame 2 and
  // adds no rectangle, so there are two tiles for three images.
  auto def = xml(R"(<tilesheet offsetX="1" dx="2" dy="3">
      <image frame="0" x="16" y="0"/>
      <image frame="2" x="0" y="16" width="8" height="4" offsetY="5"/>
      <image frame="3" equals="2" offsetX="10"/>
    </tilesheet>)");
  auto s = AutoTileBitmap::get(rt::String(p), 16, 16, nullptr, def);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->tiles_width, 0);
  EXPECT_EQ(rects(*s), (std::vector<std::array<double, 4>>{{18, 3, 16, 16}, {2, 19, 8, 4}}));
  ASSERT_EQ(s->frames->length(), 4);
  EXPECT_EQ(s->frames->get(1), nullptr);
  auto layer = rt::make<orvexfl::TileLayer>();
  layer->beginDraw();
  for (int32_t t : {0, 1, 2, 3}) s->addTile(*layer->handler, t, 0, 100, 100);
  layer->endDraw();
  const auto* sh = s->sheet.get();
  // The root offset is added to the frame's own. Frame 3 lands at 100 + 1 + 10 = 111 and does not
  // inherit the offsetY of 5 from frame 2. The gap at frame 1 gets no offset at all.
  EXPECT_EQ(drawnTiles(*layer), (std::vector<Drawn>{{sh, 101, 100, 0},   // frame 0: root offset
                                                    {sh, 100, 100, 1},   // no frame 1: the index itself
                                                    {sh, 101, 105, 1},   // frame 2
                                                    {sh, 111, 100, 1}}));  // equals 2, its own offsets
}

TEST_F(AutoTileBitmapTest, BadFramesAreSkippedWithALog) {
  const std::string p = writeSheet("bad.png", 32, 32);
  auto def = xml(R"(<tilesheet>
      <image frame="0"/>
      <image frame="1" equals="5"/>
      <image frame="2" equals="-1"/>
      <image frame="100000000"/>
      <image frame="-3" x="16"/>
      <image frame="4" equals="0"/>
    </tilesheet>)");
  auto s = AutoTileBitmap::get(rt::String(p), 16, 16, nullptr, def);
  ASSERT_TRUE(s);
  // Five entries, for frames 0 to 4: the image numbered 100000000 did not stretch the list.
  EXPECT_EQ(s->frames->length(), 5);
  EXPECT_EQ(s->frames->get(1), nullptr);
  EXPECT_EQ(s->frames->get(2), nullptr);
  ASSERT_TRUE(s->frames->get(4));
  // The id is the tile index taken over from frame 0, so frame 4 needs no rectangle of its own.
  EXPECT_EQ(s->frames->get(4)->id, 0);
  // The negative frame stores nothing but still adds its rectangle.
  EXPECT_EQ(s->sheet->get_numTiles(), 2);
  EXPECT_EQ(tiletest::logLines().size(), 3u);
}

TEST_F(AutoTileBitmapTest, RenderPlacesTheTileAtRoundedPixels) {
  auto s = AutoTileBitmap::get(rt::String(writeSheet("r.png", 32, 32)), 16);
  auto layer = rt::make<orvexfl::TileLayer>();
  layer->beginDraw();
  // The position is given in tiles: 2.5 * 16 = 40 and 0.25 * 16 = 4. Column 1, row 1 of the
  // two-column sheet is tile 1 + 2 * 1 = 3.
  s->render(nullptr, layer.get(), 2.5, 0.25, 1, 1);
  layer->endDraw();
  EXPECT_EQ(drawnTiles(*layer), (std::vector<Drawn>{{s->sheet.get(), 40, 4, 3}}));
  EXPECT_EQ(s->getTileWidth(9, 9), 16);
}

TEST_F(AutoTileBitmapTest, ClearIdForgetsRegistryIdsButKeepsAssetPaths) {
  const std::string p = writeSheet("c.png", 16, 16);
  auto def = xml(R"(<tilesheet sheet="c.png"/>)");
  AutoTileBitmap::get(rt::String("ground"), 16, 16, nullptr, def, rt::String(folder()));
  AutoTileBitmap::get(rt::String(p), 16);
  // This id is the image's own path, so clearing it leaves the entry in place. The id ground is
  // only a name for a definition, and its entry goes.
  AutoTileBitmap::clearId(rt::String(p));
  EXPECT_TRUE(AutoTileBitmap::bitmaps->exists(rt::String(p)));
  AutoTileBitmap::clearId(rt::String("ground"));
  EXPECT_FALSE(AutoTileBitmap::bitmaps->exists(rt::String("ground")));
  EXPECT_TRUE(logged("Overwrite Tilesheet: ground"));
  EXPECT_EQ(loggedCount("Overwrite Tilesheet: ground"), 1u);
}

TEST_F(AutoTileBitmapTest, LayersDefinitionWithoutLayerDefinitionsIsRefused) {
  // The definition refers to layers, but the test supplies none. The result is null with a log
  // line, and the id stays free in the cache.
  auto def = xml(R"(<tilesheet layers="figure"/>)");
  EXPECT_EQ(AutoTileBitmap::get(rt::String("fig"), 16, 16, nullptr, def), nullptr);
  EXPECT_FALSE(AutoTileBitmap::bitmaps->exists(rt::String("fig")));
  EXPECT_FALSE(tiletest::logLines().empty());
}

TEST_F(AutoTileBitmapTest, SheetImagesComeFromPackedArchivesToo) {
  rt::Ref<rt::io::Bytes> png = tiletest::blockSheet(32, 16)->encodePNG();
  orvexfl::ArchiveWriter w;
  // Building the string from both ends of the data keeps the zero bytes a PNG contains; a plain C
  // string would stop at the first one.
  w.add("art/blocks.png", std::string(png->data().begin(), png->data().end()));
  w.write(folder() + "pack");
  auto def = xml(R"(<tilesheet sheet="blocks.png"/>)");
  // Data paths are relative to the working folder.
  const std::string rel = std::filesystem::relative(folder(), std::filesystem::current_path()).string();
  // The folder part of the id runs through the archive: pack is a file, and art/blocks.png is an
  // entry inside it. The sheet attribute is resolved against that folder just as it would be on
  // disk.
  auto s = AutoTileBitmap::get(rt::String(rel + "/pack/art/ground"), 16, 16, nullptr, def);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->sheet->get_numTiles(), 2);
  // Checking a pixel shows that the image was decoded from the archive's bytes, not merely that a
  // sheet of the right size came back.
  EXPECT_EQ(static_cast<uint32_t>(s->bitmap->getPixel32(20, 3)), static_cast<uint32_t>(tiletest::blockColour(2, 0)));
}

}  // namespace
