// The light map: which cells the black cover hides, the cross-fade of a
// redraw, which changes redraw it, and a missing "black" tile.
#include "mining/renderer/LightFloorRenderer.hpp"

#include <gtest/gtest.h>

#include "LightTestSupport.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/LightChunk.hpp"
#include "mining/support/AsciiArea.hpp"
#include "tiles/Floor.hpp"

using lighttest::Entry;
using lighttest::entries;
using mining::renderer::LightChunk;
using mining::renderer::LightFloorRenderer;

namespace {

class LightFloorRendererTest : public lighttest::LightTest {
 protected:
  // Row 0 of chunk (0, 0): front and back, front only, back only, an "empty"
  // front over a back wall, a lit wall, open air, lit air, water, "empty"
  // over "empty".
  rt::Ref<mining::world::Area> makeArea() {
    return ascii_area::AsciiArea{{"#F.el L~E"}}
        .with('e', ascii_area::Cell{"empty", "stone"})
        .with('l', ascii_area::Cell{"dirt", "stone", 1})
        .with('E', ascii_area::Cell{"empty", "empty"})
        .build();
  }
  rt::Ref<LightChunk> shownChunk(const rt::Ref<mining::world::Area>& area) {
    floor = rt::make<LightFloorRenderer>(area);
    root()->addChild(floor);
    return rt::as<LightChunk>(floor->chunks->get(tiles::Floor::key(0, 0)));
  }
  static std::vector<Entry> covers(std::initializer_list<int> columns) {
    std::vector<Entry> out;
    for (int x : columns) out.push_back({x * 16.0, 0, 0});
    return out;
  }
  rt::Ref<LightFloorRenderer> floor;
};

TEST_F(LightFloorRendererTest, UnlitCellsWithAFrontOrBackTileAreCovered) {
  rt::Ref<LightChunk> chunk = shownChunk(makeArea());
  ASSERT_TRUE(chunk);
  EXPECT_EQ(floor->layer, 2);
  EXPECT_EQ(floor->scale, 1);
  ASSERT_EQ(chunk->get_numChildren(), 1);
  EXPECT_EQ(chunk->getChildAt(0).get(), chunk->cur.get());
  EXPECT_EQ(entries(*chunk->cur), covers({0, 1, 2, 3}));
  EXPECT_EQ(lighttest::entries(*chunk), std::vector<Entry>{});  // its own graphics stay empty
  EXPECT_FALSE(chunk->dirty);
  // A scale passed to the chunk is not used.
  EXPECT_EQ(rt::make<LightChunk>(chunk->map, 0, 0, 2, 2.0)->get_scaleX(), 1);
}

TEST_F(LightFloorRendererTest, LightingACellCrossFadesOverFifteenFrames) {
  rt::Ref<mining::world::Area> area = makeArea();
  rt::Ref<LightChunk> chunk = shownChunk(area);
  rt::Ref<lerps::LerpSprite> first = chunk->cur;
  area->setLit(1, 0);
  EXPECT_TRUE(chunk->dirty);
  frame();
  // The new drawing lies beneath the old one, which fades out.
  ASSERT_EQ(chunk->get_numChildren(), 2);
  EXPECT_EQ(chunk->getChildAt(1).get(), first.get());
  EXPECT_EQ(chunk->prev.get(), first.get());
  EXPECT_EQ(entries(*chunk->cur), covers({0, 2, 3}));
  EXPECT_EQ(entries(*chunk->prev), covers({0, 1, 2, 3}));
  frame(5);
  EXPECT_GT(first->get_alpha(), 0);
  EXPECT_LT(first->get_alpha(), 1);

  // A second change while fading: the fading sprite takes the newest drawing
  // at full alpha, the other one fades.
  rt::Ref<lerps::LerpSprite> second = chunk->cur;
  area->setLit(2, 0);
  frame();
  EXPECT_EQ(chunk->cur.get(), first.get());
  EXPECT_EQ(chunk->prev.get(), second.get());
  EXPECT_EQ(first->get_alpha(), 1);
  EXPECT_EQ(entries(*first), covers({0, 3}));
  frame(16);
  ASSERT_EQ(chunk->get_numChildren(), 1);
  EXPECT_EQ(chunk->getChildAt(0).get(), first.get());
  EXPECT_EQ(first->get_alpha(), 1);
  EXPECT_EQ(second->parentRaw(), nullptr);
}

TEST_F(LightFloorRendererTest, OnlyChangesOfTheLitLayerRedraw) {
  rt::Ref<mining::world::Area> area = makeArea();
  rt::Ref<LightChunk> chunk = shownChunk(area);
  const int64_t redraws = chunk->__redraws;
  area->setTile(5, 0, 0, area->addTileIndex(rt::String("dirt")));  // a tile placed in the open air
  EXPECT_FALSE(chunk->dirty);
  frame();
  EXPECT_EQ(chunk->__redraws, redraws);
  EXPECT_EQ(entries(*chunk->cur), covers({0, 1, 2, 3}));
  area->setLit(0, 0);
  frame();
  EXPECT_EQ(chunk->__redraws, redraws + 1);
  EXPECT_EQ(entries(*chunk->cur), covers({1, 2, 3, 5}));
}

TEST_F(LightFloorRendererTest, WithoutTheBlackTileNothingIsDrawnAndTheChunkStaysDirty) {
  withoutBlack();
  rt::Ref<mining::world::Area> area = makeArea();
  rt::Ref<LightChunk> chunk = shownChunk(area);
  ASSERT_TRUE(chunk);
  EXPECT_FALSE(chunk->tile);
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: black"));
  frame();
  EXPECT_TRUE(chunk->dirty);
  EXPECT_EQ(chunk->get_numChildren(), 0);
  EXPECT_FALSE(chunk->prev);
}

TEST_F(LightFloorRendererTest, TheAreaRendererHasALightFloorUnlessTheDefinitionSaysFalse) {
  struct Case {
    const char* id;     // null: no definition
    const char* attrs;  // of the definition
    bool floor;
  };
  for (const Case& c : {Case{nullptr, "", true}, Case{"plain", "", true}, Case{"on", R"(lightTiles="true")", true},
                        Case{"odd", R"(lightTiles="no")", true}, Case{"off", R"(lightTiles="false")", false}}) {
    ascii_area::AsciiArea rows{{"#"}};
    if (c.id) rows.named(c.id, c.attrs);
    auto renderer = rt::make<mining::renderer::AreaRenderer>(rows.build());
    int floors = 0;
    for (int32_t i = 0; i < renderer->get_numChildren(); ++i) floors += rt::as<LightFloorRenderer>(renderer->getChildAt(i)) ? 1 : 0;
    EXPECT_EQ(floors, c.floor ? 1 : 0) << (c.id ? c.id : "no definition");
  }
}

TEST_F(LightFloorRendererTest, OnAMapThatIsNoAreaNothingIsCovered) {
  auto map = rt::make<tiles::TileMap>();
  map->setTile(0, 0, 0, map->addTileIndex(rt::String("dirt")));
  floor = rt::make<LightFloorRenderer>(map);
  root()->addChild(floor);
  auto chunk = rt::as<LightChunk>(floor->chunks->get(tiles::Floor::key(0, 0)));
  ASSERT_TRUE(chunk);
  EXPECT_EQ(entries(*chunk->cur), std::vector<Entry>{});
  EXPECT_FALSE(chunk->dirty);
}

}  // namespace
