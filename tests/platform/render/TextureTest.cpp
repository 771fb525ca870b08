// Images as textures: uploaded premultiplied on first use, uploaded again
// after every change (also between two draws of one frame), sampled with
// NEAREST or LINEAR per draw, and made afresh by a new renderer.
#include <gtest/gtest.h>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/render/GLResources.hpp"
#include "platform/render/RenderSession.hpp"
#include "platform/render/GLFixture.hpp"

using namespace platform::display;
using platform::render::GLRenderer;
using platform::render::RenderSession;
using rt::Ref;

namespace {

class TextureTest : public rendertest::GLTest {};

Ref<Bitmap> bitmapAt(const Ref<BitmapData>& img, double x, double y, double scale, bool smoothing) {
  auto b = rt::make<Bitmap>(img, "auto", smoothing);
  b->set_x(x), b->set_y(y), b->set_scaleX(scale), b->set_scaleY(scale);
  return b;
}

TEST_F(TextureTest, ChangedImagesAreUploadedAgain) {
  auto img = rt::make<BitmapData>(2, 2, true, static_cast<int32_t>(0xFF102030));
  stage->addChild(bitmapAt(img, 0, 0, 4, false));
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(1, 1), 0x102030u);
  img->setPixel32(0, 0, static_cast<int32_t>(0x80FF0000));  // half transparent red over black
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(1, 1), 0x800000u);
  EXPECT_EQ(pixelAt(5, 5), 0x102030u);
}

TEST_F(TextureTest, ChangeBetweenTwoDrawsOfOneFrameShowsBothContents) {
  auto img = rt::make<BitmapData>(1, 1, true, static_cast<int32_t>(0xFF0000FF));
  class Repaint : public Shape {
   public:
    Ref<BitmapData> img;
    void __renderGL(RenderSession&) override { img->setPixel32(0, 0, static_cast<int32_t>(0xFF00FF00)); }
  };
  auto repaint = rt::make<Repaint>();
  repaint->img = img;
  stage->addChild(bitmapAt(img, 0, 0, 4, false));
  stage->addChild(repaint);
  stage->addChild(bitmapAt(img, 8, 0, 4, false));
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(1, 1), 0x0000FFu);
  EXPECT_EQ(pixelAt(9, 1), 0x00FF00u);
}

TEST_F(TextureTest, SmoothingIsChosenPerDraw) {
  auto img = rt::make<BitmapData>(2, 1, true, 0);
  img->setPixel32(0, 0, static_cast<int32_t>(0xFF000000));
  img->setPixel32(1, 0, static_cast<int32_t>(0xFFFFFFFF));
  stage->addChild(bitmapAt(img, 0, 0, 16, false));
  stage->addChild(bitmapAt(img, 0, 20, 16, true));
  renderer->render(*stage);
  // Nearest: a hard edge at x = 16. Linear: a ramp between the texel centres 8 and 24.
  EXPECT_EQ(pixelAt(15, 5), 0x000000u);
  EXPECT_EQ(pixelAt(16, 5), 0xFFFFFFu);
  const uint32_t mid = pixelAt(15, 25) & 255;
  EXPECT_NEAR(int(mid), int(255 * (15.5 - 8) / 16), 3);
  EXPECT_EQ(pixelAt(4, 25), 0x000000u);
}

TEST_F(TextureTest, TexturesLiveWithTheirImagesAndRenderers) {
  auto img = rt::make<BitmapData>(2, 2, true, static_cast<int32_t>(0xFF00FF00));
  auto bmp = bitmapAt(img, 0, 0, 2, false);
  stage->addChild(bmp);
  renderer->render(*stage);
  const size_t base = renderer->resources().liveObjects();

  // The image dies: its texture's name is deleted at the next frame.
  auto other = rt::make<BitmapData>(2, 2, true, static_cast<int32_t>(0xFFFF0000));
  bmp->bitmapData = other;
  img = nullptr;
  EXPECT_EQ(renderer->resources().liveObjects(), base - 1);
  EXPECT_EQ(renderer->resources().pendingNames(), 1u);
  renderer->render(*stage);
  EXPECT_EQ(renderer->resources().pendingNames(), 0u);
  EXPECT_EQ(pixelAt(1, 1), 0xFF0000u);

  // A new renderer uploads the image again.
  renderer.reset();
  renderer = std::make_unique<GLRenderer>(W, H);
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(1, 1), 0xFF0000u);
}

}  // namespace
