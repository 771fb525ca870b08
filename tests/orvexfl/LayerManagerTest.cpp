// Layer definitions baked into bitmaps: grid size, time steps per cell,
// recolouring, offsets (hidden, tile, shift, clip), blending, the two caches
// and their reset, and tilesheets built over a bake.
#include <gtest/gtest.h>

#include "orvexfl/LayerFixture.hpp"
#include "orvexfl/TileOffset.hpp"
#include "runtime/Throw.hpp"

namespace {

using orvexfl::LayerManager;
using orvexfl::TileOffset;
using layertest::tint;

// Feeds XML definitions to the layer manager, bakes them with chosen colours and offsets, and
// compares the result pixel by pixel with the sheet they were cut from. Source pixels encode their
// own position, so a wrong cell or shift shows up as a wrong colour. A definition must be loaded
// before it is baked. Definitions, bakes and recoloured copies sit in static maps, and a bake is
// found again by id, colours and offsets, so a test that changes a definition needs a new id or a
// reset to see the change.
class LayerManagerTest : public layertest::LayerTest {};

constexpr uint32_t CLEAR = 0;

TEST_F(LayerManagerTest, GridSizeAndAnEmptyDefinition) {
  // The image is columns times width by rows times height: 4 * 16 = 64 by 2 * 24 = 48.
  define(R"(<layers id="empty" width="16" height="24" cols="4" rows="2"/>)");
  auto l = bake("empty", colors({}));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->bitmap->get_width(), 64);
  EXPECT_EQ(l->bitmap->get_height(), 48);
  EXPECT_EQ(l->cols, 4);
  EXPECT_EQ(l->rows, 2);
  EXPECT_EQ(at(*l, 63, 47), CLEAR);
  EXPECT_EQ(l->tile_bitmap, nullptr);

  // Without size attributes the bake still succeeds, with an image of width 0, instead of
  // returning null.
  define(R"(<layers id="nosize"><layer tile="body"/></layers>)");
  auto n = bake("nosize", colors({}));
  ASSERT_TRUE(n);
  EXPECT_EQ(n->bitmap->get_width(), 0);

  // A layer without frames is one invisible frame: nothing painted.
  define(R"(<layers id="noframes" width="8" height="8" cols="1" rows="1"><layer tile="body"/></layers>)");
  EXPECT_EQ(at(*bake("noframes", colors({})), 3, 3), CLEAR);
}

