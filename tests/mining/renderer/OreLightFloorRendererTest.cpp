// The glow of lit ores: which cells show a light tile, that lighting a cell
// makes its ore glow at the next frame, and the view the floor takes from the
// screen rectangle when the area renderer is scrolled and zoomed.
#include "mining/renderer/OreLightFloorRenderer.hpp"

#include <gtest/gtest.h>

#include "LightTestSupport.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/OreLightChunk.hpp"
#include "mining/support/AsciiArea.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "tiles/Floor.hpp"

using lighttest::Entry;
using lighttest::entries;
using mining::renderer::AreaRenderer;
using mining::renderer::OreLightChunk;
using mining::renderer::OreLightFloorRenderer;

namespace {

class OreLightFloorRendererTest : public lighttest::LightTest {
 protected:
  // Row 0: lit gold, unlit gold, lit tin (no light), lit lead (an unknown
  // light tile), lit dirt (not an ore), lit nothing, lit "empty" ore.
  static rt::Ref<mining::world::Area> makeArea() {
    return ascii_area::AsciiArea{{"GgTDdLz"}}
        .with('G', ascii_area::Cell{"dirt", nullptr, 1, "gold"})
        .with('g', ascii_area::Cell{"dirt", nullptr, 0, "gold"})
        .with('T', ascii_area::Cell{"dirt", nullptr, 1, "tin"})
        .with('D', ascii_area::Cell{"dirt", nullptr, 1, "lead"})
        .with('d', ascii_area::Cell{"dirt", nullptr, 1, nullptr})
        .with('z', ascii_area::Cell{nullptr, nullptr, 1, "empty"})
        .build();
  }
};

TEST_F(OreLightFloorRendererTest, LitOresThatNameALightTileGlow) {
  rt::Ref<mining::world::Area> area = makeArea();
  auto chunk = rt::make<OreLightChunk>(area, 0, 0, 1, 1.0);
  struct Case {
    int x;
    const char* light;  // the tile expected, null for none
  };
  for (const Case& c : {Case{0, "gold_glow"}, Case{1, nullptr}, Case{2, nullptr}, Case{3, nullptr}, Case{4, nullptr},
                        Case{5, nullptr}, Case{6, nullptr}, Case{40, nullptr}}) {
    rt::Ref<tiles::Tile> t = chunk->getTile(c.x, 0, 1);
    if (c.light)
      EXPECT_EQ(t.get(), tiles::Tile::get(rt::String(c.light)).get()) << c.x;
    else
      EXPECT_FALSE(t) << c.x;
  }
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: nope"));
  mining::world::Area::ore_map = nullptr;  // no ore definitions at all
  EXPECT_FALSE(chunk->getTile(0, 0, 1));

  struct Layer {
    int layer;
    bool redraws;
  };
  for (const Layer& l : {Layer{1, true}, Layer{2, true}, Layer{-1, true}, Layer{0, false}, Layer{3, false}})
    EXPECT_EQ(chunk->isLayer(l.layer), l.redraws) << l.layer;
}

TEST_F(OreLightFloorRendererTest, LightingACellMakesItsOreGlowAtTheNextFrame) {
  rt::Ref<mining::world::Area> area = makeArea();
  auto renderer = rt::make<AreaRenderer>(area);
  auto floor = rt::make<OreLightFloorRenderer>(renderer);
  EXPECT_EQ(floor->layer, 1);
  EXPECT_EQ(floor->map.get(), area.get());
  root()->addChild(floor);
  auto chunk = rt::as<OreLightChunk>(floor->chunks->get(tiles::Floor::key(0, 0)));
  ASSERT_TRUE(chunk);
  const int32_t glow = 5;  // gold_glow's cell in the sheet
  EXPECT_EQ(entries(*chunk), (std::vector<Entry>{{0, 0, glow}}));
  area->setLit(1, 0);
  EXPECT_TRUE(chunk->dirty);
  frame();
  EXPECT_EQ(entries(*chunk), (std::vector<Entry>{{0, 0, glow}, {16, 0, glow}}));
}

TEST_F(OreLightFloorRendererTest, TheScreenRectangleBecomesAreaCoordinatesAtAnyZoom) {
  rt::Ref<mining::world::Area> area = makeArea();
  auto renderer = rt::make<AreaRenderer>(area);
  renderer->set_x(-320);
  renderer->set_y(-160);
  // The application's root: layer 0 holds the world picture at its zoom.
  auto appRoot = rt::make<orvexfl::FramebufferSprite>(1280, 720, 1);
  auto world = rt::make<platform::display::Sprite>();
  appRoot->addChild(world);
  world->addChild(renderer);
  auto pass = mining::renderer::DarkLight::create(renderer, appRoot);
  auto floor = rt::as<OreLightFloorRenderer>(pass->getChildAt(1));
  ASSERT_TRUE(floor);
  struct Case {
    double zoom;
    double x, y, w, h;
  };
  for (const Case& c : {Case{1, 320, 160, 1280, 720}, Case{2, 320, 160, 640, 360}, Case{0.5, 320, 160, 2560, 1440}}) {
    world->set_scaleX(c.zoom);
    world->set_scaleY(c.zoom);
    floor->setView(0, 0, 1280, 720);
    ASSERT_TRUE(floor->bounds);
    EXPECT_EQ(floor->bounds->x, c.x) << c.zoom;
    EXPECT_EQ(floor->bounds->y, c.y) << c.zoom;
    EXPECT_EQ(floor->bounds->width, c.w) << c.zoom;
    EXPECT_EQ(floor->bounds->height, c.h) << c.zoom;
  }
}

}  // namespace
