// The framebuffer sprite: children drawn into a fixed-size picture that is
// stretched over the sprite with nearest sampling, the colour matrix, the
// conditions under which nothing is made, and the GL names given back when
// the sprite dies.
#include "orvexfl/FramebufferSprite.hpp"

#include <gtest/gtest.h>

#include "orvexfl/RenderSpriteSupport.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/render/GLFixture.hpp"
#include "platform/render/GLResources.hpp"
#include "runtime/ClassInfo.hpp"

using orvexfl::FramebufferSprite;
using rendersprites::filled;
using rt::Ref;

namespace {

// Builds small scenes on the fixture's stage, renders them and reads back stage pixels, texture
// sizes and GL object counts to pin how the sprite makes, fills, recolours and frees its offscreen
// picture. The target is made during rendering, so the tests render first and inspect afterwards.
// Two tests reuse one sprite or stage over several renders, which also shows that no state leaks
// from one case to the next.
class FramebufferSpriteTest : public rendertest::GLTest {
 protected:
  // A 24 x 16 picture scaled 4 times to the whole stage: red left half with
  // one green logical pixel at (2, 1), blue bottom-right quarter.
  Ref<FramebufferSprite> scaledPicture() {
    auto fb = rt::make<FramebufferSprite>(24, 16, 1);
    fb->addChild(filled(0, 0, 12, 16, 0xFF0000));
    // Added after the red half, which covers the same spot: children paint in order, so the
    // reverse order would hide the green pixel.
    fb->addChild(filled(2, 1, 1, 1, 0x00FF00));
    fb->addChild(filled(12, 8, 12, 8, 0x0000FF));
    fb->set_scaleX(4);
    fb->set_scaleY(4);
    stage->addChild(fb);
    return fb;
  }
};

TEST_F(FramebufferSpriteTest, ChildrenAreStretchedToTheWindowWithNearestSampling) {
  Ref<FramebufferSprite> fb = scaledPicture();
  renderer->render(*stage);
  // The following lines dereference the target, so a missing one must end the test here.
  ASSERT_TRUE(fb->target);
  EXPECT_EQ(fb->target->width(), 24);
  EXPECT_EQ(fb->target->height(), 16);
  // The green logical pixel covers exactly the 4 x 4 block (8..11, 4..7).
  for (int x : {8, 11})
    for (int y : {4, 7}) EXPECT_TRUE(near(x, y, 0x00FF00));
  // These four probes lie one pixel outside the green block. Nearest sampling takes the logical
  // pixel at x / 4, so 7 falls in column 1 and 8 in column 2; smooth sampling would mix green into
  // them.
  EXPECT_TRUE(near(7, 4, 0xFF0000));
  EXPECT_TRUE(near(12, 7, 0xFF0000));
  EXPECT_TRUE(near(8, 3, 0xFF0000));
  EXPECT_TRUE(near(8, 8, 0xFF0000));
  EXPECT_TRUE(near(47, 60, 0xFF0000));
  // 48 / 4 = 12 and 32 / 4 = 8, the first blue logical pixel; (95, 63) falls in (23, 15), the last
  // one.
  EXPECT_TRUE(near(48, 32, 0x0000FF));
  EXPECT_TRUE(near(95, 63, 0x0000FF));
  EXPECT_TRUE(near(60, 10, 0x000000));  // cleared, drawn with alpha 1 over the black screen
}

TEST_F(FramebufferSpriteTest, ColourMatrixRowsGiveOutputChannels) {
  Ref<FramebufferSprite> fb = scaledPicture();
  struct Case {
    const char* name;
    std::vector<float> values;  // empty: no matrix
    uint32_t left, right;       // at (20, 10) red, at (80, 50) blue
  };
  const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<float> identity(id, id + 16), redFull = identity;
  // Row 0 becomes {0, 0, 0, 1}, so output red no longer depends on input red: blue 0000FF turns
  // into FF00FF, while pure red looks unchanged.
  redFull[0] = 0, redFull[3] = 1;
  std::vector<float> swap = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};  // red <-> blue
  // The cases share one sprite and run in order. The closing case without a matrix shows that the
  // earlier ones leave nothing behind.
  const Case cases[] = {{"none", {}, 0xFF0000, 0x0000FF},
                        {"identity", identity, 0xFF0000, 0x0000FF},
                        {"red row constant 1", redFull, 0xFF0000, 0xFF00FF},
                        {"swap red and blue", swap, 0x0000FF, 0xFF0000},
                        {"none again", {}, 0xFF0000, 0x0000FF}};
  for (const Case& c : cases) {
    if (c.values.empty()) {
      fb->colorMatrix = nullptr;
    } else {
      fb->colorMatrix = rt::make<platform::geom::Matrix4>();
      for (int i = 0; i < 16; ++i) fb->colorMatrix->set(i, c.values[i]);
    }
    renderer->render(*stage);
    EXPECT_TRUE(near(20, 10, c.left)) << c.name;
    EXPECT_TRUE(near(80, 50, c.right)) << c.name;
  }
}

