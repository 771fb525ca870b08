// The sea of a sky: the water surface (colour body and band) and the wave
// strip: how the strip is built and shared, how both follow the view, how
// the strip slides, and the wave height floating things ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SkyLayerFixture.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/WaterRenderer.hpp"
#include "mining/renderer/Waves.hpp"
#include "orvexfl/Assets.hpp"
#include "platform/display/Graphics.hpp"

namespace mining::renderer::test {
namespace {

using platform::display::BitmapData;
using platform::display::Graphics;

// The sizes noted beside these two paths are built into the expected numbers of the tests below:
// 48 is the period of the wave, 12 the height of the strip and 40 the height of the band.
constexpr const char* kWaves = "data/core/sky/waves.png";       // 48 x 12
constexpr const char* kBand = "data/core/sky/water_band.png";   // 64 x 40

class WavesTest : public SkyLayerTest {
 protected:
  // The defaults give a wave 8 high that moves 0.25 per unit of frame time. A null image becomes a
  // default-constructed rt::String, which is how the last case of the test without images gets a
  // layer with no image at all.
  rt::Ref<Waves> waves(const char* image = kWaves, int32_t height = 8, double speed = 0.25,
                       rt::Ref<WaterRenderer> water = nullptr) {
    return rt::make<Waves>(view, image ? rt::String(image) : rt::String(), height, speed, water);
  }
  // Copies the recorded draw commands. For one filled rectangle the tests expect three of them,
  // with the fill at index 0 and the rectangle at index 1.
  static std::vector<Graphics::Command> fills(platform::display::Sprite& s) { return s.get_graphics()->__commands(); }
};

TEST_F(WavesTest, ASkysWavesRideTheWaterLayerBuiltBeforeThem) {
  Main::PSCALE = 1;
  const std::string image = std::string("image='") + kWaves + "'";
  const std::string sky = "<parallax id='sea'><layer type='waves' name='early' " + image +
                          "/><layer type='water' offsetY='30' max_depth='4'/><layer type='waves' name='late' " +
                          image + "/><layer overWater='true' name='over'><rect width='8' height='8'/></layer>"
                          "</parallax>";
  Parallax::loadParallax(rt::make<orvexfl::XmlPath>(xml(sky), rt::String("")));
  rt::Ref<Parallax> p = Parallax::create(nullptr, view, rt::String("sea"));
  ASSERT_TRUE(p && p->water);
  auto early = rt::as<Waves>(Parallax::getLayer(rt::String("early")));
  auto late = rt::as<Waves>(Parallax::getLayer(rt::String("late")));
  ASSERT_TRUE(early && late && early->waves && late->waves);
  // With two wave layers in one sky, the sky's own reference ends up at the one built last.
  EXPECT_EQ(p->waves.get(), late.get());
  // Waves sit on the water line of the water before them (none: line 0).
  EXPECT_EQ(early->waves->get_y(), 0 - 12);
  // The strip is placed by its top edge, so the water line less the image height puts its bottom
  // edge on the line: 30 - 12 = 18.
  EXPECT_EQ(late->waves->get_y(), 30 - 12);
  // Water and waves go onto the sky itself in the order met, after bg.
  ASSERT_EQ(p->get_numChildren(), 5);
  EXPECT_EQ(p->getChildAt(1).get(), early.get());
  EXPECT_EQ(p->getChildAt(2).get(), p->water.get());
  EXPECT_EQ(p->getChildAt(3).get(), late.get());
  // A layer over the water takes the water's depth.
  EXPECT_EQ(Parallax::getLayer(rt::String("over"))->max_depth, 4);
  // The instance is static and would otherwise outlast this test.
  Parallax::instance = nullptr;
}

TEST_F(WavesTest, TheWaterBodyWithoutBandCoversTheWidestView) {
  Main::PSCALE = 2;
  auto w = rt::make<WaterRenderer>(view, rt::String(), 4, 0x204080, 6);
  EXPECT_EQ(w->_width, 512);
  EXPECT_EQ(w->_height, 0);
  EXPECT_EQ(w->max_depth, 4);
  ASSERT_NE(w->layer, nullptr);
  EXPECT_EQ(w->layer->get_y(), 6);
  EXPECT_EQ(w->layer->get_numChildren(), 0);
  auto c = fills(*w->layer);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].color, 0x204080);
  EXPECT_EQ(c[1].op, Graphics::Op::DrawRect);
  // The body reaches one _width to either side of the layer's origin, from -512 to 512, hence the
  // width of 1024.
  EXPECT_EQ(c[1].x, -512);
  EXPECT_EQ(c[1].y, 0);
  EXPECT_EQ(c[1].width, 1024);
  EXPECT_EQ(c[1].height, 288);
  // Without a band the surface never rises above the water line.
  moveView(0, -300);
  shown(w);
  EXPECT_EQ(w->get_y(), 0);
}

