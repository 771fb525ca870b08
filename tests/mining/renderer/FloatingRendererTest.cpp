// The floating sprite's height: the lift of its water line, rounded, only
// while it has a parent.

#include "mining/renderer/FloatingRenderer.hpp"

#include <gtest/gtest.h>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/support/EffectTiles.hpp"
#include "mining/renderer/support/SpriteStage.hpp"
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

}  // namespace