TEST_F(LayerManagerTest, OneCellPerTimeStepWithTheFrameCurrentAtItsEnd) {
  // Frames 0, 1, 2 name sheet cells 0, 1, 2 of row 0; -1 marks an unpainted cell.
  struct Case {
    const char* frames;
    std::vector<int> cells;
  };
  // The frame lengths add up and the total is rounded to whole cells. Three frames of 0.4 make
  // 1.2, so one cell; at its end, time 1, the third frame (0.8 to 1.2) is current. A frame that
  // ends exactly on a step still owns it, as the first case shows. With a total of 2.5 the third
  // step ends after the last frame, which is then held.
  const Case cases[] = {
      {R"(<frame/><frame x="1"/><frame x="2"/>)", {0, 1, 2, -1}},
      {R"(<frame length="3"/>)", {0, 0, 0, -1}},
      {R"(<frame length="0.4"/><frame x="1" length="0.4"/><frame x="2" length="0.4"/>)", {2, -1, -1, -1}},
      {R"(<frame length="1.5"/><frame x="1"/>)", {0, 1, 1, -1}},   // 2.5: three cells
      {R"(<frame length="1.4"/><frame x="1"/>)", {0, 1, -1, -1}},  // 2.4: two cells
      {R"(<frame/><frame x="1" visible="false"/><frame x="2"/>)", {0, -1, 2, -1}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case needs its own id: with equal colours and offsets, a repeated id would return the
    // first case's cached bake.
    const std::string id = "steps" + std::to_string(n++);
    define(R"(<layers id=")" + id + R"(" width="8" height="8" cols="2" rows="2"><layer tile="body">)" + c.frames +
           "</layer></layers>");
    auto l = bake(id.c_str(), colors({}));
    ASSERT_TRUE(l);
    for (int cell = 0; cell < 4; ++cell) {
      // Cells run row by row: in this 2 x 2 grid, cell 3 starts at (8, 8).
      const int cx = (cell % 2) * 8, cy = (cell / 2) * 8;
      const uint32_t want = c.cells[cell] < 0 ? CLEAR : src(c.cells[cell] * 8 + 3, 5);
      EXPECT_EQ(at(*l, cx + 3, cy + 5), want) << c.frames << " cell " << cell;
    }
  }
}

TEST_F(LayerManagerTest, ColoursMultiplyByChannelOver163) {
  // All three layers have a single frame and so paint in the first time step. Their offsetX of 8
  // and 16 carries the second and third into the neighbouring cells, so painting is not cut at the
  // cell's edge. A colour name absent from the map leaves its layer unchanged, as does having no
  // colour attribute.
  define(R"(<layers id="fig" width="8" height="8" cols="3" rows="1">
      <layer tile="body" color="skin"><frame/></layer>
      <layer tile="body" color="missing"><frame x="1" offsetX="8"/></layer>
      <layer tile="body"><frame x="2" offsetX="16"/></layer>
    </layers>)");
  // The factors are 81 / 163 for red, 163 / 163 for green and 255 / 163 for blue.
  auto l = bake("fig", colors({{"skin", 0x51A3FF}}));
  ASSERT_TRUE(l);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(at(*l, x, y), tint(src(x, y), 0x51A3FF)) << x << "," << y;
      ASSERT_EQ(at(*l, 8 + x, y), src(8 + x, y));
      ASSERT_EQ(at(*l, 16 + x, y), src(16 + x, y));
    }

  // The worked example: grey 200 becomes (99, 200, 255).
  auto grey = rt::make<platform::display::BitmapData>(1, 1, true, static_cast<int32_t>(0xFFC8C8C8u));
  auto s = rt::make<orvexfl::AutoTileBitmap>(rt::String("grey"), grey, 1, 1, nullptr);
  // Red is 200 * 81 / 163 = 99.4, cut to 99 (63 in hex); green stays 200 (C8); blue would be 312
  // and is capped at 255.
  EXPECT_EQ(static_cast<uint32_t>(LayerManager::getBitmap(s, 0x51A3FF)->getPixel32(0, 0)), 0xFF63C8FFu);
  // The identity is the sheet's own image, no copy made.
  EXPECT_EQ(LayerManager::getBitmap(s, LayerManager::IDENTITY), grey);
}

TEST_F(LayerManagerTest, OffsetsHideReplaceShiftAndClip) {
  // The frame's own offsetY of 2 applies in every case, so rows 0 and 1 of the cell stay clear
  // throughout.
  define(R"(<layers id="fig" width="8" height="8" cols="1" rows="1">
      <layer tile="body" offset="o"><frame offsetY="2"/></layer>
    </layers>)");
  struct Case {
    const char* name;
    rt::Ref<TileOffset> off;
    // The source pixel expected at (3, y) of the cell, y = 0..7; -1 for clear.
    std::function<int(int)> sourceRow;
    int sourceX;
  };
  // A null tile name with offset 0 keeps the layer's own tile in place, so the clip is the one
  // effect under test.
  auto clip = rt::make<TileOffset>(rt::String(), 0, false);
  clip->clipY = 5;
  // "hat" is the sheet cell below "body", hence 8 more source rows. The shift of 2 counts sheet
  // cells, not pixels, so the source x moves by 2 * 8 = 16.
  const Case cases[] = {
      {"none", nullptr, [](int y) { return y >= 2 ? y - 2 : -1; }, 3},
      {"hidden", TileOffset::HIDDEN, [](int) { return -1; }, 3},
      {"tile", rt::make<TileOffset>(rt::String("hat"), 0, false), [](int y) { return y >= 2 ? y - 2 + 8 : -1; }, 3},
      {"shift", rt::make<TileOffset>(rt::String(), 2, false), [](int y) { return y >= 2 ? y - 2 : -1; }, 16 + 3},
      // cy is 2: the top 3 rows of the tile are cut off, the rest lands where it would have.
      {"clip", clip, [](int y) { return y >= 5 ? y - 2 : -1; }, 3},
  };
  for (const Case& c : cases) {
    // The definition is the same each time; the offset is part of the cache key, so the cases
    // still get separate bakes. The "none" case passes an empty map rather than null.
    auto l = c.off ? bake("fig", colors({}), offsets({{"o", c.off}})) : bake("fig", colors({}), offsets({}));
    ASSERT_TRUE(l);
    for (int y = 0; y < 8; ++y) {
      const int r = c.sourceRow(y);
      EXPECT_EQ(at(*l, 3, y), r < 0 ? CLEAR : src(c.sourceX, r)) << c.name << " row " << y;
    }
  }
}