TEST_F(WavesTest, TheSurfaceStopsAtTheTopOnceTheViewSinksBelowTheBand) {
  Main::PSCALE = 1;
  auto w = rt::make<WaterRenderer>(view, rt::String(kBand), 100, 0, 0);
  EXPECT_EQ(w->_height, 40);
  ASSERT_EQ(w->layer->get_numChildren(), 1);
  auto band = fills(*rt::cast<platform::display::Sprite>(w->layer->getChildAt(0)));
  ASSERT_EQ(band.size(), 3u);
  EXPECT_EQ(band[0].op, Graphics::Op::BeginBitmapFill);
  EXPECT_EQ(band[0].bitmap.get(), orvexfl::Assets::getBitmapData(rt::String(kBand)).get());
  EXPECT_EQ(band[1].height, 40);
  EXPECT_EQ(fills(*w->layer)[1].y, 40);  // the body starts below the band
  shown(w);
  for (double y : {-300.0, -10.0, 25.0}) {
    moveView(-70, y);
    frame();
    // The surface follows the view down to minus the band height and then holds: -300 gives -40,
    // while -10 and 25 pass unchanged. The x position has no such limit.
    EXPECT_EQ(w->get_y(), std::max(y, -40.0)) << y;
    EXPECT_EQ(w->get_x(), -70);
  }
}

TEST_F(WavesTest, AMissingOrEmptyBandImageLeavesTheColourBody) {
  orvexfl::Assets::bitmapCache = rt::make<rt::StringMap<rt::Ref<BitmapData>>>();
  // Filling the cache under a known path puts a bitmap of no width in place of the real image, so
  // the second case reaches the width check and not the missing-file warning.
  orvexfl::Assets::bitmapCache->set(rt::String(kWaves), rt::make<BitmapData>(0, 12));
  struct Case {
    const char* image;
    const char* log;
  } cases[] = {
      {"data/core/sky/none.png", "Warning: Image 'data/core/sky/none.png' does not exist!"},
      {kWaves, "Warning: Water image 'data/core/sky/waves.png' has no width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    auto w = rt::make<WaterRenderer>(view, rt::String(c.image), 1, 0xff, 0);
    EXPECT_TRUE(logged(c.log));
    EXPECT_EQ(w->_height, 0);
    EXPECT_EQ(w->layer->get_numChildren(), 0);
    EXPECT_EQ(fills(*w->layer)[0].color, 0xff);
  }
}

TEST_F(WavesTest, TheStripRepeatsTheImageAcrossTheWidestView) {
  Main::PSCALE = 2;
  auto l = waves();
  rt::Ref<BitmapData> image = orvexfl::Assets::getBitmapData(rt::String(kWaves));
  ASSERT_NE(l->waves, nullptr);
  rt::Ref<BitmapData> strip = l->waves->bitmapData;
  // The view width 512 is rounded up to 11 whole periods, 528, which is also _width. The strip
  // adds that and one spare period to the view: 512 + 528 + 48 = 1088.
  EXPECT_EQ(strip->get_width(), 1088);  // 512 + 11 * 48 + 48
  EXPECT_EQ(strip->get_height(), 12);
  EXPECT_EQ(l->move, 48);
  EXPECT_EQ(l->_width, 528);
  EXPECT_EQ(l->_height, 0);
  EXPECT_EQ(l->waves->get_y(), -12);
  for (int32_t x : {0, 5, 47, 48, 53, 500, 1087})
    for (int32_t y : {0, 6, 11}) EXPECT_EQ(strip->getPixel32(x, y), image->getPixel32(x % 48, y)) << x << "," << y;
  // A second wave layer of the image shares the strip.
  auto again = waves(kWaves, 3, 1);
  // Height and speed differ here on purpose: they belong to the layer and not to the pixels, so
  // the cache still holds a single strip.
  EXPECT_EQ(again->waves->bitmapData.get(), strip.get());
  EXPECT_EQ(Waves::cache->size(), 1u);
}

TEST_F(WavesTest, TheStripSitsOnTheWaterSurface) {
  auto water = rt::make<WaterRenderer>(view, rt::String(), 1, 0, 30);
  auto l = waves(kWaves, 8, 0.25, water);
  EXPECT_EQ(l->waves->get_y(), 30 - 12);
}

TEST_F(WavesTest, TheWaveHeightIsATriangleMovingWithTheStrip) {
  auto l = waves(kWaves, 8);
  // With both positions at zero the phase c is just -x. The height is -8 * |c - 24| / 24 with c
  // taken within one period of 48: x = -6 gives c = 6 and -8 * 18 / 24 = -6. The centred form adds
  // half the height, here 4.
  l->waves->set_x(0);
  l->set_x(0);
  struct Case {
    double x, plain, centred;
  } cases[] = {
      {-24, 0, 4}, {0, -8, -4}, {-12, -4, 0}, {-36, -4, 0}, {24, 0, 4}, {-48 * 5, -8, -4}, {-6, -6, -2},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(l->getWaveHeight(c.x), c.plain) << c.x;
    EXPECT_DOUBLE_EQ(l->getWaveHeight(c.x, true), c.centred) << c.x;
  }
  // The strip's and the layer's positions move the wave along; whole
  // periods of the looping sprite do not enter.
  l->waves->set_x(-500);
  l->set_x(476);  // c = -24 - x
  EXPECT_DOUBLE_EQ(l->getWaveHeight(-48), 0);
  l->layer->set_x(48 * 7);
  EXPECT_DOUBLE_EQ(l->getWaveHeight(-48), 0);
}

TEST_F(WavesTest, TheStripSlidesAndWrapsByWholePeriodsEitherWay) {
  struct Case {
    double speed, frameTime;
    std::vector<double> xs;
  } cases[] = {
      {0.25, 1, {0.25, 0.5, 0.75, 1.0}},
      {24, 1, {24, 48, 24, 48}},      // equal to move it stays, past it it wraps
      {-0.25, 1, {47.75, 47.5, 47.25, 47}},
      {-50, 2, {44, 40, 36, 32}},     // -100 a frame: two periods and 4 back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    auto l = waves(kWaves, 8, c.speed);
    // No time passes while the layer is put on the stage, so the first recorded position comes
    // from exactly one step.
    orvexfl::OrvexFL::frameTime = 0;
    shown(l);
    orvexfl::OrvexFL::frameTime = c.frameTime;
    std::vector<double> xs;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      frame();
      xs.push_back(l->_x);
      // The strip is drawn at whole pixels, halves rounded up, while _x keeps the fraction;
      // otherwise a speed of 0.25 would never add up to a move. At _x = 0.5 the strip stands at 1
      // - 528 - 48 = -575.
      EXPECT_EQ(l->waves->get_x(), std::floor(l->_x + 0.5) - l->_width - l->move);
    }
    EXPECT_EQ(xs, c.xs);
    remove(l);
  }
}

