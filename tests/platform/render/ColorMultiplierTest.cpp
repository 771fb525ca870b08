// Colour transforms whose multipliers exceed 1 brighten what they draw, up to
// full intensity, for images (through the batch's shader, on the straight
// colour of each texel) and for solid fills alike; offsets add after the
// multiply. Over a black screen, so the pixel read is the colour drawn times
// its alpha.
#include <gtest/gtest.h>

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Shape.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/render/GLFixture.hpp"

using platform::geom::ColorTransform;

namespace {

class ColorMultiplierTest : public rendertest::GLTest {};

TEST_F(ColorMultiplierTest, MultipliersAboveOneBrightenImagesAndFills) {
  struct Case {
    const char* name;
    uint32_t argb;  // the colour drawn (straight)
    ColorTransform ct;
    uint32_t want;  // on the black screen
  };
  const Case cases[] = {
      {"double", 0xFF402010, ColorTransform(2, 2, 2), 0x804020},
      {"beyond full", 0xFF808080, ColorTransform(3, 1.5, 4), 0xFFC0FF},
      {"half alpha", 0x80402010, ColorTransform(2, 2, 2), 0x402010},
      {"with offset", 0xFF404040, ColorTransform(2, 1, 1, 1, 0x20, 0, 0), 0xA04040},
  };
  for (const Case& c : cases) {
    stage->removeChildren();
    auto img = rt::make<platform::display::BitmapData>(8, 8, true, static_cast<int32_t>(c.argb));
    auto bitmap = rt::make<platform::display::Bitmap>(img);
    bitmap->setColorTransform(c.ct);
    stage->addChild(bitmap);
    auto shape = rt::make<platform::display::Shape>();
    shape->get_graphics()->beginFill(static_cast<int32_t>(c.argb & 0xFFFFFF), ((c.argb >> 24) & 255) / 255.0);
    shape->get_graphics()->drawRect(16, 0, 8, 8);
    shape->setColorTransform(c.ct);
    stage->addChild(shape);
    renderer->render(*stage);
    EXPECT_TRUE(near(4, 4, c.want, 3)) << c.name << " (image)";
    EXPECT_TRUE(near(20, 4, c.want, 3)) << c.name << " (fill)";
  }
}

}  // namespace