TEST_F(LayerManagerTest, LaterLayersBlendOverEarlierOnes) {
  // The last layer names an unknown tile. It is logged and skipped, and the bake with the other
  // two layers still succeeds.
  define(R"(<layers id="fig" width="8" height="8" cols="1" rows="1">
      <layer tile="body"><frame/></layer><layer tile="half"><frame/></layer><layer tile="nosuch"><frame/></layer>
    </layers>)");
  auto l = bake("fig", colors({}));
  ASSERT_TRUE(l);
  EXPECT_EQ(at(*l, 1, 1), src(24 + 1, 8 + 1));  // the opaque half of "half"
  EXPECT_EQ(at(*l, 6, 1), src(6, 1));           // its transparent half shows "body"
  EXPECT_TRUE(logged("No Tile found: nosuch"));
}

TEST_F(LayerManagerTest, AMissingSheetTileEndsTheLayer) {
  // The sheet has 4 columns, so x="9" names no cell. Painting of the layer stops there: the third
  // frame is valid, yet its cell stays clear.
  define(R"(<layers id="fig" width="8" height="8" cols="3" rows="1">
      <layer tile="body"><frame x="3"/><frame x="9"/><frame x="0"/></layer>
    </layers>)");
  auto l = bake("fig", colors({}));
  ASSERT_TRUE(l);
  EXPECT_EQ(at(*l, 3, 3), src(24 + 3, 3));
  EXPECT_EQ(at(*l, 8 + 3, 3), CLEAR);
  EXPECT_EQ(at(*l, 16 + 3, 3), CLEAR);
}

TEST_F(LayerManagerTest, CacheKeyAndSharedBakes) {
  define(R"(<layers id="fig" width="8" height="8" cols="1" rows="1"><layer tile="body" color="skin"><frame/></layer></layers>)");
  auto clip = rt::make<TileOffset>(rt::String("hat"), 10, false);
  clip->clipY = 3;
  auto offs = offsets({{"beard", TileOffset::HIDDEN}, {"hair", clip}, {"none", nullptr}});
  // The key is the id, then every colour name with its value in hex, padded to six digits (-1
  // takes eight), then the offsets. A hidden offset adds "hide"; others add clipY, tile and
  // offset, so "hair" gives 3, hat, 00000A. A null offset is written as 0, null, 000000. Entries
  // appear in the order they were put in.
  EXPECT_EQ(LayerManager::cacheKey(rt::String("fig"), colors({{"skin", 0x51A3FF}, {"eyes", -1}}), offs).std(),
            "figskin51A3FFeyesFFFFFFFFbeardhidehair3hat00000Anone0null000000");
  EXPECT_EQ(LayerManager::cacheKey(rt::String("fig"), colors({{"a", 5}}), nullptr).std(), "figa000005");

  auto a = bake("fig", colors({{"skin", 0x51A3FF}}));
  auto b = bake("fig", colors({{"skin", 0x51A3FF}}));
  auto c = bake("fig", colors({{"skin", 0x112233}}));
  // Equal arguments return the same object, not an equal copy, so three bakes leave two entries in
  // the map.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(LayerManager::map->size(), 2);

  // An unknown id gives null and adds no cache entry.
  EXPECT_EQ(bake("nosuch", colors({})), nullptr);
  EXPECT_EQ(LayerManager::map->size(), 2);
}

