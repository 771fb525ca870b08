// The glowing tile animation: where it draws an opaque pixel the frame's
// alpha channel becomes 1 (light for the darkness pass); the same animation
// in a plain tile-animation sprite leaves it at 0.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>

#include "mining/renderer/GlowTileRenderer.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/RenderSpriteSupport.hpp"
#include "platform/render/BlendModeManager.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using platform::render::BlendModeManager;

// One animation is drawn twice into a 64 x 32 offscreen target, glowing in the left half and plain
// in the right, and the alpha bytes read back from it are counted per half. Tiles, sheets and
// animations are registered under global names, so the test resets the shared state before and
// after it runs.
class GlowTileRendererTest : public rendertest::GLTest {};

TEST_F(GlowTileRendererTest, GlowRaisesTheFrameAlphaWherePlainDrawingLeavesIt) {
  rt::ClassInfo::resetAllStatics();
  const rt::String folder(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/");
  tiles::Tile::loadTilesheet(rt::String("glow_cells"),
                             rt::Xml::parseElement(rt::String("<tilesheet sheet='world_tiles.png'/>")), folder);
  tiles::Tile::setTile(rt::String("black"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='black' sheet='glow_cells' x='1' y='0'/>")));
  tiles::TileAnimation::setAnimation(rt::String("black"),
                                     rt::Xml::parseElement(rt::String("<animation count='1' length='1'/>")));
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("black"));
  ASSERT_TRUE(tile);

  // This value is static and shared by all drawing. Starting from 0 lets the check after the
  // render show that the glow leaves nothing raised behind it.
  BlendModeManager::ALPHA_VALUE = 0;
  auto fb = rt::make<orvexfl::FramebufferSprite>(64, 32);
  auto glow = rt::make<mining::renderer::GlowTileRenderer>(tile, 20);
  glow->setAnimation(rt::String("black"));
  // Offsets of 16 and 48 keep each 16-pixel tile inside its own half, so the split at x 32 tells
  // which sprite lit a pixel.
  glow->set_x(16);
  glow->set_y(8);
  auto plain = rt::make<tiles::render::TileAnimationRenderer>(tile, 20);
  plain->setAnimation(rt::String("black"));
  plain->set_x(48);
  plain->set_y(8);
  fb->addChild(glow);
  fb->addChild(plain);
  stage->addChild(fb);
  renderer->render(*stage);
  EXPECT_EQ(BlendModeManager::ALPHA_VALUE, 0);
  ASSERT_TRUE(fb->target);
  const std::vector<uint8_t> px = rendersprites::readFramebuffer(rs(), fb->target->framebuffer(), 64, 32);
  int lit = 0, litRight = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      // Four bytes per pixel, row by row, alpha last: pixel (16, 8) has its alpha at (8 * 64 + 16)
      // * 4 + 3 = 2115.
      const int a = px[(static_cast<size_t>(y) * 64 + x) * 4 + 3];
      // The threshold leaves a few steps for rounding below 255. Column 31 still counts for the
      // glow, column 32 for the plain sprite.
      if (a > 250) (x < 32 ? lit : litRight) += 1;
    }
  EXPECT_EQ(lit, 16 * 16);  // the whole opaque tile counts as light
  EXPECT_EQ(litRight, 0);   // the plain one does not
  stage->removeChild(fb);
  orvexfl::AutoTileBitmap::reset();
  rt::ClassInfo::resetAllStatics();
}

}  // namespace
