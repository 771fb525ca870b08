// The floating sprite's height: the lift of its water line, rounded, only
// while it has a parent.

#include "mining/renderer/FloatingRenderer.hpp"

#include <gtest/gtest.h>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/support/EffectTiles.hpp"
#include "mining/renderer/support/SpriteStage.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/Waves.hpp"
#include "platform/display/Bitmap.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::renderer::FloatingRenderer;

class FloatingRendererTest : public loot_test::SpriteStage {
 protected:
  void SetUp() override {
    SpriteStage::SetUp();
    loot_test::loadEffectTiles();
  }
};

TEST_F(FloatingRendererTest, WithoutWavesTheSpriteStandsOnItsWaterLine) {
  struct Case {
    double waterLine, yAlign;
    double y;
  };
  // The 32-pixel clock tile: a lift of 32 x yAlign + waterLine, rounded.
  for (Case c : {Case{3, -1, 29}, Case{3, 0, -3}, Case{2.5, 0, -3}, Case{-7.6, -0.5, 24}}) {
    SCOPED_TRACE(c.waterLine);
    auto tile = tiles::Tile::get(rt::String("clock_back"));
    auto f = rt::make<FloatingRenderer>(c.waterLine, tile, rt::String(), 10, true, nullptr, -0.5, c.yAlign);
    EXPECT_EQ(f->offsetX, 16);
    EXPECT_EQ(f->waterLine, 32 * c.yAlign + c.waterLine);
    f->set_y(100);
    f->handle_frame(nullptr);
    EXPECT_EQ(f->get_y(), 100);  // no parent: kept
    auto parent = rt::make<lerps::LerpSpriteFL>();
    parent->addChild(f);
    platform::Lib::stage()->addChild(parent);
    EXPECT_EQ(f->get_y(), c.y);  // placed on arrival
    f->set_y(0);
    step();
    EXPECT_EQ(f->get_y(), c.y);  // and every frame
    platform::Lib::stage()->removeChild(parent);
    f->set_y(0);
    step();
    EXPECT_EQ(f->get_y(), 0);  // off the stage it listens to nothing
  }
}

TEST_F(FloatingRendererTest, OnWavesTheSpriteRidesTheWaveHeightAtItsMiddle) {
  // A strip of period 32 and height 4 at rest: the surface is -4 at the
  // period's ends and 0 in its middle (x 16, 48, ...).
  auto waves = rt::make<mining::renderer::Waves>(rt::EmptyTag{});
  waves->waves = rt::make<platform::display::Bitmap>();
  waves->move = 32;
  waves->wave_height = 4;
  auto sky = rt::make<mining::renderer::Parallax>(rt::EmptyTag{});
  sky->waves = waves;
  mining::renderer::Parallax::instance = sky;
  auto parent = rt::make<lerps::LerpSpriteFL>();
  parent->set_x(20);
  // The 32-pixel clock tile: sampled 16 pixels right of x, lifted by 3 - 32.
  auto f = rt::make<FloatingRenderer>(3, tiles::Tile::get(rt::String("clock_back")), rt::String(), 10, true, nullptr,
                                      0, -1);
  struct Case {
    double x, y;
  };
  for (Case c : {Case{-20, 29}, Case{-12, 31}, Case{-4, 33}}) {  // samples at 16, 24, 32
    SCOPED_TRACE(c.x);
    f->set_x(c.x);
    parent->addChild(f);
    f->handle_frame(nullptr);
    EXPECT_EQ(f->get_y(), c.y);
    EXPECT_EQ(f->get_x(), c.x);
  }
  mining::renderer::Parallax::instance = nullptr;
}

}  // namespace