TEST_F(LayerManagerTest, RecolouredCopiesArePerSheetEvenWhenIdsAreShared) {
  // Two generated sheets share the id "<generated>" but not their pictures.
  auto red = rt::make<platform::display::BitmapData>(1, 1, true, static_cast<int32_t>(0xFFA30000u));
  auto blue = rt::make<platform::display::BitmapData>(1, 1, true, static_cast<int32_t>(0xFF0000A3u));
  auto s1 = rt::make<orvexfl::AutoTileBitmap>(rt::String("<generated>"), red, 1, 1, nullptr);
  auto s2 = rt::make<orvexfl::AutoTileBitmap>(rt::String("<generated>"), blue, 1, 1, nullptr);
  const int32_t gold = 0xFFFFFF;
  // Were the copies stored by sheet id alone, the second call would return the red sheet's copy
  // for the blue one.
  auto t1 = LayerManager::getBitmap(s1, gold);
  auto t2 = LayerManager::getBitmap(s2, gold);
  EXPECT_NE(t1, t2);
  EXPECT_EQ(static_cast<uint32_t>(t1->getPixel32(0, 0)), tint(0xFFA30000u, gold));
  EXPECT_EQ(static_cast<uint32_t>(t2->getPixel32(0, 0)), tint(0xFF0000A3u, gold));
  EXPECT_EQ(LayerManager::getBitmap(s1, gold), t1);  // cached
  EXPECT_NE(LayerManager::getBitmap(s1, 0x808080), t1);
}

TEST_F(LayerManagerTest, ResetForgetsDefinitionsBakesAndCopies) {
  define(R"(<layers id="fig" width="8" height="8" cols="1" rows="1"><layer tile="body" color="c"><frame/></layer></layers>)");
  auto first = bake("fig", colors({{"c", 0x808080}}));
  ASSERT_TRUE(first && LayerManager::tinted);
  // The new definition replaces the old one, but the cache key holds the id and not the
  // definition's content, so baking again returns the old picture until the reset.
  define(R"(<layers id="fig" width="8" height="8" cols="1" rows="1"><layer tile="hat" color="c"><frame/></layer></layers>)");
  EXPECT_TRUE(logged("Overwrite Layers: fig"));
  EXPECT_EQ(bake("fig", colors({{"c", 0x808080}})), first);  // still the cached bake

  LayerManager::reset();
  EXPECT_EQ(LayerManager::layers, nullptr);
  EXPECT_EQ(LayerManager::map, nullptr);
  EXPECT_EQ(LayerManager::tinted, nullptr);
  // A lookup after the reset meets a null map and must answer null rather than fail.
  EXPECT_EQ(LayerManager::get(rt::String("fig")), nullptr);
  define(R"(<layers id="fig" width="8" height="8" cols="1" rows="1"><layer tile="hat" color="c"><frame/></layer></layers>)");
  auto again = bake("fig", colors({{"c", 0x808080}}));
  ASSERT_TRUE(again);
  // The local variable still holds the old bake, so its address cannot have been reused and the
  // comparison is meaningful.
  EXPECT_NE(again, first);
  // "hat" starts at sheet row 8, so cell pixel (2, 2) comes from (2, 10).
  EXPECT_EQ(at(*again, 2, 2), tint(src(2, 10), 0x808080));
}