TEST_F(WavesTest, TheStripHidesAboveTheWaterAndFollowsTheView) {
  auto l = shown(waves());
  // waves.y = -12: hidden once the view is more than 12 - 16 = -4 below the top.
  for (double y : {0.0, -4.0, -5.0, -16.0, 3.5}) {
    moveView(-30, y);
    frame();
    EXPECT_EQ(l->get_visible(), y >= -4) << y;
    // The position is checked only while the strip shows. The last value, 3.5, comes after two
    // hidden frames, so it also proves that the strip returns and that the view's fraction is
    // kept.
    if (y >= -4) { EXPECT_EQ(l->get_y(), y); }
  }
}

TEST_F(WavesTest, WaveLayersWithoutAnImageOfSomeWidthStayEmpty) {
  orvexfl::Assets::bitmapCache = rt::make<rt::StringMap<rt::Ref<BitmapData>>>();
  orvexfl::Assets::bitmapCache->set(rt::String(kBand), rt::make<BitmapData>(0, 12));
  struct Case {
    const char* image;
    const char* log;
  } cases[] = {
      {"data/core/sky/none.png", "Warning: Image 'data/core/sky/none.png' does not exist!"},
      {kBand, "Warning: Wave image 'data/core/sky/water_band.png' has no width"},
      {nullptr, "Warning: Wave layer without image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // Clearing the log ties each warning to the layer built in its own case.
    logLines().clear();
    auto l = waves(c.image);
    EXPECT_TRUE(logged(c.log));
    EXPECT_EQ(l->waves, nullptr);
    EXPECT_EQ(l->get_numChildren(), 0);
    shown(l);
    frame();
    EXPECT_FALSE(l->get_visible());
    // Without a strip the height is 0 even when centred; the half height of 4 is not added, so
    // floating things rest on the line.
    EXPECT_EQ(l->getWaveHeight(10, true), 0);
    remove(l);
  }
}

}  // namespace
}  // namespace mining::renderer::test