TEST_F(FramebufferSpriteTest, NothingIsMadeWhenEmptyInvisibleOrOffStage) {
  auto empty = rt::make<FramebufferSprite>(10, 10);
  stage->addChild(empty);
  auto hidden = rt::make<FramebufferSprite>(10, 10);
  hidden->addChild(filled(0, 0, 5, 5, 0xFFFFFF));
  hidden->set_visible(false);
  stage->addChild(hidden);
  auto offStage = rt::make<FramebufferSprite>(10, 10);
  offStage->addChild(filled(0, 0, 5, 5, 0xFFFFFF));
  renderer->render(*stage);
  // This sprite is not in the stage's tree, so the render above cannot reach it; calling its
  // drawing directly tests the sprite's own check.
  offStage->__renderGL(rs());
  EXPECT_FALSE(empty->target);
  EXPECT_FALSE(hidden->target);
  EXPECT_FALSE(offStage->target);
  // The getter answers 0 when there is no target.
  EXPECT_EQ(empty->get_framebuffer(), 0);
  EXPECT_TRUE(near(2, 2, 0x000000));
}

TEST_F(FramebufferSpriteTest, PixelSizeRoundsLogicalSizeTimesScale) {
  struct Case {
    double w, h;
    int32_t scale;
    int32_t texW, texH;
  };
  for (const Case& c : {Case{320, 180, 4, 1280, 720}, Case{10.4, 8, 1, 10, 8}, Case{10.5, 8, 1, 11, 8},
                        Case{12, 6, 2, 24, 12}}) {
    // Takes away the previous case's sprite, so one sprite is on the stage per render.
    stage->removeChildren();
    auto fb = rt::make<FramebufferSprite>(1, 1, c.scale);
    // The size is changed after construction and before the first render, so the texture must
    // follow the fields, not the 1 x 1 given to the constructor. Halves round up: 10.5 gives 11,
    // 10.4 gives 10.
    fb->_width = c.w;
    fb->_height = c.h;
    fb->addChild(filled(0, 0, 1, 1, 0xFFFFFF));
    stage->addChild(fb);
    renderer->render(*stage);
    ASSERT_TRUE(fb->target);
    EXPECT_EQ(fb->target->width(), c.texW) << c.w;
    EXPECT_EQ(fb->target->height(), c.texH) << c.w;
  }
}

TEST_F(FramebufferSpriteTest, FramebufferAndTextureAreGivenBackWhenTheSpriteDies) {
  Ref<FramebufferSprite> warm = scaledPicture();  // makes the shared program and quad buffer
  renderer->render(*stage);
  // Counted after a first render, so the shared program and buffer are already in the number and
  // the difference below belongs to the new sprite alone.
  const size_t before = rs().resources().liveObjects();
  auto fb = rt::make<FramebufferSprite>(8, 8);
  fb->addChild(filled(0, 0, 4, 4, 0xFFFFFF));
  stage->addChild(fb);
  renderer->render(*stage);
  EXPECT_EQ(rs().resources().liveObjects(), before + 2);  // the framebuffer and its texture
  ASSERT_NE(fb->get_framebuffer(), 0);
  ASSERT_NE(fb->get_texture(), 0);
  // The stage and the local variable both hold the sprite; it dies once both references are gone.
  stage->removeChild(fb);
  fb = nullptr;
  EXPECT_EQ(rs().resources().liveObjects(), before);
  EXPECT_EQ(rs().resources().pendingNames(), 2u);
  renderer->render(*stage);  // deleted at the start of the next frame
  EXPECT_EQ(rs().resources().pendingNames(), 0u);
}

TEST_F(FramebufferSpriteTest, ApplicationFindsItByNameWithDefaultScale) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.FramebufferSprite");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic args[] = {rt::Dynamic(320.0), rt::Dynamic(180.0)};
  Ref<FramebufferSprite> fb = rt::as<FramebufferSprite>(ci->create(args));
  ASSERT_TRUE(fb);
  EXPECT_EQ(fb->pScale, 1);
  EXPECT_EQ(fb->getWidth(), 320);
  // The projection maps 320 logical units to the clip range's width of 2; the negative d turns y
  // to point down.
  EXPECT_DOUBLE_EQ(fb->projection->a, 2.0 / 320);
  EXPECT_DOUBLE_EQ(fb->projection->d, -2.0 / 180);
  // Pins the shader texts by length: an edit that adds or removes even a space fails here.
  EXPECT_EQ(FramebufferSprite::getVertexShader().length(), 224);
  EXPECT_EQ(FramebufferSprite::getFragmentShader().length(), 179);
  EXPECT_EQ(FramebufferSprite::getColorFragmentShader().length(), 217);
}

}  // namespace