TEST_F(LayerManagerTest, ColoursAndOffsetsFromXml) {
  // Colour values are hex without a prefix, and unreadable text becomes 0. An offset's number may
  // be given as "offset" or as "value".
  auto def = tiletest::xml(R"(<tilesheet layers="fig">
      <color id="skin" value="51a3ff"/><color id="bad" value="zz"/>
      <offset id="beard" hidden="true"/><offset id="hat" tile="hat" offset="2"/><offset id="v" value="-3"/>
    </tilesheet>)");
  auto c = LayerManager::colorsFromXml(def);
  EXPECT_EQ(c->get(rt::String("skin")), 0x51A3FF);
  EXPECT_EQ(c->get(rt::String("bad")), 0);
  auto o = LayerManager::offsetsFromXml(def);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->get(rt::String("beard"))->hidden);
  EXPECT_EQ(o->get(rt::String("hat"))->tile.std(), "hat");
  EXPECT_EQ(o->get(rt::String("hat"))->offset, 2);
  EXPECT_EQ(o->get(rt::String("v"))->offset, -3);
  // With no entries the two readers differ: offsets come back as null, colours as an empty map.
  EXPECT_EQ(LayerManager::offsetsFromXml(tiletest::xml("<tilesheet/>")), nullptr);
  EXPECT_EQ(LayerManager::colorsFromXml(tiletest::xml("<tilesheet/>"))->size(), 0);
}

TEST_F(LayerManagerTest, LayersTilesheetIsCutFromTheBake) {
  define(R"(<layers id="fig" width="8" height="8" cols="2" rows="1">
      <layer tile="body" color="skin" offset="o"><frame/><frame x="1"/></layer>
    </layers>)");
  auto def = tiletest::xml(R"(<tilesheet layers="fig"><color id="skin" value="808080"/><offset id="o" value="1"/></tilesheet>)");
  // The 16 x 16 passed here gives way to the definition's cell size of 8.
  auto s = orvexfl::AutoTileBitmap::get(rt::String("figsheet"), 16, 16, nullptr, def);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->tileWidth, 8);
  EXPECT_EQ(s->sheet->get_numTiles(), 2);
  // The second cell shows frame x = 1 moved one more cell by the offset, so its pixels come from
  // sheet column 2, which starts at x = 16.
  EXPECT_EQ(static_cast<uint32_t>(s->bitmap->getPixel32(8 + 4, 4)), tint(src(16 + 4, 4), 0x808080));

  // The same bake as a generated sheet, kept by the caller in tile_bitmap.
  auto l = bake("fig", LayerManager::colorsFromXml(def), LayerManager::offsetsFromXml(def));
  ASSERT_TRUE(l);
  // Both routes build the same cache key, so the image is shared rather than baked twice.
  EXPECT_EQ(l->bitmap, s->bitmap);
  l->tile_bitmap = orvexfl::AutoTileBitmap::fromLayers(l);
  ASSERT_TRUE(l->tile_bitmap);
  EXPECT_EQ(l->tile_bitmap->id.std(), "<generated>");
  EXPECT_EQ(l->tile_bitmap->sheet->get_numTiles(), 2);
}

TEST_F(LayerManagerTest, AGridTooLargeForAnImageIsRefused) {
  // Each side would be 100 * 100000 = 10 million pixels.
  define(R"(<layers id="huge" width="100000" height="100000" cols="100" rows="100"><layer tile="body"><frame/></layer></layers>)");
  EXPECT_THROW(bake("huge", colors({})), rt::Throw);
  // The failed bake leaves no entry behind that a later call could pick up.
  EXPECT_EQ(LayerManager::map->size(), 0);
  auto def = tiletest::xml(R"(<tilesheet layers="huge"/>)");
  // Through the tilesheet route the same failure is not thrown to the caller: it gives null,
  // registers no sheet and leaves a log line.
  EXPECT_EQ(orvexfl::AutoTileBitmap::get(rt::String("hugesheet"), 16, 16, nullptr, def), nullptr);
  EXPECT_FALSE(orvexfl::AutoTileBitmap::bitmaps->exists(rt::String("hugesheet")));
  EXPECT_FALSE(tiletest::logLines().empty());

  // Lengths far beyond the grid paint its cells and stop.
  define(R"(<layers id="long" width="8" height="8" cols="2" rows="1"><layer tile="body"><frame length="1e300"/></layer></layers>)");
  auto l = bake("long", colors({}));
  ASSERT_TRUE(l);
  // The last of the two cells still shows frame 0: the grid bounds the painting, not the frame's
  // length, which would otherwise run practically without end.
  EXPECT_EQ(at(*l, 8 + 3, 3), src(3, 3));
}

}  // namespace
